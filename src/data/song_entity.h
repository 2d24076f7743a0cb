#pragma once
// The song record, its tags, the audio source key and the list helpers on songs.

#include "core/media_src/my_src.h"
#include "core/opt_int64.h"
#include "data/script_ref.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class SongInfoEntity_c
{
public:
    QString name;
    QString artist;
    std::optional<QString> album;
    OptInt64_c track;
    OptInt64_c duration;     // ms
    OptInt64_c created_time; // s
    OptInt64_c lasted_time;  // s
    OptInt64_c append_time;  // s

    // Throws JsonTypeError_c on a wrongly typed value.
    static SongInfoEntity_c fromJson(const JsonNode_c &obj);
    // Nothing for no text, an empty text or bad JSON (logged).
    static std::optional<SongInfoEntity_c> fromJsonStr(const std::optional<QString> &text);
    JsonNode_c toJson() const;
    QString toString() const { return toJson().toJsonText(); }
    SongInfoEntity_c copyWith(std::optional<QString> name = {}, std::optional<QString> artist = {},
                              std::optional<QString> album = {}, std::optional<qint64> track = {},
                              std::optional<qint64> duration = {}) const;

    // A time of 10^10 or more is taken as milliseconds and turned into seconds.
    static std::optional<qint64> tryToUnixTime(std::optional<qint64> t);
};

class SongEntity_c
{
public:
    SongEntity_c();
    SongEntity_c(QString name, QString artist, QList<MySrc_c> audio = {}, qint64 sid = -1);

    qint64 sid = -1;
    SongInfoEntity_c info;
    QString name;
    QString artist;
    MySrcImage_c icon;
    std::shared_ptr<MySrcImage_c> tempIcon; // run time only; shared by copies
    std::optional<MySrcImage_c> icon_96;
    QList<MySrc_c> audio; // infos are SongAudioSrcInfo_c
    QList<MySrc_c> video; // infos are SongVideoSrcInfo_c
    MySrc_c lyric;        // info is SongAppendLyricInfo_c
    std::shared_ptr<ScriptEntityBase_c> script;
    // Identity of the song object: C++ copies keep it (they stand for the same song object),
    // copyWith and the readers make a new one.
    quint64 objectId = nextObjectId();
    static quint64 nextObjectId();

    // Throws JsonTypeError_c on a wrongly typed value.
    static SongEntity_c fromJson(const JsonNode_c &obj);
    // Nothing (logged) when the text does not decode to a song.
    static std::optional<SongEntity_c> fromJsonStr(const QString &text);
    static std::optional<QList<SongEntity_c>> listFromJson(const JsonNode_c &value);
    static std::optional<QList<SongEntity_c>> listFromJsonStr(const JsonNode_c &value);
    static std::optional<QList<SongEntity_c>> listFromJsonStr(const QString &text);
    static std::optional<QList<SongEntity_c>> listAutoFromJson(const JsonNode_c &value);
    static JsonNode_c listToJson(const QList<SongEntity_c> &songs);

    JsonNode_c toJson() const;
    QString toJsonStr() const { return toJson().toJsonText(); }
    QString audioToJson() const;
    QString videoToJson() const;
    SongEntity_c copyWith(std::optional<qint64> sid = {}) const;
    // Whether this is a copy of the same song that neither side has changed since (its texts and
    // source lists still share storage, the rest is equal): a cheap test, false when unsure.
    bool sharesValueWith(const SongEntity_c &o) const;

    std::optional<MySrcImage_c> tryGetTempIcon() const;
    std::optional<MySrcImage_c> tryGetIcon_96() const;
    bool isNetLyriczq() const;
    bool isAudioSrcEmpty() const;
    bool isVideoSrcEmpty() const;
    bool isSrcEmpty() const { return isAudioSrcEmpty() && isVideoSrcEmpty(); }
    const MySrc_c *firstAudio() const { return audio.isEmpty() ? nullptr : &audio.first(); }

    // A random sid from 0 to 2^31 - 1 that is not taken, the crude one when it is free.
    static qint64 randSid(const std::function<bool(qint64)> &taken, std::optional<qint64> crudeSid = {});
    // The same against the sids of a list, or a set of the sids taken.
    static qint64 randSid(const QList<SongEntity_c> &list, std::optional<qint64> crudeSid = {});
    static qint64 randSid(const QSet<qint64> &taken, std::optional<qint64> crudeSid = {});
    // The key of a source: MD5 hex of the low bytes of its key text (a stored format).
    static QString audioSrcToKey(const MySrc_c &src);
    static QString audioSrcKeyText(const MySrc_c &src);
    static std::optional<QString> tryAudioSrcToKey(const MySrc_c *src);
    static bool contrastAudioSrc(const MySrc_c *a, const MySrc_c *b);
    static QString formatArtists(const QStringList &names);
    static bool canDonwloadSrc(std::optional<MySrcType_e> type);
    static std::optional<MySrcImage_c> tryGetAudioImageSrc(const SongEntity_c *song);
    static QList<SongEntity_c> sortByTrackId(const QList<SongEntity_c> &songs);

private:
    // A song being decoded: its empty cover and lyric share one info each with every other such
    // song (a library holds many); copies own theirs as always.
    struct Decoding
    {
    };
    explicit SongEntity_c(Decoding);
};
// No member points into the object itself: a growing list of songs moves its storage with realloc
// instead of moving each song.
Q_DECLARE_TYPEINFO(SongEntity_c, Q_RELOCATABLE_TYPE);

class SongInfoNetArg_c
{
public:
    QString src_hash;
    std::optional<QString> hash_md5;
    std::optional<QString> hash_sha1;
    std::optional<QString> filename;
    std::optional<qint64> size;

    static std::optional<SongInfoNetArg_c> fromAudioSrc(const MySrc_c *src);
    JsonNode_c toJson() const;
};
