#pragma once
// The assistant catalogue as the maker's server keeps it: its models and, under each model, the
// songs published for it. A catalogue song plays a video-site video as its audio: one Orvexzq
// source whose raw text is the text form of the inner Bili source (raw text: the video id).

#include "core/json_node.h"
#include "core/media_src/my_src.h"
#include "data/song_entity.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

class OrvexAISong_c
{
public:
    qint64 lsid = -1;
    qint64 lmid = -1;
    qint64 uid = -1;
    qint64 state = -1;
    qint64 duration_type = -1;
    QString name;
    QString artist;
    QString album;
    std::optional<MySrcImage_c> icon;
    std::optional<MySrcImage_c> icon_96;
    std::optional<qint64> duration = 0; // ms
    QString depict;
    std::optional<QList<MySrc_c>> audio = QList<MySrc_c>(); // infos are SongAudioSrcInfo_c
    std::optional<MySrc_c> lyric;                           // info is SongAppendLyricInfo_c
    qint64 created_time = 0;
    qint64 lasted_time = 0;

    // A song of the publishing form: uid of the publisher, state and duration_type 200, no
    // duration, audio or lyric.
    static OrvexAISong_c createNew(qint64 uid);

    // Missing keys take their defaults; a key of the wrong JSON type throws JsonTypeError_c. A
    // broken "audio" text keeps the sources read before the fault (logged).
    static OrvexAISong_c fromJson(const JsonNode_c &obj);
    // The sixteen keys in their order; icons and lyric as text forms or null, "duration" in whole
    // milliseconds or null, "audio" as the JSON text of audioToJson().
    JsonNode_c toJson() const;
    // The text forms of the audio sources, in order.
    QStringList audioToJson() const;
    QString audioToJsonText() const;

    // The app's song: sid = lsid, the first audio source marked with the song id (appInfo1).
    SongEntity_c toSong();

    // The outer Orvexzq source over the video `bvid` (taken as given) for a song named `name`.
    static MySrc_c buildAudioSrc(const QString &bvid, const QString &name, std::optional<qint64> durationMs);
    // The video id inside the first audio source, or empty.
    QString videoId() const;
};

class OrvexAIModel_c
{
public:
    explicit OrvexAIModel_c(qint64 lmid = -1, QString name = QString(), QString depict = QString(),
                            QString own = QString(), std::optional<MySrcImage_c> icon = std::nullopt,
                            std::optional<MySrcImage_c> icon_96 = std::nullopt);

    qint64 lmid = -1;
    QString name;
    QString depict;
    QString own;
    std::optional<MySrcImage_c> icon;
    std::optional<MySrcImage_c> icon_96;
    JsonNode_c appendInfo = JsonNode_c::object(); // always an object
    // Filled by the catalogue page: the converted songs and the songs as read, in the same order.
    std::optional<QList<SongEntity_c>> songList;
    std::optional<QList<OrvexAISong_c>> aiSongList;

    // Missing keys take their defaults; "uid" and "state" must be integers when present (not
    // kept); a bad "appendInfo" leaves the empty map.
    static OrvexAIModel_c fromJson(const JsonNode_c &obj);

    // The banner image ("viewImg") and its caption ("viewText") of appendInfo.
    std::optional<MySrcImage_c> viewImg() const;
    std::optional<QString> viewText() const;
    // The image shown for the model: icon_96, else icon.
    std::optional<MySrcImage_c> listIcon() const { return icon_96 ? icon_96 : icon; }
};

Q_DECLARE_METATYPE(OrvexAIModel_c)
Q_DECLARE_METATYPE(OrvexAISong_c)
