// The scrolling lyric list's header stands alone: this file is compiled on its own (outside the
// unity batches, see tests.cmake) and includes nothing that declares the scroll controller.
#include "lyrics/lyric_list_base.h"

#include <gtest/gtest.h>

TEST(LyricListHeader, CompilesAloneAndAnswersItsController)
{
    LyricListBase list(nullptr);
    EXPECT_EQ(list.controller(), nullptr);
}
