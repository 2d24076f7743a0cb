#pragma once
// Per-song caches keyed by the audio source key (and found by content hash): media information,
// the lyric found in or beside a file, and the waveform.

#include "data/lyric_src_ref.h"
#include "data/my_entity_db_base.h"
#include "data/song_entity.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class SongInfoCacheEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    std::optional<qint64> size;
    std::optional<qint64> duration;
    std::optional<QString> hash1;
    std::optional<QString> hash2;
    QString audioSrc;
    QString audioSrcKey;

    static SongInfoCacheEntityDB fromCreate(const QString &audioSrc, const QString &audioSrcKey,
                                            const SongInfoEntity_c &info,
                                            std::optional<qint64> duration = {},
                                            std::optional<QString> md5 = {},
                                            std::optional<QString> sha1 = {},
                                            std::optional<qint64> size = {});
    void updateData(const QString &audioSrc, const QString &audioSrcKey, const SongInfoEntity_c &info,
                    std::optional<qint64> duration = {}, std::optional<QString> md5 = {},
                    std::optional<QString> sha1 = {}, std::optional<qint64> size = {});
    // The media information, decoded once; nothing when the payload is absent or bad.
    std::optional<SongInfoEntity_c> data() const;
    JsonNode_c toJson() const override;

    static QCoro::Task<QList<SongInfoCacheEntityDB>>
    findByAudioSrcKeyOrHash(QString key, std::optional<QString> md5, std::optional<QString> sha1);
    // For each key, the information of its first row that holds one, found by key alone: one
    // read for all of them, after the queued saves.
    static QCoro::Task<QList<std::optional<SongInfoEntity_c>>> firstDataOfAudioSrcKeys(QStringList keys);
    static QCoro::Task<int> deleteByAudioSrcKey(QString key);

    QList<SnvCell> columnValues() const override;
    void setColumnValues(const QList<SnvCell> &c) override;

private:
    mutable std::optional<std::optional<SongInfoEntity_c>> m_decoded;
};

class LyricCacheEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    qint64 size = -1;
    qint64 duration = -1;
    QString hash1;
    QString hash2;
    QString audioSrc;
    QString audioSrcKey;
    qint64 lyricSrcType = -1; // 1 Inner, 2 Out (the only codes written)
    QString lyricSrcHash;

    static LyricCacheEntityDB fromCreate(const QString &audioSrc, const QString &audioSrcKey,
                                         const LyricSrcEntityBase_c &lyric,
                                         std::optional<qint64> duration, std::optional<QString> md5,
                                         std::optional<QString> sha1, qint64 lyricSrcType,
                                         std::optional<qint64> size = {});
    void updateData(const QString &audioSrc, const QString &audioSrcKey,
                    const LyricSrcEntityBase_c &lyric, std::optional<qint64> duration,
                    std::optional<QString> md5, std::optional<QString> sha1, qint64 lyricSrcType,
                    std::optional<qint64> size = {});
    // The lyric, decoded once; null only when the payload is null (bad JSON gives an empty lyric).
    std::shared_ptr<LyricSrcEntityBase_c> data() const;
    // The kind code when it is one of 1..6, else nothing.
    std::optional<qint64> lyricSrcKind() const;
    JsonNode_c toJson() const override;

    static QCoro::Task<QList<LyricCacheEntityDB>>
    findByAudioSrcKeyOrHash(QString key, std::optional<QString> md5, std::optional<QString> sha1);
    static QCoro::Task<int> deleteByAudioSrcKey(QString key);

    QList<SnvCell> columnValues() const override;
    void setColumnValues(const QList<SnvCell> &c) override;

private:
    mutable std::optional<std::shared_ptr<LyricSrcEntityBase_c>> m_decoded;
};

class AudioWaveDBEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    qint64 size = -1;
    qint64 duration = -1;
    QString hash1;
    QString hash2;
    QString analyseInfo;
    QString audioSrc;
    QString audioSrcKey;

    // waveJson: the JSON of the waveform (height, width, column heights, highest point).
    static AudioWaveDBEntityDB fromCreate(const QString &audioSrc, const QString &audioSrcKey,
                                          const JsonNode_c &waveJson, qint64 duration,
                                          std::optional<QString> md5 = {},
                                          std::optional<QString> sha1 = {},
                                          std::optional<qint64> size = {});
    void updateData(const QString &audioSrc, const QString &audioSrcKey, const JsonNode_c &waveJson,
                    qint64 duration, std::optional<QString> md5 = {},
                    std::optional<QString> sha1 = {}, std::optional<qint64> size = {});
    // The waveform's JSON object, decoded once; nothing when absent or bad (logged).
    std::optional<JsonNode_c> data() const;
    JsonNode_c toJson() const override;

    static QCoro::Task<QList<AudioWaveDBEntityDB>>
    findByAudioSrcKeyOrHash(QString key, std::optional<QString> md5, std::optional<QString> sha1);

    QList<SnvCell> columnValues() const override;
    void setColumnValues(const QList<SnvCell> &c) override;

private:
    mutable std::optional<std::optional<JsonNode_c>> m_decoded;
};

// The lookup condition shared by the three caches: key, or hash1 = md5, or hash2 = sha1 (the
// hashes lower-cased, only when given).
struct SnvKeyOrHashQuery
{
    QString where;
    QList<SnvCell> binds;
    static SnvKeyOrHashQuery build(const QString &key, const std::optional<QString> &md5,
                                   const std::optional<QString> &sha1);
};
