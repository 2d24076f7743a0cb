#pragma once
// The answer to one proxy request: the range answered, where its bytes come from and the body.

#include "playback/proxy/byte_range.h"
#include "playback/proxy/chunk_source.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class LiveBroadcast;
class StreamCacheConfig;

enum class ResponseSource { cacheFile, cacheStream, download };

class StreamResponse
{
public:
    IntRange range;
    ResponseSource source = ResponseSource::cacheFile;
    std::shared_ptr<ChunkSource> body;
    std::optional<qint64> sourceLength;
    // Where a cacheFile or cacheStream body lies: the file holds the bytes before `filledTo`,
    // and a running download's live data adds the rest (none for a complete range).
    struct InFile
    {
        QString path;
        qint64 filledTo = 0;
        QPointer<LiveBroadcast> live;
    };
    std::optional<InFile> inFile;

    std::optional<qint64> contentLength() const;
    QString toString() const;

    static std::shared_ptr<StreamResponse> fromFile(const IntRange &range, const QString &file,
                                                    std::optional<qint64> sourceLength);
    static std::shared_ptr<StreamResponse> fromCacheStream(const IntRange &range, const QString &partialFile,
                                                           LiveBroadcast *live, qint64 position,
                                                           std::optional<qint64> sourceLength, const QUrl &sourceUrl);
    static std::shared_ptr<StreamResponse> fromDownload(const QUrl &sourceUrl, const IntRange &range,
                                                        std::optional<qint64> sourceLength,
                                                        std::shared_ptr<StreamCacheConfig> config);
    // Releases a cacheStream body's live subscription; other bodies have not started.
    void cancel();
};

QString responseSourceName(ResponseSource source); // ResponseSource.<name>
