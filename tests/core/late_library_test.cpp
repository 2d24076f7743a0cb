// The libraries opened at their first use: each one the program names opens, has the functions
// its feature calls, and a missing function is reported as missing, not as a crash later.

#include "core/system/late_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct LateCase_c
{
    SnvLateLib_e lib;
    const char *prefix; // how its soname starts
    const char *symbol; // one function the feature calls
};

class LateLibrary : public ::testing::TestWithParam<LateCase_c>
{
};

TEST_P(LateLibrary, OpensByItsSonameAndFindsItsFunctions)
{
    const LateCase_c &c = GetParam();
    const std::string soname = SnvLateLibrary_c::soname(c.lib);
    EXPECT_EQ(soname.rfind(c.prefix, 0), 0u) << soname;
    EXPECT_NE(soname.find(".so."), std::string::npos) << soname << " (a versioned name, not the development link)";
    EXPECT_NE(SnvLateLibrary_c::symbol(c.lib, c.symbol), nullptr) << soname << " " << c.symbol;
    // Asked again (the library stays open): the same address.
    EXPECT_EQ(SnvLateLibrary_c::symbol(c.lib, c.symbol), SnvLateLibrary_c::symbol(c.lib, c.symbol));
    EXPECT_EQ(SnvLateLibrary_c::symbol(c.lib, "snv_no_such_function"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Each, LateLibrary,
                         ::testing::Values(LateCase_c{SnvLateLib_e::Crypto, "libcrypto.so.", "EVP_PKEY_decrypt"},
                                           LateCase_c{SnvLateLib_e::Dw, "libdw.so.", "dwfl_begin"},
                                           LateCase_c{SnvLateLib_e::QrEncode, "libqrencode.so.", "QRcode_encodeString"},
                                           LateCase_c{SnvLateLib_e::Gif, "libgif.so.", "EGifOpen"}));

TEST(LateLibraryFound, OneMissingFunctionMakesTheSetUnusable)
{
    int a = 0;
    EXPECT_TRUE(SnvLateLibrary_c::allFound(&a, &a));
    EXPECT_FALSE(SnvLateLibrary_c::allFound(&a, static_cast<int *>(nullptr), &a));
}

} // namespace
