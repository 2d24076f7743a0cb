#pragma once
// Content hashes of local files (one row per normalised path), to find a local copy of a source.

#include "data/my_entity_db_base.h"

#include <qcoro/qcorotask.h>

#include <optional>

class SongHashEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    QString hash1; // MD5, lower-case hex
    QString hash2; // SHA-1, lower-case hex
    qint64 size = -1;
    qint64 duration = -1;
    QString path; // separators collapsed to single "/"
    QString icon; // text form of the song's cover

    static SongHashEntityDB fromCreate(std::optional<qint64> duration, std::optional<QString> md5,
                                       std::optional<QString> sha1, const QString &icon,
                                       const QString &path, std::optional<qint64> size);
    void updateData(std::optional<qint64> duration, std::optional<QString> md5,
                    std::optional<QString> sha1, const QString &icon, const QString &path,
                    std::optional<qint64> size);
    // Rows whose hash1 is the MD5 or whose hash2 is the SHA-1 (empty hashes never match).
    static QCoro::Task<QList<SongHashEntityDB>> findByHash(std::optional<QString> md5,
                                                           std::optional<QString> sha1);
    static QList<SongHashEntityDB> findByHashSync(const std::optional<QString> &md5,
                                                  const std::optional<QString> &sha1);
    JsonNode_c toJson() const override;

    QList<SnvCell> columnValues() const override;
    void setColumnValues(const QList<SnvCell> &c) override;
};
