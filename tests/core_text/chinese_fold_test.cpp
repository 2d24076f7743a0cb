/*
 * Checks that converting a whole string replaces Traditional Chinese characters with their
 * Simplified forms and leaves Latin text, punctuation, emoji and already simplified text as they
 * were, once the conversion table is known to have loaded.
 */
#include "core/text/chinese_fold.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ChineseFold, TextFoldsTraditionalCharactersOnly)
{
    ASSERT_FALSE(traditionalToSimplifiedCharMap().isEmpty()) << "OpenCC data missing";
    struct Case
    {
        QString in, want;
    } const cases[] = {
        {u"張學友 - 吻別"_s, u"张学友 - 吻别"_s},
        {u"张学友"_s, u"张学友"_s},             // already simplified
        {u"Eason 陳奕迅 (Live)"_s, u"Eason 陈奕迅 (Live)"_s}, // other scripts untouched
        {u""_s, u""_s},
        {u"😀龍"_s, u"😀龙"_s}, // surrogate pairs are left whole
    };
    for (const Case &c : cases)
        EXPECT_EQ(traditionalToSimplified(c.in), c.want) << c.in.toStdString();
}
