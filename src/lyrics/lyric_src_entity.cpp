/*
 * Reads and writes the JSON of a lyric, looks up its tags, and works out its timing kind and which
 * lines are translations. Reading goes from the lyric to its lines to their stamps, and a wrong
 * type at any level that checks for it throws through all of them; fromJsonStr turns that into an
 * empty result. timeType is stored state: fromJson takes it from the JSON and nothing here
 * refreshes it when lrc changes, so updateTimeType must be called for that.
 */
#include "lyrics/lyric_src_entity.h"

#include "lyrics/lyric_json_text.h"

#include <QHashFunctions>

using namespace Qt::StringLiterals;

namespace {
// "time" of a line or stamp: a real, an integer converted, anything else 0.
double readTime(const JsonNode_c &map)
{
    const JsonNode_c *v = map.find(u"time"_s);
    if (v && (v->isDouble() || v->isInt()))
        return v->toDouble();
    // A missing or textual time does not fail the read. The resulting 0 still counts as timed,
    // because only negative times are untimed.
    return 0;
}

[[noreturn]] void typeFail(const QString &what, const JsonNode_c &got, const QString &want)
{
    throw JsonTypeError_c(u"type '"_s + JsonNode_c::kindName(got.kind()) + u"' is not a subtype of type '"_s
                          + want + u"' ("_s + what + u")"_s);
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n';
}

QString trimBlanks(const QString &s)
{
    // Narrows the range [a, b) from both ends: two blanks, "Hi" and one blank give a = 2 and b =
    // 4. An all-blank text stops at a == b and gives an empty string.
    qsizetype a = 0, b = s.size();
    while (a < b && isBlank(s[a]))
        ++a;
    while (b > a && isBlank(s[b - 1]))
        --b;
    return (a == 0 && b == s.size()) ? s : s.mid(a, b - a);
}
} // namespace

LyricTimeType_e LyricTimeType_c::fromCode(std::optional<qint64> code)
{
    // An empty optional equals neither code, so a missing value ends as Unknown.
    if (code == 1)
        return LyricTimeType_e::Verbatim;
    if (code == 2)
        return LyricTimeType_e::Line;
    return LyricTimeType_e::Unknown;
}

// ---- word stamp ----

JsonNode_c LyricSrcTime_c::toJson() const
{
    return JsonNode_c::object({{u"time"_s, JsonNode_c(time)}, {u"index"_s, JsonNode_c(qint64(index))}});
}

LyricSrcTime_c LyricSrcTime_c::fromJson(const JsonNode_c &map)
{
    LyricSrcTime_c t;
    t.time = readTime(map);
    // Without an index the stamp keeps its default of -1.
    const std::optional<qint64> index = map.optInt(u"index"_s);
    if (index) {
        // Outside values beyond the int range cannot index a line; keep them out of range.
        t.index = *index > INT_MAX ? INT_MAX : *index < INT_MIN ? INT_MIN : int(*index);
    }
    return t;
}

// Hashes the same two fields that operator== compares, so equal stamps have equal hashes.
size_t qHash(const LyricSrcTime_c &t, size_t seed)
{
    return qHashMulti(seed, t.time, t.index);
}

// ---- line ----

int LyricSrcItemEntity_c::safeWordIndex(int index) const
{
    if (index <= 0)
        return 0;
    if (index >= content.size())
        return int(content.size());
    // The returns above keep both index and index - 1 inside the content. For "a", a surrogate
    // pair and "b" (length 4), index 2 becomes 1, 3 stays 3 and 9 becomes 4.
    if (content[index].isLowSurrogate() && content[index - 1].isHighSurrogate())
        return index - 1;
    return index;
}

JsonNode_c LyricSrcItemEntity_c::toJson() const
{
    JsonNode_c::Object o;
    o.reserve(3);
    o.append({u"time"_s, JsonNode_c(time)});
    o.append({u"content"_s, JsonNode_c(content)});
    if (!timelist.isEmpty()) {
        JsonNode_c::Array stamps;
        stamps.reserve(timelist.size());
        for (const LyricSrcTime_c &t : timelist)
            stamps.append(t.toJson());
        o.append({u"timelist"_s, JsonNode_c(std::move(stamps))});
    }
    return JsonNode_c(std::move(o));
}

LyricSrcItemEntity_c LyricSrcItemEntity_c::fromJson(const JsonNode_c &map)
{
    LyricSrcItemEntity_c line;
    line.time = readTime(map);
    line.content = map.optString(u"content"_s).value_or(QString());
    const JsonNode_c *list = map.find(u"timelist"_s);
    // A list that is missing, empty or not an array leaves the line without stamps, but one
    // element that is not an object fails the whole read.
    if (list && list->isArray() && list->size() > 0) {
        const JsonNode_c::Array &items = list->toArray();
        line.timelist.reserve(items.size());
        for (const JsonNode_c &item : items) {
            if (!item.isObject())
                typeFail(u"element of \"timelist\""_s, item, u"Map<String, dynamic>"_s);
            line.timelist.append(LyricSrcTime_c::fromJson(item));
        }
    }
    return line;
}

// ---- info map ----

const JsonNode_c *LyricInfoMap_c::find(const QString &key) const
{
    // The returned pointer leads into m_entries, so use it before the map is changed again.
    const auto it = m_index.constFind(fold(key));
    return it == m_index.cend() ? nullptr : &m_entries[*it].second;
}

void LyricInfoMap_c::insert(const QString &key, const JsonNode_c &value)
{
    const QString folded = fold(key);
    const auto it = m_index.constFind(folded);
    if (it != m_index.cend()) {
        m_entries[*it].second = value;
        return;
    }
    // The size before the append is the position the new entry will take, so these two lines must
    // stay in this order.
    m_index.insert(folded, m_entries.size());
    m_entries.append({key, value});
}

bool LyricInfoMap_c::remove(const QString &key)
{
    const auto it = m_index.constFind(fold(key));
    if (it == m_index.cend())
        return false;
    m_entries.removeAt(*it);
    // Removing an entry moves the later ones down: without "ti" in ti, ar, al, "ar" goes from 1 to
    // 0. The index is therefore rebuilt from the list.
    m_index.clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_index.insert(fold(m_entries[i].first), i);
    return true;
}

void LyricInfoMap_c::clear()
{
    m_entries.clear();
    m_index.clear();
}

// ---- lyric ----

std::optional<QString> LyricSrcEntity_c::getInfoItemWithString(const QString &key) const
{
    const JsonNode_c *v = info.find(key);
    if (v && v->isString())
        return v->toString();
    return std::nullopt;
}

std::optional<QString> LyricSrcEntity_c::info_ti() const
{
    return getInfoItemWithString(u"ti"_s);
}

std::optional<QString> LyricSrcEntity_c::info_ar() const
{
    return getInfoItemWithString(u"ar"_s);
}

std::optional<QString> LyricSrcEntity_c::info_title_Artist() const
{
    const std::optional<QString> ti = info_ti();
    if (!ti)
        return std::nullopt;
    // A title of blanks only counts as no title, and then the artist is not shown alone.
    const QString title = trimBlanks(*ti);
    if (title.isEmpty())
        return std::nullopt;
    const QString artist = trimBlanks(info_ar().value_or(QString()));
    if (artist.isEmpty())
        return title;
    return title + u" - "_s + artist;
}

const LyricSrcItemEntity_c *LyricSrcEntity_c::getLrcItemByIndex(qsizetype i) const
{
    if (i < 0 || i >= lrc.size())
        return nullptr;
    return &lrc[i];
}

void LyricSrcEntity_c::updateTimeType()
{
    timeType = LyricTimeType_e::Unknown;
    for (const LyricSrcItemEntity_c &line : lrc) {
        if (line.timelist.size() >= 2) {
            timeType = LyricTimeType_e::Verbatim;
            return;
        }
        // Line is provisional and the search goes on, since a later line with two stamps still
        // makes the lyric Verbatim. A single stamp does not count, and times that are all 0 leave
        // Unknown.
        if (line.time > 0)
            timeType = LyricTimeType_e::Line;
    }
}

bool LyricSrcEntity_c::isTranslationOf(const LyricSrcItemEntity_c &line, const LyricSrcItemEntity_c &previous)
{
    // Checked first, so of two untimed lines in a row the second is not taken as a translation of
    // the first.
    if (previous.isUntimed())
        return false;
    return line.isUntimed() || line.time == previous.time;
}

bool LyricSrcEntity_c::isTranslate_original(qsizetype i) const
{
    if (i < 0 || i + 1 >= lrc.size())
        return false;
    return isTranslationOf(lrc[i + 1], lrc[i]);
}

bool LyricSrcEntity_c::isTranslate(qsizetype i, bool hasOwnTranslation) const
{
    if (hasOwnTranslation || i <= 0 || i >= lrc.size())
        return false;
    return isTranslationOf(lrc[i], lrc[i - 1]);
}

JsonNode_c LyricSrcEntity_c::toJson() const
{
    JsonNode_c::Object o;
    o.reserve(info.size() + 2);
    for (const LyricInfoMap_c::Entry &e : info.entries()) {
        // The lines themselves are written under this key below, so a tag of that name must not
        // appear beside them.
        if (e.first != u"lrc")
            o.append(e);
    }
    JsonNode_c::Array lines;
    lines.reserve(lrc.size());
    for (const LyricSrcItemEntity_c &line : lrc)
        lines.append(line.toJson());
    JsonNode_c out(std::move(o));
    out.insert(u"lrc"_s, JsonNode_c(std::move(lines)));
    out.insert(u"timeType"_s, JsonNode_c(qint64(LyricTimeType_c::toCode(timeType))));
    return out;
}

QString LyricSrcEntity_c::toJsonStr() const
{
    return LyricJsonText_c::of(*this);
}

LyricSrcEntity_c LyricSrcEntity_c::fromJson(const JsonNode_c &map)
{
    LyricSrcEntity_c lyric;
    if (!map.isObject())
        typeFail(u"lyric"_s, map, u"Map<String, dynamic>"_s);
    if (map.size() == 0)
        return lyric;
    lyric.timeType = LyricTimeType_c::fromCode(map.optInt(u"timeType"_s));

    const JsonNode_c *lrc = map.find(u"lrc"_s);
    // Lives outside the block below because lrc points at it until the lines have been read.
    JsonNode_c decoded;
    // "lrc" may also be a text that itself holds the JSON array. An empty text gives no lines,
    // while one that does not parse, or is no array, throws.
    if (lrc && lrc->isString() && !lrc->toString().isEmpty()) {
        QString err;
        std::optional<JsonNode_c> list = JsonNode_c::parse(lrc->toString(), &err);
        if (!list)
            throw JsonTypeError_c(err);
        if (!list->isArray())
            typeFail(u"\"lrc\""_s, *list, u"List<dynamic>"_s);
        decoded = std::move(*list);
        lrc = &decoded;
    }
    if (lrc && lrc->isArray()) {
        const JsonNode_c::Array &items = lrc->toArray();
        lyric.lrc.reserve(items.size());
        for (const JsonNode_c &item : items) {
            if (!item.isObject())
                typeFail(u"element of \"lrc\""_s, item, u"Map<String, dynamic>"_s);
            lyric.lrc.append(LyricSrcItemEntity_c::fromJson(item));
        }
    }

    // "timeType" is copied into info as well, which is how it keeps its place when toJson writes
    // the lyric again.
    for (const JsonNode_c::Member &m : map.toObject()) {
        if (m.first != u"lrc")
            lyric.info.insert(m.first, m.second);
    }
    return lyric;
}

std::optional<LyricSrcEntity_c> LyricSrcEntity_c::fromJsonStr(QStringView text, QString *error)
{
    try {
        return fromJson(JsonNode_c::parseObjectOrThrow(text));
    } catch (const JsonTypeError_c &e) {
        // The caller's string is written only on failure and keeps its old value after a good
        // read.
        if (error)
            *error = e.text();
    }
    return std::nullopt;
}
