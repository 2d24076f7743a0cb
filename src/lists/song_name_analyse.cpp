/*
 * Turns a raw song title into a clean name, artists, a flag and the removed tags, and builds a
 * lyric search text from such a result. Shared tables are function-local statics built on first
 * use, while an analyser fills its own tag sets in its constructor and is constant afterwards.
 * analyse() works on one changing string: stop phrases go first, then quoted and bracketed parts,
 * then book-title marks, then stray punctuation. The two subclasses differ in their tag tables and
 * in whether removed tags return to the name.
 */
#include "lists/song_name_analyse.h"

#include "core/text/chinese_fold.h"
#include "core/text/string_util.h"
#include "lists/song_name_tables.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// An absent inner means no complete pair was found, an empty one a pair without content. The
// positions are those of the marks and hold only until the text changes.
struct SnaPair_c
{
    std::optional<QString> inner;
    qsizetype open = -1;
    qsizetype close = -1;
};

// The first open mark at or after `start` and the first close mark after it.
SnaPair_c snaSubStr(const QString &t, QChar open, QChar close, qsizetype start = 0)
{
    const qsizetype o = t.indexOf(open, start);
    // An open mark on the last character cannot have a partner. Pairs do not nest: "[a [b] c]"
    // gives the inner text "a [b" with open 0 and close 5.
    if (o < 0 || o >= t.size() - 1)
        return {};
    const qsizetype c = t.indexOf(close, o + 1);
    if (c < 0)
        return {};
    return {StringUtilzq_c::removeBetweenSpace(t.mid(o + 1, c - o - 1)), o, c};
}

// Cuts the range from `from` up to but not including `to` and puts one blank there so the
// neighbours do not fuse: "晴天[DJ]版" becomes "晴天 版". With nothing after the range no blank is
// added.
QString snaRemoveStr(const QString &t, qsizetype from, qsizetype to)
{
    const QString rest = to < t.size() ? t.mid(to) : QString();
    return t.left(from) + (rest.isEmpty() ? QString() : u" "_s + rest);
}

void snaAddArtist(QStringList &artists, const QString &a)
{
    if (!a.isEmpty() && !artists.contains(a))
        artists.append(a);
}

// Every artist word found in `text`, canonical where the table has a canonical form.
QStringList snaArtistsIn(const QString &text)
{
    QStringList out;
    const AhoCorasick &s = SongNameAnalyseBase_c::artistSearcher();
    for (const ACMatch &m : s.search(text)) {
        // The word is read from the pattern list, not from the text. Repeats can stay in the
        // result; callers filter them through snaAddArtist.
        const QString pattern = s.patterns().value(m.patternIndex);
        const QString value = SongNameAnalyseBase_c::artistTagWord().value(pattern, QString());
        out.append(value.isEmpty() ? pattern : value);
    }
    return out;
}

const QRegularExpression &snaPunctRun()
{
    // Replaced by groups 1 and 3, a run keeps only its first and last mark: "a !?! b" becomes "a
    // !! b". Between words a run needs at least three characters, so the lone hyphen of "a - b"
    // survives; at the start or end of a line the anchor can stand in for a mark.
    static const QRegularExpression re(u"(^|\\p{P}|\\p{S})(\\s|\\p{P}|\\p{S})+(\\p{P}|\\p{S}|$)"_s,
                                       QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression &snaSpaces()
{
    static const QRegularExpression re(u"\\s{2,}"_s, QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

} // namespace

// ---- class-wide tables

const AhoCorasick::CharMap &SongNameAnalyseBase_c::chineseCodeDict() { return traditionalToSimplifiedCharMap(); }

const QList<QPair<QString, QString>> &SongNameAnalyseBase_c::artistCombinaRows() { return songNameArtistCombinaRows(); }

const QList<QPair<QString, QString>> &SongNameAnalyseBase_c::artistTagRows()
{
    static const QList<QPair<QString, QString>> rows = songNameArtistTagOwnRows() + songNameArtistCombinaRows();
    return rows;
}

const IgnoreCaseMapzq_c<QString> &SongNameAnalyseBase_c::artistCombinaWord()
{
    static const IgnoreCaseMapzq_c<QString> map = [] {
        IgnoreCaseMapzq_c<QString> m;
        for (const auto &[k, v] : artistCombinaRows())
            m.insert(k, v);
        return m;
    }();
    return map;
}

const IgnoreCaseMapzq_c<QString> &SongNameAnalyseBase_c::artistTagWord()
{
    static const IgnoreCaseMapzq_c<QString> map = [] {
        IgnoreCaseMapzq_c<QString> m;
        for (const auto &[k, v] : artistTagRows())
            m.insert(k, v);
        return m;
    }();
    return map;
}

const IgnoreCaseMapzq_c<QStringList> &SongNameAnalyseBase_c::artistTagWordVK()
{
    static const IgnoreCaseMapzq_c<QStringList> map = STLzq_c::createIgnoreCaseMapValueKey(artistTagRows());
    return map;
}

const AhoCorasick &SongNameAnalyseBase_c::artistSearcher()
{
    static const AhoCorasick s = [] {
        QStringList keys;
        for (const auto &row : artistTagRows())
            keys << row.first;
        return AhoCorasick(keys, chineseCodeDict());
    }();
    return s;
}

const AhoCorasick &SongNameAnalyseBase_c::artistCombinaSearcher()
{
    static const AhoCorasick s = [] {
        QStringList keys;
        for (const auto &row : artistCombinaRows())
            keys << row.first;
        return AhoCorasick(keys, mapStringToCode({{u"＆"_s, u"&"_s}, {u"丨"_s, u"|"_s}, {u"，"_s, u","_s},
                                                  {u"；"_s, u";"_s}, {u"。"_s, u"."_s}}));
    }();
    return s;
}

const QHash<char16_t, char16_t> &SongNameAnalyseBase_c::pairTable()
{
    // Brackets and curly quotes are entered in both directions, so the table can be asked from
    // either end of a text; the other marks are their own partners.
    static const QHash<char16_t, char16_t> t{
        {0x0022, 0x0022}, {0x0027, 0x0027}, {0x002D, 0x002D}, {0x007E, 0x007E}, {0x0060, 0x0060},
        {0x0023, 0x0023}, {0x0024, 0x0024}, {0x0025, 0x0025}, {0x0021, 0x0021}, {0xFF01, 0xFF01},
        {0x00B7, 0x00B7}, {0x201C, 0x201D}, {0x201D, 0x201C}, {0x2018, 0x2019}, {0x2019, 0x2018},
        {0x0028, 0x0029}, {0x0029, 0x0028}, {0x005B, 0x005D}, {0x005D, 0x005B}, {0x007B, 0x007D},
        {0x007D, 0x007B}, {0x003C, 0x003E}, {0x003E, 0x003C}, {0xFF08, 0xFF09}, {0xFF09, 0xFF08},
    };
    return t;
}

AhoCorasick::CharMap SongNameAnalyseBase_c::mapStringToCode(const QList<QPair<QString, QString>> &table)
{
    AhoCorasick::CharMap m;
    for (const auto &[k, v] : table)
        if (!k.isEmpty() && !v.isEmpty())
            m.insert(k.at(0).unicode(), v.at(0).unicode());
    return m;
}

// ---- analysers

SongNameAnalyseBase_c::SongNameAnalyseBase_c(bool lyricSearch) : m_lyricSearch(lyricSearch)
{
    for (const QString &s : songNameStopPhrases())
        m_unavailWord.insert(s);
    for (const QString &s : songNameIgnoredTags())
        m_ignoreTag.insert(s);
    for (const auto &[k, v] : songNameTagWords())
        m_tagWord.insert(k, v);
    if (lyricSearch) {
        for (const QString &s : lyricSearchIgnoredTags())
            m_ignoreTag.insert(s);
        for (const auto &[k, v] : lyricSearchTagWords())
            m_tagWord.insert(k, v);
    } else {
        for (const auto &[k, v] : songNameOwnTagWords())
            m_tagWord.insert(k, v);
    }
    buildSearcher();
}

SongNameAnalyseBase_c::~SongNameAnalyseBase_c() = default;

void SongNameAnalyseBase_c::buildSearcher()
{
    // Must have run before analyse(), which uses the searcher without a null check. The
    // constructor does it, so a subclass calling it again trips this assertion in debug builds.
    Q_ASSERT(!m_unavailWordSearcher);
    m_unavailWordSearcher = std::make_unique<AhoCorasick>(songNameStopPhrases(), chineseCodeDict());
}

// The flag has three states: unset when no pair decided it, true when a quoted part, a tag or an
// empty pair was taken out, false when the pairs held only artists or unknown text, or when
// book-title marks gave the name.
SongNameAnalyseResult_c SongNameAnalyseBase_c::analyse(const QString &title, const std::optional<QString> &artist) const
{
    SongNameAnalyseResult_c res;
    QString t = StringUtilzq_c::removeBetweenSpace(title);
    // Trimmed again: a title made of stop phrases and blanks is empty.
    t = StringUtilzq_c::removeBetweenSpace(m_unavailWordSearcher->removeAll(t));
    if (t.isEmpty()) {
        res.flag = false;
        return res;
    }
    std::optional<bool> flag;
    QString removed;
    QStringList artists;

    auto resetStr = [&](QChar open, QChar close, bool onlyMoveEnd) {
        qsizetype p = 0;
        // Each turn either removes a pair, which shortens the text, or moves p past the close
        // mark, so the loop ends. After a removal the rest has moved up, hence the restart at the
        // old open position.
        while (p < t.size()) {
            const SnaPair_c pair = snaSubStr(t, open, close, p);
            if (!pair.inner)
                return;
            const QString inner = *pair.inner;
            auto removePair = [&] {
                t = snaRemoveStr(t, pair.open, pair.close + 1);
                p = pair.open;
            };
            if (inner.isEmpty()) {
                removePair();
                flag = true;
            } else if (onlyMoveEnd) {
                // Copied before removePair() changes t, because the positions belong to the old
                // text.
                removed += t.mid(pair.open, pair.close - pair.open + 1);
                removePair();
                flag = true;
            } else if (m_ignoreTag.contains(inner)) {
                removePair();
                flag = true;
            } else if (const auto tag = m_tagWord.value(inner)) {
                removePair();
                removed += tag->isEmpty() ? inner : *tag;
                flag = true;
            } else if (const auto canonical = artistTagWord().value(inner)) {
                removePair();
                snaAddArtist(artists, canonical->isEmpty() ? inner : *canonical);
                // Turns an unset flag into false but leaves a true one, set by an earlier pair, as
                // it is.
                flag = flag == true;
            } else {
                const QStringList found = snaArtistsIn(inner);
                if (!found.isEmpty()) {
                    for (const QString &a : found)
                        snaAddArtist(artists, a);
                    removePair();
                } else {
                    p = pair.close + 1;
                }
                flag = flag == true;
            }
        }
    };
    // Quoted parts are moved first, so brackets inside them travel along unread instead of being
    // taken for tags.
    resetStr(QChar(0x201C), QChar(0x201D), true);
    resetStr(QChar(0x3010), QChar(0x3011), false);
    resetStr(u'[', u']', false);

    // Book-title marks: the first pair only.
    const SnaPair_c book = snaSubStr(t, QChar(0x300A), QChar(0x300B), 0);
    if (book.inner) {
        if (!book.inner->isEmpty()) {
            flag = false;
            // Text from both sides of the marks goes behind the name: "《晴天》 live" becomes "晴天 -
            // live".
            const QString rest = StringUtilzq_c::removeBetweenSpace(snaRemoveStr(t, book.open, book.close + 1));
            t = rest.isEmpty() ? *book.inner : *book.inner + u" - "_s + rest;
        } else {
            t = snaRemoveStr(t, book.open, book.close + 1);
        }
    }

    // A lyric search keeps the tags apart. Otherwise, with t "晴天" and removed "DJ版", a true flag
    // gives "晴天 - DJ版", while false, left by book-title marks, gives "晴天 DJ版".
    if (!m_lyricSearch && !removed.isEmpty())
        t = t + ((!flag || *flag) ? u" -"_s : QString()) + u" "_s + removed;

    t.replace(snaPunctRun(), u"\\1\\3"_s);
    t.replace(snaSpaces(), u" "_s);
    t = StringUtilzq_c::removeBetweenSpace(t);

    const auto &pairs = pairTable();
    if (t.size() >= 3) {
        const auto it = pairs.constFind(t.front().unicode());
        if (it != pairs.constEnd() && *it == t.back().unicode())
            t = t.mid(1, t.size() - 2);
    }
    // A bracket whose partner is in the text stays: dropping it would leave the pair unbalanced.
    auto keepsBracket = [&pairs](const QString &text, qsizetype at) {
        const char16_t c = text.at(at).unicode();
        static const QString brackets = u"()[]{}<>（）"_s;
        if (!brackets.contains(QChar(c)))
            return false;
        const QChar partner(pairs.value(c));
        // Looks from the bracket into the text: "(live) 晴天" keeps its "(", while "晴天)" loses its
        // ")". Marks that are not brackets, such as a hyphen, have already returned false and are
        // dropped.
        return at == 0 ? text.indexOf(partner, 1) > 0 : text.lastIndexOf(partner, at - 1) >= 0;
    };
    if (!t.isEmpty() && pairs.contains(t.front().unicode()) && !keepsBracket(t, 0))
        t.remove(0, 1);
    if (!t.isEmpty() && pairs.contains(t.back().unicode()) && !keepsBracket(t, t.size() - 1))
        t.chop(1);

    if (artist && !artist->isEmpty()) {
        const QStringList found = snaArtistsIn(*artist);
        // Without a table word the known artist is taken whole. Either way it follows the artists
        // from the title.
        if (found.isEmpty())
            snaAddArtist(artists, *artist);
        else
            for (const QString &a : found)
                snaAddArtist(artists, a);
    }
    // Dropping an edge mark can bare a blank: "- 晴天" leaves " 晴天".
    res.name = StringUtilzq_c::removeBetweenSpace(t);
    res.artists = artists;
    res.flag = flag;
    res.removedTags = removed;
    return res;
}

SongNameAnalyse_c::SongNameAnalyse_c() : SongNameAnalyseBase_c(false) {}

const SongNameAnalyse_c &SongNameAnalyse_c::songNameAnalyse()
{
    static const SongNameAnalyse_c a;
    return a;
}

std::pair<QString, QStringList> SongNameAnalyse_c::getNameArtist(const QString &title, const std::optional<QString> &artist) const
{
    const auto r = analyse(title, artist);
    return {r.name, r.artists};
}

LyricSearchStrAnalyse::LyricSearchStrAnalyse() : SongNameAnalyseBase_c(true) {}

const LyricSearchStrAnalyse &LyricSearchStrAnalyse::lyricSearchStrAnalyse()
{
    static const LyricSearchStrAnalyse a;
    return a;
}

QString LyricSearchStrAnalyse::createLyricSearchStr(const QString &name, const QString &artist, bool weakArtist) const
{
    const auto r = analyse(name, artist);
    // Title marks are set when something was taken out, or when no pair decided the flag but an
    // artist is known: "晴天" with an artist "X" outside the tables gives "《晴天》 X". A false flag
    // leaves the name bare.
    const bool enclose = r.flag == true || (!r.flag && (!r.removedTags.isEmpty() || !r.artists.isEmpty()));
    QString s = enclose ? u"《"_s + r.name + u"》"_s : r.name;
    for (const QString &a : r.artists) {
        // A weak artist is left out unless the tables know it; then it is added in quotes. The
        // comparison is exact, so an artist replaced by a different canonical form is added as
        // usual.
        if (weakArtist && a == artist) {
            if (artistTagWord().contains(a))
                s += u" “"_s + a + u"”"_s;
            continue;
        }
        s += u" "_s + a;
    }
    if (!r.removedTags.isEmpty())
        s += u" "_s + r.removedTags;
    if (s.size() > 50) {
        // A text of 60 units is cut to 48, or to 47 when the 48th is the first half of a pair.
        qsizetype cut = 48;
        if (s.at(cut - 1).isHighSurrogate())
            --cut; // never split a surrogate pair
        s = s.left(cut);
    }
    s.replace(u'_', u'-');
    return s;
}
