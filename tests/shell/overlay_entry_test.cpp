#include "shell/process_entry.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ProcessEntry, OverlayOnlyForAnExactArgument)
{
    EXPECT_TRUE(ProcessEntry_c::isOverlayProcess({u"overlayzq"_s, u"41234"_s}));
    EXPECT_TRUE(ProcessEntry_c::isOverlayProcess({u"--x"_s, u"overlayzq"_s}));
    EXPECT_FALSE(ProcessEntry_c::isOverlayProcess({u"/music/overlayzq.mp3"_s}));
    EXPECT_FALSE(ProcessEntry_c::isOverlayProcess({u"OVERLAYZQ"_s}));
    EXPECT_FALSE(ProcessEntry_c::isOverlayProcess({}));
}

} // namespace
