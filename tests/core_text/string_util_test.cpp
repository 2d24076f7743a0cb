/*
 * Checks the pinyin table, the natural ordering of texts, and the string and path helpers. The
 * ordering is reached by direct comparison, by prebuilt sort keys and by sorting; the first two
 * must give the same sign for a pair, which is checked on the hand-written cases and on a larger
 * mixed sample. That sample also shows that the rules together form an order a sort can rely on.
 * Most of the other tests are tables of inputs and results, where nullopt means there is no usable
 * answer.
 */
#include "core/text/pinyin_table.h"
#include "core/text/string_util.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// Reduces a comparison result to -1, 0 or 1, so that the tests depend on its sign and not on its
// size.
int sgn(int v) { return (v > 0) - (v < 0); }

// One comparison case. It is also run with the texts swapped and the sign negated, so 0 means that
// neither sorts before the other, not that the texts are identical: "a" and "A" give 0.
struct Pair
{
    QString a;
    QString b;
    int expected; // sign of compareExtend(a, b)
};

// Texts that stress every branch of the natural order: digit runs with leading zeros and beyond
// 64 bits, blanks before the first key, symbols, case, Chinese syllables sharing initials.
QStringList orderingSamples()
{
    return {
        u""_s, u"a"_s, u"A"_s, u"b"_s, u"ab"_s, u"aB"_s, u" a"_s, u" Bob"_s, u"bob"_s, u"_x"_s, u"ax"_s,
        u"#tag"_s, u"file1"_s, u"file01"_s, u"file001"_s, u"file1x"_s, u"file01x"_s, u"file1y"_s,
        u"file10"_s, u"file2"_s, u"1abc"_s, u"abc"_s, u"7 days"_s, u"  7 days"_s, u"a1b"_s, u"a1c"_s,
        u"a9b"_s, u"a10"_s, u"a10b"_s, u"track2"_s, u"track10"_s,
        u"x123456789012345678901234567890"_s, u"x123456789012345678901234567891"_s,
        u"x0000123456789012345678901234567890"_s, u"x99999999999999999999"_s,
        u"张三"_s, u"章三"_s, u"张三丰"_s, u"李四"_s, u"zhang"_s, u"zb"_s, u"z"_s, u"a张"_s, u"a章"_s,
        u"a李"_s, u"azz"_s, u"a啊"_s, u"aa"_s, u"王五"_s, u"Wang"_s, u"é"_s, u"É"_s, u"a-b"_s, u"a b"_s,
        u"a\tb"_s, u"0"_s, u"00"_s, u"0a"_s, u"𠀀x"_s, u"\U00020000y"_s,
    };
}

} // namespace

TEST(PinyinTable, LoadsTheGeneratedTable)
{
    const PinyinTable &t = PinyinTable::instance();
    ASSERT_TRUE(t.isLoaded());
    EXPECT_EQ(t.syllable(U'张'), "zhang"_L1);
    EXPECT_EQ(t.syllable(U'李'), "li"_L1);
    EXPECT_EQ(t.syllable(U'绿'), "lv"_L1); // u-umlaut written v
    EXPECT_EQ(t.syllable(U'女'), "nv"_L1);
    EXPECT_EQ(t.syllable(U'\U00020000'), "he"_L1); // beyond the BMP
    EXPECT_TRUE(t.syllable(U'a').isEmpty());
    // The last code point there is: a lookup far beyond the Chinese characters must give an empty
    // syllable too.
    EXPECT_TRUE(t.syllable(U'\U0010FFFF').isEmpty());
}

TEST(PinyinTable, DamagedDataGivesAnEmptyTable)
{
    QFile file(u":/core/text/pinyin.bin"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    QByteArray wrongMagic = good;
    // Writing to the copy detaches it from the shared bytes, so the good data stays intact for the
    // last check.
    wrongMagic[0] = 'X';
    const std::vector<QByteArray> damaged = {
        QByteArray(), good.left(3), good.left(9), good.left(good.size() / 2), good.chopped(1), wrongMagic,
        QByteArray(4096, '\xff'),
    };
    // Damage anywhere must leave the table wholly empty, not partly filled. Even with just the
    // last byte cut off, a common character such as 张 has no syllable.
    for (const QByteArray &data : damaged) {
        const PinyinTable t(data);
        EXPECT_FALSE(t.isLoaded());
        EXPECT_TRUE(t.syllable(U'张').isEmpty());
        EXPECT_TRUE(t.syllable(U'\U00020000').isEmpty());
    }
    // The same bytes undamaged do load, so the rejections above come from the damage and not from
    // this way of building a table.
    EXPECT_TRUE(PinyinTable(good).isLoaded());
}

TEST(StringUtil, CompareExtendCases)
{
    // Digit runs compare by value first, so track2 precedes track10. Leading zeros matter only
    // when nothing else differs: file1 precedes file01, yet file01 precedes file1x because it ends
    // first. For 张三 against "zb", the first character counts just as z and ties, then the syllable
    // san sorts after b.
    const std::vector<Pair> cases = {
        {u""_s, u""_s, 0},
        {u""_s, u"a"_s, -1},
        {u"a"_s, u""_s, 1},
        {u"a"_s, u"A"_s, 0},
        {u"track2"_s, u"track10"_s, -1},
        {u"a10"_s, u"a9b"_s, 1},
        {u"a10"_s, u"a10b"_s, -1},
        {u"1abc"_s, u"abc"_s, -1},
        {u"_x"_s, u"ax"_s, -1},
        {u"a1b"_s, u"a1c"_s, -1},
        {u"file1"_s, u"file01"_s, -1},
        // A text used up first sorts first even when leading zeros make it longer.
        {u"file01"_s, u"file1x"_s, -1},
        {u"file1x"_s, u"file01"_s, 1},
        // Digit runs longer than 64 bits compare by value.
        {u"x99999999999999999999"_s, u"x100000000000000000000"_s, -1},
        {u"x123456789012345678901234567891"_s, u"x123456789012345678901234567890"_s, 1},
        {u"x000123456789012345678901234567890"_s, u"x123456789012345678901234567890"_s, 1},
        // Chinese by pinyin: the first character by its initial, later ones by syllable.
        {u"李四"_s, u"张三"_s, -1},
        {u"张三"_s, u"zb"_s, 1},
        {u"张三"_s, u"章三"_s, 0},
        {u"a李"_s, u"a张"_s, -1},
        {u"azz"_s, u"a张"_s, -1},
        {u"a啊"_s, u"aa"_s, 0},
        {u"王五"_s, u"Wang"_s, 1}, // w = w, then wu after a
        // Blanks before the first key are skipped for it.
        {u" Bob"_s, u"bob"_s, -1}, // key b = b, then B < o
        {u" b"_s, u"a"_s, 1},
        // Symbols and blanks sort before letters; among themselves by code unit.
        {u"#tag"_s, u"a"_s, -1},
        {u"a b"_s, u"a-b"_s, -1},
        {u"a-b"_s, u"aa"_s, -1},
        {u"é"_s, u"É"_s, 0},
        {u"é"_s, u"a"_s, -1},
    };
    for (const Pair &c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " <> " + c.b.toStdString());
        EXPECT_EQ(sgn(StringUtilzq_c::compareExtend(c.a, c.b)), c.expected);
        EXPECT_EQ(sgn(StringUtilzq_c::compareExtend(c.b, c.a)), -c.expected);
        // Sort keys are built from one text each, without sight of the other, and must still give
        // the same result as the direct comparison.
        EXPECT_EQ(sgn(ExtendSortKey::compare(ExtendSortKey(c.a), ExtendSortKey(c.b))), c.expected);
    }
}

TEST(StringUtil, CompareExtendIsAStrictWeakOrdering)
{
    QStringList samples = orderingSamples();
    // Random mixes of the kinds of characters that matter.
    const QStringList pieces = {u"0"_s, u"1"_s, u"01"_s, u"9"_s, u"a"_s, u"A"_s, u"z"_s, u" "_s, u"-"_s,
                                u"张"_s, u"章"_s, u"李"_s, u"啊"_s, u"é"_s};
    // The fixed seed gives the same samples on each run, so a failure can be repeated.
    QRandomGenerator rng(42);
    for (int i = 0; i < 60; ++i) {
        QString s;
        const int n = rng.bounded(1, 5);
        for (int k = 0; k < n; ++k)
            s += pieces[rng.bounded(int(pieces.size()))];
        samples << s;
    }
    const qsizetype n = samples.size();
    std::vector<int> table(size_t(n * n));
    // Returns a reference into the flat table, row i and column j, so the same helper fills the
    // table and reads it.
    auto cmp = [&](qsizetype i, qsizetype j) -> int & { return table[size_t(i * n + j)]; };
    std::vector<ExtendSortKey> keys;
    for (const QString &s : samples)
        keys.emplace_back(s);
    // Each ordered pair is compared once and its sign stored. The triple loop below then reads
    // numbers instead of comparing texts again for each triple.
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = 0; j < n; ++j) {
            const int c = sgn(StringUtilzq_c::compareExtend(samples[i], samples[j]));
            cmp(i, j) = c;
            ASSERT_EQ(c, sgn(ExtendSortKey::compare(keys[size_t(i)], keys[size_t(j)])))
                << samples[i].toStdString() << " / " << samples[j].toStdString();
        }
    }
    for (qsizetype i = 0; i < n; ++i) {
        ASSERT_EQ(cmp(i, i), 0) << samples[i].toStdString();
        for (qsizetype j = 0; j < n; ++j) {
            // Swapping the two texts must flip the sign. Where this fails, a sort could give
            // different results depending on the order of its input.
            ASSERT_EQ(cmp(i, j), -cmp(j, i));
            for (qsizetype k = 0; k < n; ++k) {
                // Only equal signs say something about the third pair: two times -1 must give -1,
                // and two times 0 must give 0. With a < b and b > c, a and c may stand either way.
                const int ij = cmp(i, j), jk = cmp(j, k);
                const int ik = cmp(i, k);
                // Both "less than" and "equivalent" are transitive.
                if (ij == jk) {
                    ASSERT_EQ(ik, ij) << samples[i].toStdString() << " / " << samples[j].toStdString()
                                      << " / " << samples[k].toStdString();
                }
            }
        }
    }
}

TEST(StringUtil, SortExtend)
{
    QStringList names = {u"track10"_s, u"王五"_s, u"Alpha"_s, u"track2"_s, u"#1"_s, u"李四"_s, u"10 cc"_s,
                         u"2 cc"_s, u"bravo"_s, u"张三"_s, u"ALPHA"_s};
    StringUtilzq_c::sortExtend(names);
    // Numbers come first and by value, then symbols, then letters. Chinese names are mixed in with
    // Latin ones by their initial: 李 (li) falls between bravo and track2, and 王 (wang) after
    // track10.
    const QStringList expected = {u"2 cc"_s, u"10 cc"_s, u"#1"_s, u"Alpha"_s, u"ALPHA"_s, u"bravo"_s,
                                  u"李四"_s, u"track2"_s, u"track10"_s, u"王五"_s, u"张三"_s};
    EXPECT_EQ(names, expected); // equal names keep their order

    struct Song
    {
        QString name;
        int id;
    };
    QList<Song> songs = {{u"b2"_s, 1}, {u"b10"_s, 2}, {u"a"_s, 3}};
    // The function supplies the text to sort by, and whole elements move with it. The ids
    // therefore show the order: a (3), b2 (1), b10 (2).
    StringUtilzq_c::sortExtend(songs, [](const Song &s) { return s.name; });
    ASSERT_EQ(songs.size(), 3);
    EXPECT_EQ(songs[0].id, 3);
    EXPECT_EQ(songs[1].id, 1);
    EXPECT_EQ(songs[2].id, 2);
}

TEST(StringUtil, GetFirstCharPinyin)
{
    // The first character after the skipped blanks decides: a Latin letter gives its small form, a
    // digit itself, and a Chinese character its full syllable. Anything else, such as "#" or an
    // accented letter, gives nullopt, and later characters are not tried.
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {u""_s, std::nullopt},
        {u"   "_s, std::nullopt},
        {u" Bob"_s, u"b"_s},
        {u"\t\r\nx"_s, u"x"_s},
        {u"7 days"_s, u"7"_s},
        {u"#tag"_s, std::nullopt},
        {u"张学友"_s, u"zhang"_s},
        {u" 绿洲"_s, u"lv"_s},
        {u"\U00020000"_s, u"he"_s},
        {u"éa"_s, std::nullopt},
        {u"\u3000a"_s, std::nullopt}, // only space, tab, CR and LF are skipped
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(StringUtilzq_c::getFirstCharPinyin(text), expected);
    }
}

TEST(StringUtil, CaseInsensitiveTests)
{
    EXPECT_TRUE(StringUtilzq_c::isIgnoreCaseEqual(u"GET", u"get"));
    EXPECT_TRUE(StringUtilzq_c::isIgnoreCaseEqual(u"Ärger", u"äRGER"));
    EXPECT_FALSE(StringUtilzq_c::isIgnoreCaseEqual(u"get", u"gets"));
    EXPECT_TRUE(StringUtilzq_c::isIgnoreCaseContains(u"Hello World", u"WORLD"));
    EXPECT_TRUE(StringUtilzq_c::isIgnoreCaseContains(u"abc", u""));
    EXPECT_FALSE(StringUtilzq_c::isIgnoreCaseContains(u"so", u"Song"));
    // Either text may contain the other, so swapping the arguments changes nothing. "sx" fails
    // because neither contains the other.
    EXPECT_TRUE(StringUtilzq_c::isIgnoreCaseContainsAny(u"Song", u"so"));
    EXPECT_TRUE(StringUtilzq_c::isIgnoreCaseContainsAny(u"so", u"Song"));
    EXPECT_FALSE(StringUtilzq_c::isIgnoreCaseContainsAny(u"sx", u"Song"));
    EXPECT_TRUE(StringUtilzq_c::isCode_AZaz(u'A'));
    EXPECT_TRUE(StringUtilzq_c::isCode_AZaz(u'z'));
    // "[" directly follows "Z" and "@" directly precedes "A" in ASCII, so these two catch a range
    // that is off by one.
    EXPECT_FALSE(StringUtilzq_c::isCode_AZaz(u'['));
    EXPECT_FALSE(StringUtilzq_c::isCode_AZaz(u'@'));
}

TEST(StringUtil, Trimming)
{
    EXPECT_EQ(StringUtilzq_c::removeBetweenSpace(u" \t a b \r\n"_s), u"a b"_s);
    // The first flag controls trimming at the start and the second at the end. Blanks inside the
    // text stay in either case.
    EXPECT_EQ(StringUtilzq_c::removeBetweenSpace(u" \t a b \r\n"_s, false), u" \t a b"_s);
    EXPECT_EQ(StringUtilzq_c::removeBetweenSpace(u" \t a b \r\n"_s, true, false), u"a b \r\n"_s);
    EXPECT_EQ(StringUtilzq_c::removeBetweenSpace(u"   "_s), u""_s);
    // Trimming leaves no-break spaces alone, whereas removeAllSpace below drops them along with
    // other Unicode spaces.
    EXPECT_EQ(StringUtilzq_c::removeBetweenSpace(u"\u00A0a\u00A0"_s), u"\u00A0a\u00A0"_s);
    EXPECT_EQ(StringUtilzq_c::removeBetweenSpaceMayNull(std::nullopt), std::nullopt);
    // The MayNull forms turn a text with nothing left into nullopt, so a caller need not test for
    // empty as well.
    EXPECT_EQ(StringUtilzq_c::removeBetweenSpaceMayNull(u" \n"_s), std::nullopt);
    EXPECT_EQ(StringUtilzq_c::removeBetweenSpaceMayNull(u" x "_s), u"x"_s);

    EXPECT_EQ(StringUtilzq_c::removeAllSpace(u" http://a\t.b\u00A0/c\u3000d\uFEFF\v\f\u2009\u2028e "_s),
              u"http://a.b/cde"_s);
    EXPECT_EQ(StringUtilzq_c::removeAllSpace(u"\u200Bx"_s), u"\u200Bx"_s); // zero width space is no \s
    EXPECT_EQ(StringUtilzq_c::removeAllSpaceMayNull(std::nullopt), std::nullopt);
    EXPECT_EQ(StringUtilzq_c::removeAllSpaceMayNull(u""_s), std::nullopt);
    EXPECT_EQ(StringUtilzq_c::removeAllSpaceMayNull(u" \t"_s), std::nullopt);
    EXPECT_EQ(StringUtilzq_c::removeAllSpaceMayNull(u" a b"_s), u"ab"_s);
}

TEST(StringUtil, SubString)
{
    struct Case
    {
        qsizetype start;
        std::optional<qsizetype> end;
        std::optional<QString> expected;
    };
    // The end is exclusive and is cut back to the length, so 1 to 9 of "abc" gives "bc". A start
    // equal to the length gives an empty text, but a start beyond it, a negative start or an end
    // before the start gives nullopt.
    const std::vector<Case> cases = {
        {1, 9, u"bc"_s}, {4, std::nullopt, std::nullopt}, {1, 0, std::nullopt}, {3, std::nullopt, u""_s},
        {0, 2, u"ab"_s}, {1, 1, u""_s},                   {-1, 2, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(StringUtilzq_c::subString(u"abc"_s, c.start, c.end), c.expected);
    }
}

TEST(StringUtil, FileNames)
{
    // Separators at the end are dropped before the name is taken, so "/a/b.c/" gives "b.c", and
    // the extension is kept there. Names that begin with a dot or end in one also stay whole, and
    // a path of separators alone comes back unchanged.
    const std::vector<std::tuple<QString, bool, QString>> names = {
        {u""_s, false, u""_s},
        {u"C:\\music\\song.mp3"_s, false, u"song.mp3"_s},
        {u"C:\\music\\song.mp3"_s, true, u"song"_s},
        {u"/a/b\\c.flac"_s, true, u"c"_s},
        {u"x.tar.gz"_s, true, u"x.tar"_s},
        {u".hidden"_s, true, u".hidden"_s},
        {u".a.b"_s, true, u".a.b"_s},
        {u"abc."_s, true, u"abc."_s},
        {u"noext"_s, true, u"noext"_s},
        {u"/a/b.c/"_s, true, u"b.c"_s},
        {u"/a/b.c//"_s, false, u"b.c"_s},
        {u"///"_s, true, u"///"_s},
    };
    for (const auto &[path, removeExt, expected] : names) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(StringUtilzq_c::getFileName(path, removeExt), expected);
    }

    const std::vector<std::pair<QString, std::optional<QString>>> exts = {
        {u"song.mp3"_s, u"mp3"_s},   {u"/a/b/song.Flac"_s, u"Flac"_s}, {u".mp3"_s, std::nullopt},
        {u"a."_s, std::nullopt},     {u"dir.old/file"_s, u"old/file"_s}, {u"a/"_s, std::nullopt},
        {u""_s, std::nullopt},       {u"noext"_s, std::nullopt},       {u"x.tar.gz"_s, u"gz"_s},
    };
    for (const auto &[path, expected] : exts) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(StringUtilzq_c::getFileNameEXT(path), expected);
    }
}

TEST(StringUtil, ParentDirPath)
{
    // A separator at the end does not count as a level, so "/a/b" and "/a/b/" have the same
    // parent. The result keeps its closing separator in the style of the input, and the root is
    // its own parent. A single name such as "abc" or "a/" has none.
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {u"/a/b"_s, u"/a/"_s},       {u"/a/b/"_s, u"/a/"_s}, {u"/abc"_s, u"/"_s},
        {u"/"_s, u"/"_s},            {u"//"_s, u"/"_s},      {u"abc"_s, std::nullopt},
        {u"a/"_s, std::nullopt},     {u""_s, std::nullopt},  {u"C:\\music\\x.mp3"_s, u"C:\\music\\"_s},
        {u"a\\b/c"_s, u"a\\b/"_s},
    };
    for (const auto &[path, expected] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(StringUtilzq_c::getParentDirPath(path), expected);
    }
}

TEST(StringUtil, SeparatorCleanUp)
{
    const QString p = u"a//b\\\\c/\\d"_s;
    // A run of separators shrinks to one. In these cases a run holding a backslash becomes a
    // backslash, as "/\" before the d does, and a run of slashes becomes a slash. The Unix form
    // writes a slash for both.
    EXPECT_EQ(StringUtilzq_c::toStandardPath(p), u"a/b\\c\\d"_s);
    EXPECT_EQ(StringUtilzq_c::toUnixStandardPath(p), u"a/b/c/d"_s);
    EXPECT_EQ(StringUtilzq_c::toStandardPath(u"/x\\/\\y///z\\"_s), u"/x\\y/z\\"_s);
    EXPECT_EQ(StringUtilzq_c::toUnixStandardPath(u"\\\\srv\\share\\a.mp3"_s), u"/srv/share/a.mp3"_s);
    EXPECT_EQ(StringUtilzq_c::toStandardPath(u""_s), u""_s);
}
