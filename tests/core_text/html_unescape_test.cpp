/*
 * Runs HTML entity conversion over pairs of input and expected output, then over numeric
 * references that must make it fail. A reference that is not recognised stays in the text as
 * written, while a number outside the Unicode range gives no result for the whole string.
 * Successful outputs are also checked to be well-formed UTF-16.
 */
#include "core/text/html_unescape.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

bool isValidUtf16(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate()) {
            if (i + 1 >= s.size() || !s[i + 1].isLowSurrogate())
                return false;
            // Steps over the low half of the pair, which the next turn would otherwise reject as a
            // lone surrogate.
            ++i;
        } else if (s[i].isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(HtmlUnescape, Conversions)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {u"plain text"_s, u"plain text"_s},
        {u"&lt;3 &amp; &#65;&#x42;"_s, u"<3 & AB"_s},
        {u"&ampx"_s, u"&x"_s},
        {u"x &am"_s, u"x &am"_s}, // names cut off by the end of the text
        {u"x &Eacut"_s, u"x &Eacut"_s},
        {u"&amp;lt;"_s, u"&lt;"_s}, // replacements are not scanned again
        {u"&#X41;"_s, u"&#X41;"_s},
        {u"&#65 x"_s, u"&#65 x"_s},
        {u"&nosuchname;"_s, u"&nosuchname;"_s},
        {u"a&#9;"_s, u"a&#9;"_s}, // chunk of 4 at the end
        {u"&#9;x"_s, u"\tx"_s},
        {u"&#0000000000000065;x"_s, u"&#0000000000000065;x"_s}, // ";" beyond the 18-character chunk
        {u"&#000000000000065;x"_s, u"Ax"_s},
        {u"&fjlig;"_s, u"fj"_s},
        {u"&NewLine;"_s, u"\n"_s},
        {u"&nbsp"_s, u"\u00A0"_s},
        {u"&DiacriticalGrave;"_s, u"`"_s},
        {u"&nvlt;"_s, u"<\u20D2"_s},
        {u"&AMP;&QUOT&Eacute;&eacute"_s, u"&\"Éé"_s},
        {u"&&amp;&"_s, u"&&&"_s},
        {u"&#x1F600;!"_s, u"\U0001F600!"_s},
        {u"&#1114111;!"_s, u"\U0010FFFF!"_s},
        {u"&#+65;!"_s, u"A!"_s},
        {u"&#x;!"_s, u"&#x;!"_s},
        {u"&#;ab"_s, u"&#;ab"_s},
        {u"&#-1;!"_s, u"&#-1;!"_s}, // -1 counts as no number
        {u"&#xd800;!"_s, u"\uFFFD!"_s},  // surrogates never reach the output
        {u"&#57343;!"_s, u"\uFFFD!"_s},
        {u"&#x20AC; &euro;"_s, u"€ &euro;"_s}, // only names replaced by text below U+0100
    };
    const HtmlUnescapeSmall unescape;
    for (const auto &[in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        const std::optional<QString> got = unescape.convert(in);
        // Ends the test before the dereferences below if the conversion gave nothing.
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, out);
        EXPECT_TRUE(isValidUtf16(*got));
    }
}

TEST(HtmlUnescape, NumericReferenceOutsideUnicodeFails)
{
    const HtmlUnescapeSmall unescape;
    // U+10FFFF is the last code point, so 0x110000 is the first number too large. Negative numbers
    // fail as well, apart from -1, which the table above expects to stay as text. One bad
    // reference is enough: the "ok " before it is not returned either.
    for (const QString &in : {u"&#x110000;!"_s, u"&#-2;!"_s, u"ok &#x-41;!"_s, u"&#99999999999;!"_s}) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(unescape.convert(in), std::nullopt);
        EXPECT_EQ(unescape.convert(in).value_or(in), in); // what the callers keep
    }
}
