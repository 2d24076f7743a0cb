/*
 * Checks multi-pattern search and removal against hand-written results and against a plain scan
 * with indexOf. A match is a start offset plus the index of its pattern, and the hand-written
 * lists are compared in order, so the order of matches is tested too. Later cases pass a character
 * map to the constructor, first small ones and then the Traditional to Simplified table, which
 * lets patterns match text written with other characters.
 */
#include "core/text/aho_corasick.h"
#include "core/text/chinese_fold.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

QList<ACMatch> matches(std::initializer_list<std::pair<qsizetype, int>> list)
{
    QList<ACMatch> out;
    for (const auto &[start, index] : list)
        out.append(ACMatch{start, index});
    return out;
}

} // namespace

TEST(AhoCorasick, SearchOrder)
{
    struct Case
    {
        QStringList patterns;
        QString text;
        QList<ACMatch> expected;
    };
    // Matches come out by where they end, and the longer one comes first at the same end. In
    // "ushers", "she" (1) and "he" (2) both end after offset 3, so she precedes he, and "hers"
    // follows because it ends last.
    const std::vector<Case> cases = {
        {{u"ab"_s, u"b"_s}, u"ab"_s, matches({{0, 0}, {1, 1}})},
        {{u"aab"_s}, u"aaab"_s, matches({{1, 0}})},
        {{u"he"_s, u"she"_s, u"his"_s, u"hers"_s}, u"ushers"_s, matches({{1, 1}, {2, 0}, {2, 3}})},
        {{u"ab"_s, u"ab"_s}, u"xab"_s, matches({{1, 0}, {1, 1}})},
        {{u"aa"_s}, u"aaaa"_s, matches({{0, 0}, {1, 0}, {2, 0}})},
        {{u"abc"_s}, u""_s, {}},
        {{u""_s, u"a"_s}, u"aa"_s, matches({{0, 1}, {1, 1}})}, // an empty pattern never matches
        {{u"张三"_s, u"三"_s}, u"是张三吗"_s, matches({{1, 0}, {2, 1}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const AhoCorasick ac(c.patterns);
        EXPECT_EQ(ac.search(c.text), c.expected);
    }
}

TEST(AhoCorasick, Folding)
{
    const AhoCorasick ascii({u"ABC"_s});
    EXPECT_EQ(ascii.search(u"abc"_s).size(), 1);
    EXPECT_EQ(ascii.search(u"aBc"_s).size(), 1);

    // Case folding covers ASCII letters only, so the accented capital matches itself but not its
    // small form.
    const AhoCorasick accented({u"É"_s});
    EXPECT_EQ(accented.search(u"É"_s).size(), 1);
    EXPECT_TRUE(accented.search(u"é"_s).isEmpty());

    const AhoCorasick separators({u"a,b"_s}, {{u'，', u','}, {u'＆', u'&'}});
    // The full-width comma maps to one character, so the start offset 1 still counts in the
    // original text.
    EXPECT_EQ(separators.search(u"xa，b"_s), matches({{1, 0}}));
    EXPECT_EQ(separators.search(u"A,B"_s), matches({{0, 0}}));

    // A-Z folds to a-z before the map is consulted.
    const AhoCorasick mapped({u"q"_s}, {{u'A', u'q'}});
    // The text becomes "a", for which the map has no key, so it never turns into "q".
    EXPECT_TRUE(mapped.search(u"A"_s).isEmpty());
}

TEST(AhoCorasick, TraditionalToSimplified)
{
    const auto &map = traditionalToSimplifiedCharMap();
    ASSERT_FALSE(map.isEmpty());
    EXPECT_EQ(map.value(u'張'), u'张');
    EXPECT_EQ(map.value(u'學'), u'学');
    EXPECT_FALSE(map.contains(u'张'));

    const AhoCorasick artists({u"张学友"_s, u"陈奕迅"_s}, map);
    EXPECT_EQ(artists.search(u"張學友 & 陳奕迅"_s), matches({{0, 0}, {6, 1}}));
    EXPECT_EQ(artists.removeAll(u"張學友 & 陳奕迅"_s), u" & "_s);
}

TEST(AhoCorasick, RemoveAll)
{
    const AhoCorasick ac({u"ab"_s, u"bc"_s});
    // The matches "ab" at 1 and "bc" at 2 share the "b". The whole covered stretch goes, leaving
    // "yy"; cutting out only the first match would leave "ycy".
    EXPECT_EQ(ac.removeAll(u"yabcy"_s), u"yy"_s);
    EXPECT_EQ(ac.removeAll(u"xyz"_s), u"xyz"_s);
    EXPECT_EQ(ac.removeAll(u""_s), u""_s);
    EXPECT_EQ(ac.removeAll(u"abab"_s), u""_s);

    const AhoCorasick words({u"(live)"_s, u"live"_s, u"伴奏"_s});
    EXPECT_EQ(words.removeAll(u"Song (LIVE) 伴奏版"_s), u"Song  版"_s);
}

TEST(AhoCorasick, AgreesWithNaiveSearch)
{
    // Many random patterns over a small alphabet: deep failure chains and many hash entries.
    QRandomGenerator rng(7);
    const QString alphabet = u"abcAB张三"_s;
    auto randomText = [&](int len) {
        QString s;
        for (int i = 0; i < len; ++i)
            s += alphabet[rng.bounded(int(alphabet.size()))];
        return s;
    };
    QStringList patterns;
    for (int i = 0; i < 300; ++i)
        patterns << randomText(rng.bounded(1, 6));
    const AhoCorasick ac(patterns);
    const QString text = randomText(2000);

    auto folded = [](QString s) {
        for (QChar &c : s) {
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        }
        return s;
    };
    const QString ft = folded(text);
    QList<std::pair<qsizetype, int>> expected;
    for (int k = 0; k < patterns.size(); ++k) {
        const QString fp = folded(patterns[k]);
        // Restarting one past the last hit, not past its end, also finds overlapping matches, as
        // search does.
        for (qsizetype i = ft.indexOf(fp); i >= 0; i = ft.indexOf(fp, i + 1))
            expected.append({i, k});
    }
    QList<std::pair<qsizetype, int>> found;
    for (const ACMatch &m : ac.search(text))
        found.append({m.start, m.patternIndex});
    // Order: by end, then longest first, then pattern order among equals.
    for (qsizetype i = 1; i < found.size(); ++i) {
        const auto endOf = [&](const std::pair<qsizetype, int> &m) { return m.first + patterns[m.second].size(); };
        ASSERT_LE(endOf(found[i - 1]), endOf(found[i]));
        if (endOf(found[i - 1]) == endOf(found[i])) {
            ASSERT_LE(found[i - 1].first, found[i].first);
        }
    }
    // The expected list is grouped by pattern, so both are sorted before comparing; the order was
    // checked above.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}
