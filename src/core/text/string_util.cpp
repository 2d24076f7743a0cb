#include "core/text/string_util.h"

#include "core/text/pinyin_table.h"

#include <QChar>

namespace {

using Token = ExtendSortKey::Token;

constexpr char kSingleKeys[] = "0123456789abcdefghijklmnopqrstuvwxyz";

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// Every pinyin key (the 36 one-character keys, then the syllables) ranked in text order, so
// that keys compare as integers.
class KeyRanks
{
public:
    static const KeyRanks &instance()
    {
        static const KeyRanks ranks;
        return ranks;
    }

    uint32_t ofChar(char16_t c) const
    {
        if (isDigit(c))
            return m_single[c - u'0'];
        return m_single[10 + (c - u'a')];
    }
    uint32_t ofSyllable(uint16_t number) const { return m_syllable[number]; }

private:
    KeyRanks() : m_syllable(size_t(PinyinTable::instance().syllableCount()) + 1, 0)
    {
        const PinyinTable &table = PinyinTable::instance();
        struct Entry
        {
            QLatin1StringView key;
            int single;   // index into m_single, or -1
            int syllable; // syllable number, or 0
        };
        std::vector<Entry> entries;
        for (int i = 0; i < 36; ++i)
            entries.push_back({QLatin1StringView(kSingleKeys + i, 1), i, 0});
        for (int n = 1; n <= table.syllableCount(); ++n)
            entries.push_back({table.syllableAt(uint16_t(n)), -1, n});
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry &x, const Entry &y) { return x.key < y.key; });
        uint32_t rank = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (i > 0 && entries[i].key != entries[i - 1].key)
                ++rank;
            if (entries[i].single >= 0)
                m_single[entries[i].single] = rank;
            else
                m_syllable[size_t(entries[i].syllable)] = rank;
        }
    }

    uint32_t m_single[36] = {};
    std::vector<uint32_t> m_syllable;
};

// Code point at i (a surrogate pair read whole).
char32_t codePointAt(QStringView s, qsizetype i)
{
    const char16_t c = s[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode()))
        return QChar::surrogateToUcs4(c, s[i + 1].unicode());
    return c;
}

// First non-blank position, or s.size().
qsizetype skipBlanks(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i].unicode()))
        ++i;
    return i;
}

// Key of the whole text's first character: the first letter of its index letter.
bool firstKey(QStringView s, uint32_t &rank)
{
    const qsizetype i = skipBlanks(s);
    if (i >= s.size())
        return false;
    const char16_t c = s[i].unicode();
    if (isDigit(c) || (c >= u'a' && c <= u'z')) {
        rank = KeyRanks::instance().ofChar(c);
        return true;
    }
    if (c >= u'A' && c <= u'Z') {
        rank = KeyRanks::instance().ofChar(c + 32);
        return true;
    }
    const QLatin1StringView syllable = PinyinTable::instance().syllable(codePointAt(s, i));
    if (syllable.isEmpty())
        return false;
    rank = KeyRanks::instance().ofChar(char16_t(syllable.front().unicode()));
    return true;
}

// Key of a lower-cased character inside the text: a letter, or the syllable of a Chinese one.
bool innerKey(char16_t lower, uint32_t &rank)
{
    if (lower >= u'a' && lower <= u'z') {
        rank = KeyRanks::instance().ofChar(lower);
        return true;
    }
    if (isDigit(lower)) {
        rank = KeyRanks::instance().ofChar(lower);
        return true;
    }
    const uint16_t n = PinyinTable::instance().number(lower);
    if (n == 0)
        return false;
    rank = KeyRanks::instance().ofSyllable(n);
    return true;
}

// Reads the token at pos and moves pos past it; false at the end of s.
bool nextToken(QStringView s, qsizetype &pos, Token &t)
{
    if (pos >= s.size())
        return false;
    const char16_t c = s[pos].unicode();
    if (isDigit(c)) {
        qsizetype start = pos;
        while (pos < s.size() && isDigit(s[pos].unicode()))
            ++pos;
        while (start < pos && s[start] == u'0')
            ++start;
        t.kind = Token::Number;
        t.digitsPos = uint32_t(start);
        t.digitsLen = uint32_t(pos - start);
        return true;
    }
    const char16_t lower = char16_t(QChar::toLower(char32_t(c)));
    bool keyed;
    if (pos == 0)
        keyed = firstKey(s, t.value);
    else
        keyed = !isBlank(lower) && innerKey(lower, t.value);
    if (keyed) {
        t.kind = Token::Keyed;
    } else {
        t.kind = Token::Unkeyed;
        t.value = lower;
    }
    ++pos;
    return true;
}

int sign(qsizetype v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

int compareTokens(QStringView sa, const Token &a, QStringView sb, const Token &b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.kind == Token::Number) {
        if (a.digitsLen != b.digitsLen)
            return a.digitsLen < b.digitsLen ? -1 : 1;
        for (uint32_t k = 0; k < a.digitsLen; ++k) {
            const char16_t x = sa[a.digitsPos + k].unicode();
            const char16_t y = sb[b.digitsPos + k].unicode();
            if (x != y)
                return x < y ? -1 : 1;
        }
        return 0;
    }
    if (a.value != b.value)
        return a.value < b.value ? -1 : 1;
    return 0;
}

// Used up together: the shorter text first (file1 before file01); else a prefix first.
int compareEnds(bool moreA, bool moreB, qsizetype lenA, qsizetype lenB)
{
    if (moreA != moreB)
        return moreA ? 1 : -1;
    return sign(lenA - lenB);
}

void collapseRuns(QString &out, QStringView in, bool (*member)(QChar), qsizetype minRun, QChar replacement)
{
    out.clear();
    out.reserve(in.size());
    qsizetype i = 0;
    while (i < in.size()) {
        if (!member(in[i])) {
            out.append(in[i++]);
            continue;
        }
        qsizetype j = i;
        while (j < in.size() && member(in[j]))
            ++j;
        if (j - i >= minRun)
            out.append(replacement);
        else
            out.append(in.mid(i, j - i));
        i = j;
    }
}

bool isEcmaSpace(char16_t c)
{
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

} // namespace

ExtendSortKey::ExtendSortKey(QString text) : m_text(std::move(text))
{
    qsizetype pos = 0;
    Token t;
    while (nextToken(m_text, pos, t))
        m_tokens.push_back(t);
}

int ExtendSortKey::compare(const ExtendSortKey &a, const ExtendSortKey &b)
{
    if (a.m_text.isEmpty() || b.m_text.isEmpty())
        return sign(a.m_text.size() - b.m_text.size());
    const size_t n = std::min(a.m_tokens.size(), b.m_tokens.size());
    for (size_t k = 0; k < n; ++k) {
        if (const int c = compareTokens(a.m_text, a.m_tokens[k], b.m_text, b.m_tokens[k]))
            return c;
    }
    return compareEnds(a.m_tokens.size() > n, b.m_tokens.size() > n, a.m_text.size(), b.m_text.size());
}

int StringUtilzq_c::compareExtend(QStringView a, QStringView b)
{
    if (a.isEmpty() || b.isEmpty())
        return sign(a.size() - b.size());
    qsizetype i = 0, j = 0;
    Token ta, tb;
    for (;;) {
        const bool moreA = nextToken(a, i, ta);
        const bool moreB = nextToken(b, j, tb);
        if (!moreA || !moreB)
            return compareEnds(moreA, moreB, a.size(), b.size());
        if (const int c = compareTokens(a, ta, b, tb))
            return c;
    }
}

void StringUtilzq_c::sortExtend(QStringList &list)
{
    sortExtend(list, [](const QString &s) -> const QString & { return s; });
}

std::optional<QString> StringUtilzq_c::getFirstCharPinyin(QStringView text)
{
    const qsizetype i = skipBlanks(text);
    if (i >= text.size())
        return std::nullopt;
    const char16_t c = text[i].unicode();
    if (isDigit(c) || (c >= u'a' && c <= u'z'))
        return QString(QChar(c));
    if (c >= u'A' && c <= u'Z')
        return QString(QChar(c + 32));
    const QLatin1StringView syllable = PinyinTable::instance().syllable(codePointAt(text, i));
    if (syllable.isEmpty())
        return std::nullopt;
    return QString(syllable);
}

bool StringUtilzq_c::isIgnoreCaseEqual(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    return a.toString().toLower() == b.toString().toLower();
}

bool StringUtilzq_c::isIgnoreCaseContains(QStringView a, QStringView b)
{
    if (b.isEmpty())
        return true;
    return a.toString().toLower().contains(b.toString().toLower());
}

bool StringUtilzq_c::isIgnoreCaseContainsAny(QStringView a, QStringView b)
{
    return a.size() < b.size() ? isIgnoreCaseContains(b, a) : isIgnoreCaseContains(a, b);
}

QString StringUtilzq_c::removeBetweenSpace(const QString &text, bool subLeft, bool subRight)
{
    if (text.isEmpty())
        return text;
    qsizetype start = 0, end = text.size();
    if (subRight) {
        while (end > 0 && isBlank(text[end - 1].unicode()))
            --end;
    }
    if (subLeft) {
        while (start < end && isBlank(text[start].unicode()))
            ++start;
    }
    if (start >= end)
        return QString();
    if (start == 0 && end == text.size())
        return text;
    return text.mid(start, end - start);
}

std::optional<QString> StringUtilzq_c::removeBetweenSpaceMayNull(const std::optional<QString> &text,
                                                                bool subLeft, bool subRight)
{
    if (!text)
        return std::nullopt;
    QString out = removeBetweenSpace(*text, subLeft, subRight);
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

QString StringUtilzq_c::removeAllSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!isEcmaSpace(c.unicode()))
            out.append(c);
    }
    return out;
}

std::optional<QString> StringUtilzq_c::removeAllSpaceMayNull(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    QString out = removeAllSpace(*text);
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

std::optional<QString> StringUtilzq_c::subString(const QString &text, qsizetype start,
                                                 std::optional<qsizetype> end)
{
    if (start < 0 || start > text.size())
        return std::nullopt;
    qsizetype stop = text.size();
    if (end) {
        if (*end < start)
            return std::nullopt;
        stop = std::min(*end, text.size());
    }
    return text.mid(start, stop - start);
}

QString StringUtilzq_c::getFileName(const QString &path, bool removeEXT)
{
    if (path.isEmpty())
        return QString();
    qsizetype end = path.size();
    while (end > 0 && isSeparator(path[end - 1]))
        --end;
    if (end == 0)
        return path;
    if (end < path.size())
        removeEXT = false;
    qsizetype start = end;
    while (start > 0 && !isSeparator(path[start - 1]))
        --start;
    const QString name = path.mid(start, end - start);
    if (!removeEXT)
        return name;
    const QStringView body = QStringView(name).first(name.size() - 1);
    const qsizetype firstDot = body.indexOf(u'.');
    if (firstDot < 0 || firstDot == 0)
        return name;
    return name.left(body.lastIndexOf(u'.'));
}

std::optional<QString> StringUtilzq_c::getFileNameEXT(QStringView path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QChar last = path.back();
    if (last == u'.' || isSeparator(last))
        return std::nullopt;
    for (qsizetype i = path.size() - 2; i >= 1; --i) {
        if (path[i] == u'.')
            return path.mid(i + 1).toString();
    }
    return std::nullopt;
}

std::optional<QString> StringUtilzq_c::getParentDirPath(const QString &path)
{
    qsizetype end = path.size();
    while (end > 0 && isSeparator(path[end - 1]))
        --end;
    if (!path.isEmpty() && end == 0)
        return QStringLiteral("/");
    for (qsizetype k = end - 2; k >= 0; --k) {
        if (isSeparator(path[k]))
            return path.left(k + 1);
    }
    return std::nullopt;
}

QString StringUtilzq_c::toStandardPath(const QString &path)
{
    QString a, b, c;
    collapseRuns(a, path, [](QChar ch) { return ch == u'\\'; }, 2, QLatin1Char('\\'));
    collapseRuns(b, a, [](QChar ch) { return ch == u'/'; }, 2, QLatin1Char('/'));
    collapseRuns(c, b, isSeparator, 2, QLatin1Char('\\'));
    return c;
}

QString StringUtilzq_c::toUnixStandardPath(const QString &path)
{
    QString out;
    collapseRuns(out, path, isSeparator, 1, QLatin1Char('/'));
    return out;
}

QString StringUtilzq_c::capLength(const QString &text, qsizetype maxChars)
{
    if (maxChars <= 0)
        return QString();
    if (text.size() <= maxChars)
        return text;
    qsizetype n = maxChars;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}
