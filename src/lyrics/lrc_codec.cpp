#include "lyrics/lrc_codec.h"

#include "lyrics/lrc_html.h"

#include <QVarLengthArray>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

const QSet<QString> Lyriczq_c::defLimitContentSet{u"//"_s, u"/"_s, u"null"_s};

namespace {

inline bool isBlank(char16_t u)
{
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n';
}

inline bool isDigit(char16_t u)
{
    return u >= u'0' && u <= u'9';
}

QStringView trimView(QStringView s, bool left = true, bool right = true)
{
    qsizetype a = 0, b = s.size();
    if (left)
        while (a < b && isBlank(s[a].unicode()))
            ++a;
    if (right)
        while (b > a && isBlank(s[b - 1].unicode()))
            --b;
    return s.sliced(a, b - a);
}

QString trimmed(const QString &s, bool left = true, bool right = true)
{
    const QStringView v = trimView(s, left, right);
    return v.size() == s.size() ? s : v.toString();
}

// A "[key:value]" tag: '[', a key without ASCII digits or ':', ':', a value without ']', ']'.
struct TagMatch
{
    QStringView key;
    QStringView value;
};

// The brackets that may open a tag or a stamp ('[' and '<') of one line, and whether the line
// holds '&' (a possible character reference); found in one pass over the line.
struct LrcLineMarks
{
    std::vector<qsizetype> opens; // cleared per line, its room kept
    bool amp = false;

    void scan(QStringView s)
    {
        opens.clear();
        amp = false;
        const QChar *d = s.data();
        for (qsizetype i = 0, n = s.size(); i < n; ++i) {
            const char16_t c = d[i].unicode();
            if (c == u'[' || c == u'<')
                opens.push_back(i);
            else if (c == u'&')
                amp = true;
        }
    }
};

// The end of the line that starts at `start` (its first CR or LF, or `n`), with the line's marks
// (positions from `start`) filled in on the way.
qsizetype scanLrcLine(const char16_t *d, qsizetype start, qsizetype n, LrcLineMarks &marks)
{
    marks.opens.clear();
    marks.amp = false;
    qsizetype i = start;
#ifdef __SSE2__
    // Eight characters at a time: most hold none of the five looked for.
    const __m128i lf = _mm_set1_epi16(u'\n'), cr = _mm_set1_epi16(u'\r'), sq = _mm_set1_epi16(u'['),
                  an = _mm_set1_epi16(u'<'), am = _mm_set1_epi16(u'&');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr)),
                                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, sq), _mm_cmpeq_epi16(v, an)),
                                                      _mm_cmpeq_epi16(v, am)));
        unsigned mask = unsigned(_mm_movemask_epi8(hit));
        while (mask) {
            const qsizetype at = i + (qCountTrailingZeroBits(mask) >> 1);
            mask &= mask - 1;
            mask &= mask - 1; // both bytes of the character
            const char16_t c = d[at];
            if (c == u'\n' || c == u'\r')
                return at;
            if (c == u'&')
                marks.amp = true;
            else
                marks.opens.push_back(at - start);
        }
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = d[i];
        if (c > u'[')
            continue; // letters, CJK: none of the characters looked for
        if (c == u'\n' || c == u'\r')
            return i;
        if (c == u'[' || c == u'<')
            marks.opens.push_back(i - start);
        else if (c == u'&')
            marks.amp = true;
    }
    return n;
}

// All tag matches of a line, left to right, in linear time.
void findTags(QStringView s, const LrcLineMarks &marks, QVarLengthArray<TagMatch, 4> &out)
{
    const qsizetype n = s.size();
    qsizetype pos = 0;
    qsizetype k = 0;
    for (;;) {
        while (k < qsizetype(marks.opens.size()) && (marks.opens[k] < pos || s[marks.opens[k]] != u'['))
            ++k;
        if (k >= qsizetype(marks.opens.size()))
            return;
        const qsizetype open = marks.opens[k];
        qsizetype j = open + 1;
        while (j < n && !isDigit(s[j].unicode()) && s[j] != u':')
            ++j;
        if (j >= n || s[j] != u':') {
            // Every '[' inside this run ends its key at the same place: none of them matches.
            pos = j;
            continue;
        }
        const qsizetype close = s.indexOf(u']', j + 1);
        if (close < 0)
            return; // no ']' after this ':' means none after any later ':'
        out.append({s.sliced(open + 1, j - open - 1), s.sliced(j + 1, close - j - 1)});
        pos = close + 1;
    }
}

// A time stamp: '[' or '<', [+-]?digits ':' [+-]?digits, optionally [.:][+-]?digits, ']' or '>'.
struct StampMatch
{
    qsizetype start = 0;
    qsizetype end = 0; // one past the closing bracket
    QStringView minutes, seconds, fraction;
    bool hasFraction = false;
    bool twoDigitsEach = false; // the common "m:ss.xx": plain minutes, then two digits each
    quint64 plainMinutes = 0;   // their value then
};

// [+-]?\d+ at i; the end of the run, or -1.
qsizetype signedDigits(QStringView s, qsizetype i)
{
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    const qsizetype first = i;
    while (i < n && isDigit(s[i].unicode()))
        ++i;
    return i == first ? -1 : i;
}

bool matchStampAt(QStringView s, qsizetype p, StampMatch &m)
{
    const qsizetype n = s.size();
    // The common "m:ss.xx": plain minutes (up to 18 digits), two digits each after them.
    {
        const QChar *d = s.data();
        qsizetype i = p + 1;
        quint64 minutes = 0;
        while (i < n && i - p <= 18 && isDigit(d[i].unicode()))
            minutes = minutes * 10 + quint64(d[i++].unicode() - u'0');
        if (i > p + 1 && i + 6 < n && d[i] == u':' && isDigit(d[i + 1].unicode()) && isDigit(d[i + 2].unicode())
            && d[i + 3] == u'.' && isDigit(d[i + 4].unicode()) && isDigit(d[i + 5].unicode())
            && (d[i + 6] == u']' || d[i + 6] == u'>')) {
            m.start = p;
            m.minutes = s.sliced(p + 1, i - p - 1);
            m.seconds = s.sliced(i + 1, 2);
            m.fraction = s.sliced(i + 4, 2);
            m.hasFraction = true;
            m.plainMinutes = minutes;
            m.twoDigitsEach = true;
            m.end = i + 7;
            return true;
        }
    }
    m.twoDigitsEach = false;
    const qsizetype g1 = p + 1;
    const qsizetype e1 = signedDigits(s, g1);
    if (e1 < 0 || e1 >= n || s[e1] != u':')
        return false;
    const qsizetype g2 = e1 + 1;
    const qsizetype e2 = signedDigits(s, g2);
    if (e2 < 0 || e2 >= n)
        return false;
    m.start = p;
    m.minutes = s.sliced(g1, e1 - g1);
    m.seconds = s.sliced(g2, e2 - g2);
    const char16_t c = s[e2].unicode();
    if (c == u'.' || c == u':') {
        const qsizetype g4 = e2 + 1;
        const qsizetype e4 = signedDigits(s, g4);
        if (e4 >= 0 && e4 < n && (s[e4] == u']' || s[e4] == u'>')) {
            m.fraction = s.sliced(g4, e4 - g4);
            m.hasFraction = true;
            m.end = e4 + 1;
            return true;
        }
    }
    if (c == u']' || c == u'>') {
        m.fraction = {};
        m.hasFraction = false;
        m.end = e2 + 1;
        return true;
    }
    return false;
}

void findStamps(QStringView s, const LrcLineMarks &marks, QVarLengthArray<StampMatch, 8> &out)
{
    qsizetype from = 0;
    StampMatch m;
    for (const qsizetype p : marks.opens) {
        if (p < from)
            continue;
        if (matchStampAt(s, p, m)) {
            out.append(m);
            from = m.end;
        }
    }
}

// A decimal integer with an optional sign; 0 when it does not fit 64 bits.
inline qint64 parseInt(QStringView s)
{
    qsizetype i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        neg = s[i] == u'-';
        ++i;
    }
    quint64 v = 0;
    if (s.size() - i <= 18) {
        // At most 18 digits always fit.
        for (; i < s.size(); ++i)
            v = v * 10 + quint64(s[i].unicode() - u'0');
        return neg ? -qint64(v) : qint64(v);
    }
    const quint64 limit = neg ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    for (; i < s.size(); ++i) {
        const quint64 d = quint64(s[i].unicode() - u'0');
        if (v > (limit - d) / 10)
            return 0;
        v = v * 10 + d;
    }
    return neg ? qint64(0 - v) : qint64(v);
}

inline int twoDigits(QStringView d)
{
    return (d[0].unicode() - u'0') * 10 + (d[1].unicode() - u'0');
}

double stampTime(const StampMatch &m)
{
    if (m.twoDigitsEach) // the same sums as below, without the general number reading
        return double(qint64(m.plainMinutes)) * 60.0 + double(twoDigits(m.seconds)) + double(twoDigits(m.fraction)) / 100.0;
    qint64 minutes = parseInt(m.minutes);
    qint64 seconds = parseInt(m.seconds);
    qint64 fraction = m.hasFraction ? parseInt(m.fraction) : 0;
    if (minutes < 0 || seconds < 0 || fraction < 0)
        minutes = seconds = fraction = 0;
    double frac = 0;
    if (fraction > 0) {
        switch (m.fraction.size()) {
        case 1: frac = double(fraction) / 10.0; break;
        case 2: frac = double(fraction) / 100.0; break;
        case 3: frac = double(fraction) / 1000.0; break;
        default: frac = 0; break;
        }
    }
    // In floating point: minute values up to 2^63 must not overflow.
    return double(minutes) * 60.0 + double(seconds) + frac;
}

// A text piece after removeBetweenSpaceSaveOne, without copying: the trimmed core and whether
// one blank stands before and after it (an all-blank piece is a lone leading blank).
struct PieceText
{
    QStringView core;
    bool lead = false;
    bool trail = false;

    static PieceText of(QStringView raw)
    {
        PieceText t;
        t.core = trimView(raw);
        if (raw.isEmpty())
            return t;
        if (t.core.isEmpty()) {
            t.lead = true;
            return t;
        }
        t.lead = t.core.data() != raw.data();
        t.trail = t.core.data() + t.core.size() != raw.data() + raw.size();
        return t;
    }
    qsizetype size() const { return core.size() + (lead ? 1 : 0) + (trail ? 1 : 0); }
    bool isEmpty() const { return size() == 0; }
    void appendTo(QString &out) const
    {
        if (lead)
            out += u' ';
        out += core;
        if (trail)
            out += u' ';
    }
    QString toString() const
    {
        if (!lead && !trail)
            return core.toString();
        QString out;
        out.reserve(size());
        appendTo(out);
        return out;
    }
};

struct Piece
{
    bool isStamp = false;
    int stamp = -1; // index into the stamp matches
    PieceText text;
};

using Item = Lyriczq_c::ParseLyricObj_c;

bool isUsableText(const QString &t)
{
    return !t.isEmpty() && t != u" ";
}

// Decodes one line and appends its items to `out` (nothing when the line has nothing usable).
// `given`: the marks of rawLine when the caller has them.
void decodeLineInto(QStringView rawLine, bool fewLines, QList<Item> &out, const LrcLineMarks *given = nullptr)
{
    QString unescaped;
    QStringView line = rawLine;
    LrcLineMarks own;
    const LrcLineMarks *marks = given;
    if (given ? given->amp : LrcHtml_c::mayHoldReference(rawLine)) {
        if (std::optional<QString> u = LrcHtml_c::unescape(rawLine)) {
            unescaped = std::move(*u);
            line = unescaped;
            marks = nullptr;
        }
    }
    if (!marks) {
        own.scan(line);
        marks = &own;
    }

    QVarLengthArray<TagMatch, 4> tags;
    findTags(line, *marks, tags);
    if (!tags.isEmpty()) {
        for (const TagMatch &t : tags) {
            Item item;
            item.type = Lyriczq_c::ParseLyricType_e::Info;
            item.infoKey = trimView(t.key).toString();
            item.text = trimView(t.value).toString();
            out.append(std::move(item));
        }
        return;
    }

    QVarLengthArray<StampMatch, 8> stamps;
    findStamps(line, *marks, stamps);
    if (stamps.isEmpty()) {
        const QStringView t = trimView(line);
        if (!t.isEmpty()) {
            Item item;
            item.text = t.toString();
            out.append(std::move(item));
        }
        return;
    }

    QVarLengthArray<Piece, 8> pieces;
    qsizetype prevEnd = 0;
    for (int k = 0; k < stamps.size(); ++k) {
        const StampMatch &m = stamps[k];
        if (m.start > prevEnd)
            pieces.append({false, -1, PieceText::of(line.sliced(prevEnd, m.start - prevEnd))});
        pieces.append({true, k, {}});
        prevEnd = m.end;
    }
    if (prevEnd < line.size())
        pieces.append({false, -1, PieceText::of(line.sliced(prevEnd))});

    const qsizetype count = pieces.size();
    qsizetype firstStamp = -1, lastStamp = -1;
    for (qsizetype i = 0; i < count; ++i) {
        if (pieces[i].isStamp) {
            if (firstStamp < 0)
                firstStamp = i;
            lastStamp = i;
        }
    }
    bool betweenText = false;
    for (qsizetype i = firstStamp + 1; i < lastStamp; ++i) {
        if (!pieces[i].isStamp) {
            betweenText = true;
            break;
        }
    }
    // nextText[i]: the first text piece after i, or -1.
    QVarLengthArray<qsizetype, 8> nextText(count);
    qsizetype next = -1;
    for (qsizetype i = count - 1; i >= 0; --i) {
        nextText[i] = next;
        if (!pieces[i].isStamp)
            next = i;
    }

    const qsizetype firstOut = out.size();
    QStringView lastText; // trimmed; empty for none
    bool notNext = false;
    qsizetype wordLine = -1; // index in `out` of the word-timed item being built

    for (qsizetype i = 0; i < count; ++i) {
        const Piece &piece = pieces[i];
        if (!piece.isStamp) {
            lastText = piece.text.core;
            notNext = false;
            continue;
        }

        PieceText text;
        bool wordMode = false;
        bool needText = true;
        if (nextText[i] >= 0) {
            text = pieces[nextText[i]].text;
            notNext = nextText[i] != i + 1;
            wordMode = betweenText;
        } else if (wordLine >= 0 && !out[wordLine].timelist.isEmpty()) {
            // A closing stamp: it ends the last word.
            wordMode = true;
            needText = false;
        } else {
            // A stamp at the end of a line times the text before it.
            text.core = lastText;
        }

        // Short-line rule: in a text of few lines only short pieces are words.
        if (wordMode && fewLines)
            wordMode = text.size() <= 5;

        if (!wordMode)
            text.lead = text.trail = false;
        else if (notNext)
            continue; // a line stamp directly followed by a word stamp
        if (needText && text.isEmpty())
            continue;

        const double time = stampTime(stamps[piece.stamp]);

        if (!wordMode) {
            Item item;
            item.text = text.core.toString();
            item.time = time;
            out.append(std::move(item));
            wordLine = -1;
        } else if (wordLine < 0) {
            text.lead = false;
            if (text.isEmpty())
                continue;
            Item item;
            item.text.reserve(line.size());
            text.appendTo(item.text);
            item.time = time;
            item.timelist.reserve(stamps.size());
            item.timelist.append(LyricSrcTime_c(time, 0));
            out.append(std::move(item));
            wordLine = out.size() - 1;
        } else {
            if (!text.isEmpty() && count == i + 3 && pieces[count - 1].isStamp) {
                text.trail = false;
                if (text.core.isEmpty()) {
                    // Nothing but blanks: the word is one blank.
                    text.lead = true;
                }
            }
            Item &w = out[wordLine];
            w.timelist.append(LyricSrcTime_c(time, int(qMin<qsizetype>(w.text.size(), INT_MAX))));
            text.appendTo(w.text);
        }
    }

    for (qsizetype k = firstOut; k < out.size(); ++k) {
        if (isUsableText(out[k].text))
            return;
    }
    out.resize(firstOut);
}

// The texts of the lines of one decode, copied into shared blocks: each text is a QString over
// its own stretch of a block (with its terminator), not an allocation of its own. A block is
// freed with its last text; a text changed later detaches as any shared text does. A block's
// count starts at a bias, so a text dropped while the block still fills cannot free it; closing
// the block trades the bias for the number of texts handed out.
class LrcTextBlocks
{
public:
    LrcTextBlocks() = default;
    LrcTextBlocks(const LrcTextBlocks &) = delete;
    LrcTextBlocks &operator=(const LrcTextBlocks &) = delete;
    ~LrcTextBlocks() { close(); }

    QString take(QStringView s)
    {
        const qsizetype need = s.size() + 1;
        if (need > kLongest)
            return s.toString();
        if (m_end - m_next < need) {
            close();
            auto [header, data] = QTypedArrayData<char16_t>::allocate(kBlockChars);
            if (!header)
                return s.toString();
            header->ref_.storeRelaxed(kBias);
            m_block = header;
            m_next = data;
            m_end = data + header->allocatedCapacity() - 1;
        }
        char16_t *at = m_next;
        std::memcpy(at, s.utf16(), size_t(s.size()) * sizeof(char16_t));
        at[s.size()] = 0;
        m_next += need;
        ++m_handed;
        return QString(QString::DataPointer(m_block, at, s.size()));
    }

private:
    static constexpr qsizetype kBlockChars = 8192;
    static constexpr qsizetype kLongest = 512; // longer texts get their own allocation
    static constexpr int kBias = 1 << 30;

    void close()
    {
        if (!m_block)
            return;
        const int delta = m_handed - kBias;
        if (m_block->ref_.fetchAndAddOrdered(delta) + delta == 0)
            QTypedArrayData<char16_t>::deallocate(m_block);
        m_block = nullptr;
        m_next = m_end = nullptr;
        m_handed = 0;
    }

    QTypedArrayData<char16_t> *m_block = nullptr;
    char16_t *m_next = nullptr;
    char16_t *m_end = nullptr;
    int m_handed = 0;
};

// The sort comparison: the difference of two keys in milliseconds, truncated toward zero.
inline int compareKeys(double a, double b)
{
    const double d = a * 1000.0 - b * 1000.0;
    // The tolerance keeps whole-millisecond differences whole despite binary fractions.
    if (d >= 1.0 - 1e-6)
        return 1;
    if (d <= -(1.0 - 1e-6))
        return -1;
    return 0;
}

// Whether lines come in display order (see sortLines), fed one line time after another: no key a
// millisecond or more below an earlier one.
struct LrcOrderCheck
{
    double prev = 0;
    double maxKey = 0;
    bool first = true;
    bool sorted = true;

    void add(double time)
    {
        const double key = time >= 0 ? time : prev;
        prev = key;
        if (!first && compareKeys(maxKey, key) > 0)
            sorted = false;
        if (first || key > maxKey)
            maxKey = key;
        first = false;
    }
};

// Appends a decoded text line unless its text is one of the texts never kept.
void addLrcLine(LyricSrcEntity_c &lyric, LrcOrderCheck &order, QString &&text, double time,
                QList<LyricSrcTime_c> &&timelist)
{
    if (text.size() <= 4 && Lyriczq_c::defLimitContentSet.contains(text))
        return;
    const bool words = timelist.size() >= 2;
    lyric.lrc.emplaceBack(std::move(text), time, std::move(timelist));
    order.add(time);
    if (words)
        lyric.timeType = LyricTimeType_e::Verbatim;
    else if (time > 0 && lyric.timeType == LyricTimeType_e::Unknown)
        lyric.timeType = LyricTimeType_e::Line;
}

// Stable top-down merge sort of `idx` by `keys`: an element of the right half goes first only
// when it compares strictly smaller.
void mergeSortIdx(std::vector<int> &idx, std::vector<int> &tmp, const std::vector<double> &keys,
                  size_t lo, size_t hi)
{
    if (hi - lo < 2)
        return;
    const size_t mid = lo + (hi - lo) / 2;
    mergeSortIdx(idx, tmp, keys, lo, mid);
    mergeSortIdx(idx, tmp, keys, mid, hi);
    size_t a = lo, b = mid, o = lo;
    while (a < mid && b < hi) {
        if (compareKeys(keys[idx[a]], keys[idx[b]]) > 0)
            tmp[o++] = idx[b++];
        else
            tmp[o++] = idx[a++];
    }
    while (a < mid)
        tmp[o++] = idx[a++];
    while (b < hi)
        tmp[o++] = idx[b++];
    for (size_t k = lo; k < hi; ++k)
        idx[k] = tmp[k];
}

QString valueText(const JsonNode_c &v)
{
    switch (v.kind()) {
    case JsonNode_c::Kind::String: return v.toString();
    case JsonNode_c::Kind::Int: return QString::number(v.toInt());
    case JsonNode_c::Kind::Double: return JsonNode_c::doubleToText(v.toDouble());
    case JsonNode_c::Kind::Bool: return v.toBool() ? u"true"_s : u"false"_s;
    case JsonNode_c::Kind::Null: return u"null"_s;
    default: return v.toJsonText();
    }
}

// Removes CR, LF, ':', '[' and ']', then trims.
QString cleanTagPart(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n' || u == u':' || u == u'[' || u == u']')
            continue;
        out += c;
    }
    return trimmed(out);
}

// At least two digits, written in place (no temporary text).
void appendTwoDigits(QString &out, qint64 v)
{
    char16_t buf[24];
    int n = 0;
    do {
        buf[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (n < 2)
        buf[n++] = u'0';
    const qsizetype at = out.size();
    out.resize(at + n);
    QChar *d = out.data() + at;
    for (int i = 0; i < n; ++i)
        d[i] = QChar(buf[n - 1 - i]);
}

// "mm:ss.xx" appended to `out`; see formatLyricTimeStr.
void lrcAppendTime(QString &out, double t)
{
    if (!(t > 0) || !std::isfinite(t)) {
        out += u"00:00.00"_s;
        return;
    }
    const double ms = t * 1000.0;
    if (ms < 9e15) {
        // Whole milliseconds, truncated; the tiny allowance keeps 1.57 (binary 1.5699999...) at 57.
        const qint64 total = qint64(std::floor(ms + 1e-6));
        appendTwoDigits(out, total / 60000);
        out += u':';
        appendTwoDigits(out, (total / 1000) % 60);
        out += u'.';
        appendTwoDigits(out, (total % 1000) / 10);
        return;
    }
    // Beyond exact integers: every digit of the minutes, no overflow.
    out += QString::number(std::floor(t / 60.0), 'f', 0);
    out += u':';
    appendTwoDigits(out, qint64(std::floor(std::fmod(t, 60.0))));
    out += u".00"_s;
}

} // namespace

QString Lyriczq_c::removeBetweenSpaceSaveOne(QStringView text)
{
    if (text.isEmpty())
        return {};
    const QStringView core = trimView(text);
    if (core.isEmpty())
        return u" "_s;
    const bool lead = core.data() != text.data();
    const bool trail = core.data() + core.size() != text.data() + text.size();
    QString out;
    out.reserve(core.size() + 2);
    if (lead)
        out += u' ';
    out += core;
    if (trail)
        out += u' ';
    return out;
}

QList<Lyriczq_c::ParseLyricObj_c> Lyriczq_c::_decodeLrcStrLine(QStringView line, bool fewLines)
{
    QList<ParseLyricObj_c> out;
    decodeLineInto(line, fewLines, out);
    return out;
}

LyricSrcEntity_c Lyriczq_c::decodeLrcString(const QString &text)
{
    LyricSrcEntity_c lyric;
    const QStringView all = text;
    const qsizetype n = all.size();

    // Only "fewer than 4 pieces" matters: look for at most 3 separators.
    qsizetype separators = 0;
    for (qsizetype p = 0; separators < 3 && p < n; ++p)
        if (all[p] == u'\n' || all[p] == u'\r')
            ++separators;
    const bool fewLines = separators < 3;
    lyric.lrc.reserve(qMin<qsizetype>(n / 16 + 1, 1 << 16));

    // One pass over the text: line ends and each line's marks together.
    QList<ParseLyricObj_c> items;
    LrcLineMarks marks;
    LrcOrderCheck order;
    LrcTextBlocks texts;
    const char16_t *d = all.utf16();
    qsizetype start = 0;
    while (start <= n) {
        const qsizetype i = scanLrcLine(d, start, n, marks);
        const QStringView line = all.sliced(start, i - start);
        start = i + 1;
        if (line.isEmpty())
            continue;
        // Most lines are one stamp and a text: decoded here as decodeLineInto would.
        StampMatch stamp;
        if (marks.opens.size() == 1 && marks.opens[0] == 0 && !marks.amp && matchStampAt(line, 0, stamp)) {
            const QStringView text = trimView(line.sliced(stamp.end));
            if (!text.isEmpty())
                addLrcLine(lyric, order, texts.take(text), stampTime(stamp), {});
            continue;
        }
        items.clear();
        decodeLineInto(line, fewLines, items, &marks);
        for (ParseLyricObj_c &item : items) {
            if (item.type == ParseLyricType_e::Info) {
                if (!item.infoKey.isEmpty() && item.infoKey != u"lrc")
                    lyric.info.insert(item.infoKey, JsonNode_c(item.text));
                continue;
            }
            addLrcLine(lyric, order, std::move(item.text), item.time.value_or(-1.0), std::move(item.timelist));
        }
    }
    if (!order.sorted)
        sortLines(lyric.lrc);
    return lyric;
}

void Lyriczq_c::sortLines(QList<LyricSrcItemEntity_c> &lines)
{
    const size_t n = size_t(lines.size());
    if (n < 2)
        return;
    // Already in order, the merge sort would keep every element in place.
    LrcOrderCheck order;
    for (size_t i = 0; i < n && order.sorted; ++i)
        order.add(std::as_const(lines)[qsizetype(i)].time);
    if (order.sorted)
        return;
    std::vector<double> keys(n);
    double prev = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = std::as_const(lines)[qsizetype(i)].time;
        prev = keys[i] = t >= 0 ? t : prev;
    }
    std::vector<int> idx(n), tmp(n);
    for (size_t i = 0; i < n; ++i)
        idx[i] = int(i);
    mergeSortIdx(idx, tmp, keys, 0, n);
    QList<LyricSrcItemEntity_c> out;
    out.reserve(qsizetype(n));
    for (size_t i = 0; i < n; ++i)
        out.append(std::move(lines[idx[i]]));
    lines = std::move(out);
}

LyricInfoMap_c Lyriczq_c::defEncodeInfo()
{
    LyricInfoMap_c info;
    info.insert(u"offset"_s, JsonNode_c(qint64(0)));
    return info;
}

QString Lyriczq_c::encodeLrcString(const QList<LyricSrcItemEntity_c> &lines, const LyricInfoMap_c &info)
{
    QString out;
    qsizetype size = 0;
    for (const LyricSrcItemEntity_c &line : lines)
        size += line.content.size() + 12;
    out.reserve(size + info.size() * 16);
    for (const LyricInfoMap_c::Entry &e : info.entries()) {
        const QString key = cleanTagPart(e.first);
        const QString value = cleanTagPart(valueText(e.second));
        if (key.isEmpty() || value.isEmpty())
            continue;
        out += u'[' + key + u':' + value + u"]\n"_s;
    }
    // An untimed line is written at the time of the line before it (the time it sorts by), so
    // that a written file reads back in the same order with translations still paired.
    double key = 0;
    for (const LyricSrcItemEntity_c &line : lines) {
        if (line.time >= 0)
            key = line.time;
        out += u'[';
        lrcAppendTime(out, key);
        out += u']';
        out += line.content;
        out += u'\n';
    }
    return out;
}

QString Lyriczq_c::formatLyricTimeStr(double t)
{
    QString out;
    out.reserve(12);
    lrcAppendTime(out, t);
    return out;
}

void Lyriczq_c::offsetTime(QList<LyricSrcItemEntity_c> &lines, double seconds)
{
    if (seconds == 0)
        return;
    for (LyricSrcItemEntity_c &line : lines) {
        if (line.time < 0)
            continue;
        line.time = qMax(0.0, line.time + seconds);
        for (LyricSrcTime_c &stamp : line.timelist) {
            if (stamp.time < 0)
                break;
            stamp.time = qMax(0.0, stamp.time + seconds);
        }
    }
}
