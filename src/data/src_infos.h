#pragma once
// The info classes of song, lyric and WebDAV sources.

#include "core/containers.h"
#include "core/media_src/my_src.h"
#include "core/opt_int64.h"
#include "data/audio_quality.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

struct SnvResolvedSrc;
class SnvWebdavClientView_i;

class SongAudioSrcInfo_c : public MySrcInfo_c
{
public:
    explicit SongAudioSrcInfo_c(MySrcType_e type = MySrcType_e::Undefined) : MySrcInfo_c(type) {}

    // First: it fills the room the base leaves after its type.
    MyAudioQuality_e quality = MyAudioQuality_e::Undefined;
    OptInt64_c size;     // bytes
    OptInt64_c duration; // ms
    std::optional<QString> appInfo1;
    std::optional<QString> fileName;
    std::optional<QString> hash_md5;
    std::optional<QString> hash_sha1;

    JsonNode_c toJson() const override;
    bool oFromJson(const JsonNode_c &obj) override;
    size_t hashCode() const override;
    std::shared_ptr<MySrcInfo_c> copyWith() const override { return copyWithT(); }
    std::shared_ptr<SongAudioSrcInfo_c> copyWithT(std::optional<std::optional<QString>> appInfo1 = {},
                                                  std::optional<MySrcType_e> type = {}) const;

    bool hasHash() const;

    // A new empty audio source (type and quality Undefined) read from a text form.
    static MySrc_c fromString(const QString &text);
    static MySrc_c create(const QString &src, MySrcType_e type);
    static QList<MySrc_c> copySrcList(const QList<MySrc_c> &list);
    static std::optional<QString> tryGetFileName(const MySrc_c *src);
    // The audio source held in the raw text of a nested (Orvexzq) source.
    static std::optional<MySrc_c> orvexzq_extend_biliSrc(const MySrc_c *src);

    // Address, request headers and caching stream of a source (src_resolve.h).
    static QCoro::Task<SnvResolvedSrc> parsedAudioSrc2PathAndHeaders(std::optional<MySrc_c> cacheSrc,
                                                                     MySrc_c src, bool needFilePath,
                                                                     bool enableBili = false,
                                                                     bool toCacheStream = true);
    static QCoro::Task<std::optional<MySrc_c>> tryParseContentUrl(MySrc_c src);
};

class SongVideoSrcInfo_c : public MySrcInfo_c
{
public:
    explicit SongVideoSrcInfo_c(MySrcType_e type = MySrcType_e::Undefined) : MySrcInfo_c(type) {}

    std::optional<qint64> size;
    std::optional<qint64> duration;
    std::optional<double> bitrate;
    std::optional<double> height;
    std::optional<double> width;
    std::optional<double> fps;
    std::optional<QString> appInfo1;

    JsonNode_c toJson() const override;
    bool oFromJson(const JsonNode_c &obj) override;
    size_t hashCode() const override;
    std::shared_ptr<MySrcInfo_c> copyWith() const override;

    static MySrc_c fromString(const QString &text);
    static QList<MySrc_c> copySrcList(const QList<MySrc_c> &list);
};

class SongAppendLyricInfo_c : public MySrcInfo_c
{
public:
    explicit SongAppendLyricInfo_c(MySrcType_e type = MySrcType_e::Undefined) : MySrcInfo_c(type) {}

    std::optional<double> offset;

    JsonNode_c toJson() const override;
    bool oFromJson(const JsonNode_c &obj) override;
    size_t hashCode() const override;
    std::shared_ptr<MySrcInfo_c> copyWith() const override;

    static MySrc_c fromString(const QString &text);
    static MySrc_c copySrcItem(const MySrc_c &src);
};

class LyricSrcInfo_c : public MySrcInfo_c
{
public:
    explicit LyricSrcInfo_c(MySrcType_e type = MySrcType_e::Undefined) : MySrcInfo_c(type) {}

    std::optional<QString> src_position;

    JsonNode_c toJson() const override;
    bool oFromJson(const JsonNode_c &obj) override;
    size_t hashCode() const override;
    std::shared_ptr<MySrcInfo_c> copyWith() const override;
    QString toString() const { return toJson().toJsonText(); }
};

class WebdavSrcInfo_c : public MySrcInfo_c
{
public:
    explicit WebdavSrcInfo_c(MySrcType_e type = MySrcType_e::Undefined) : MySrcInfo_c(type) {}

    QString path;

    JsonNode_c toJson() const override;
    bool oFromJson(const JsonNode_c &obj) override;
    size_t hashCode() const override;
    std::shared_ptr<MySrcInfo_c> copyWith() const override;

    // Reads a raw text as a WebDAV file source (empty path, type Undefined to start with).
    static MySrc_c fromString(const QString &text);
    // The file source of a connection: {"type":"myid","path":...}<connection id>.
    static MySrc_c create(const QString &path, qint64 connectionId);

    // The client of the file source's connection, and the file's URL with its request headers.
    static QCoro::Task<std::shared_ptr<SnvWebdavClientView_i>> getClient(MySrc_c fileSrc);
    static QCoro::Task<QPair<std::optional<QString>, std::optional<Httpzq_Header>>> getHeaders(MySrc_c fileSrc);
};

class WebdavAppInfo_c : public MySrcInfo_c
{
public:
    explicit WebdavAppInfo_c(MySrcType_e type = MySrcType_e::Undefined) : MySrcInfo_c(type) {}

    std::shared_ptr<MySrcInfo_c> copyWith() const override;
    static MySrc_c fromString(const QString &text);
};
