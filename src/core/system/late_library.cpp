/*
 * Opens each library with dlopen at its first use and looks functions up in it by name.
 */
#include "core/system/late_library.h"

#include <dlfcn.h>

#include <array>
#include <mutex>

namespace {

// Must equal the number of SnvLateLib_e values; symbol() answers nullptr for a value at or past
// it.
constexpr int kLibraries = 4;

struct Opened_c
{
    std::once_flag once;
    void *handle = nullptr;
};

std::array<Opened_c, kLibraries> &opened()
{
    static std::array<Opened_c, kLibraries> libs;
    return libs;
}

} // namespace

const char *SnvLateLibrary_c::soname(SnvLateLib_e lib)
{
    switch (lib) {
    case SnvLateLib_e::Crypto: return SONVIA_SONAME_CRYPTO;
    case SnvLateLib_e::Dw: return SONVIA_SONAME_DW;
    case SnvLateLib_e::QrEncode: return SONVIA_SONAME_QRENCODE;
    case SnvLateLib_e::Gif: return SONVIA_SONAME_GIF;
    }
    return "";
}

void *SnvLateLibrary_c::symbol(SnvLateLib_e lib, const char *name)
{
    const auto i = size_t(lib);
    if (i >= size_t(kLibraries))
        return nullptr;
    Opened_c &o = opened()[i];
    // A failed dlopen is remembered too: the handle stays null and later calls do not try again.
    std::call_once(o.once, [&o, lib] { o.handle = dlopen(soname(lib), RTLD_NOW | RTLD_LOCAL); });
    return o.handle ? dlsym(o.handle, name) : nullptr;
}
