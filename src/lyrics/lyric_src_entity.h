#pragma once
// The lyric model: a parsed lyric (tags, lines, timing kind), one line and one word stamp, with
// their JSON forms. The JSON text of a lyric is deterministic: its MD5 is the lyric's source hash.
//
// Times are seconds (double); a negative line time marks an untimed line. Word stamp indexes are
// UTF-16 offsets into the line's content.

#include "core/json_node.h"
#include "data/lyric_entity.h" // LyricTimeType_e, shared with the lyric records

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class LyricTimeType_c
{
public:
    static int toCode(LyricTimeType_e t) { return int(t); }
    // 1 Verbatim, 2 Line, anything else Unknown.
    static LyricTimeType_e fromCode(std::optional<qint64> code);
};

// One word stamp: the word starts at `time` and at UTF-16 offset `index` of the line's content.
class LyricSrcTime_c
{
public:
    double time = 0;
    int index = -1;

    LyricSrcTime_c() = default;
    LyricSrcTime_c(double time, int index) : time(time), index(index) {}

    JsonNode_c toJson() const;
    // Throws JsonTypeError_c when "index" is not an integer.
    static LyricSrcTime_c fromJson(const JsonNode_c &map);

    bool operator==(const LyricSrcTime_c &o) const { return time == o.time && index == o.index; }
    bool operator!=(const LyricSrcTime_c &o) const { return !(*this == o); }
};
size_t qHash(const LyricSrcTime_c &t, size_t seed = 0);

// One line of a lyric.
class LyricSrcItemEntity_c
{
public:
    double time = 0;
    QString content;
    QList<LyricSrcTime_c> timelist;

    LyricSrcItemEntity_c() = default;
    explicit LyricSrcItemEntity_c(QString content, double time = 0, QList<LyricSrcTime_c> timelist = {})
        : time(time), content(std::move(content)), timelist(std::move(timelist))
    {
    }

    bool isUntimed() const { return time < 0; }

    // A word index made safe for cutting `content`: clamped to 0..length and moved back off the
    // second half of a surrogate pair, so a cut never splits a character.
    int safeWordIndex(int index) const;

    // {"time", "content"} and "timelist" only when the line has word stamps.
    JsonNode_c toJson() const;
    // Throws JsonTypeError_c when "content" is not a text or a stamp is not a map.
    static LyricSrcItemEntity_c fromJson(const JsonNode_c &map);

    bool operator==(const LyricSrcItemEntity_c &o) const
    {
        return time == o.time && content == o.content && timelist == o.timelist;
    }
};

// The tags of a lyric: keys compared without regard to case, kept in first-insertion order; a
// later write of an equal key replaces the value and keeps the key as first written.
class LyricInfoMap_c
{
public:
    using Entry = QPair<QString, JsonNode_c>;

    const JsonNode_c *find(const QString &key) const;
    bool contains(const QString &key) const { return find(key) != nullptr; }
    void insert(const QString &key, const JsonNode_c &value);
    bool remove(const QString &key);
    void clear();

    const QList<Entry> &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    bool operator==(const LyricInfoMap_c &o) const { return m_entries == o.m_entries; }

private:
    static QString fold(const QString &key) { return key.toLower(); }

    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index; // folded key -> position in m_entries
};

// A parsed lyric.
class LyricSrcEntity_c
{
public:
    LyricInfoMap_c info;
    QList<LyricSrcItemEntity_c> lrc;
    LyricTimeType_e timeType = LyricTimeType_e::Unknown;

    LyricSrcEntity_c() = default;
    explicit LyricSrcEntity_c(LyricTimeType_e timeType) : timeType(timeType) {}

    bool isNotEmpty() const { return !info.isEmpty() || !lrc.isEmpty(); }

    // The info value of a key (any case) when it is a text.
    std::optional<QString> getInfoItemWithString(const QString &key) const;
    std::optional<QString> info_ti() const;
    std::optional<QString> info_ar() const;
    // "title - artist", or the title alone; none without a title.
    std::optional<QString> info_title_Artist() const;

    const LyricSrcItemEntity_c *getLrcItemByIndex(qsizetype i) const;

    // Unknown; Verbatim as soon as a line has 2 or more word stamps; else Line when a line has a
    // time above 0.
    void updateTimeType();

    // The translation rule of the whole program: `line` translates `previous` when `previous` is
    // timed and `line` is untimed or at exactly the same time.
    static bool isTranslationOf(const LyricSrcItemEntity_c &line, const LyricSrcItemEntity_c &previous);
    // Line i is followed by its translation.
    bool isTranslate_original(qsizetype i) const;
    // Line i is a translation, given whether line i has a translation of its own (a line that has
    // one is never one).
    bool isTranslate(qsizetype i, bool hasOwnTranslation) const;
    // isTranslate(i, isTranslate_original(i)): the question the views ask.
    bool isTranslateLine(qsizetype i) const { return isTranslate(i, isTranslate_original(i)); }

    // Info entries (except "lrc") in their order, then "lrc", then "timeType" (an info entry of
    // that name keeps its place and takes the code).
    JsonNode_c toJson() const;
    // The compact JSON text of toJson; its UTF-8 MD5 is the lyric's source hash.
    QString toJsonStr() const;
    // Throws JsonTypeError_c on a value of the wrong type (see the readers of the line and stamp).
    static LyricSrcEntity_c fromJson(const JsonNode_c &map);
    // Never throws: none (and the reason in *error) when the text does not read.
    static std::optional<LyricSrcEntity_c> fromJsonStr(QStringView text, QString *error = nullptr);

    bool operator==(const LyricSrcEntity_c &o) const
    {
        return timeType == o.timeType && lrc == o.lrc && info == o.info;
    }
};
