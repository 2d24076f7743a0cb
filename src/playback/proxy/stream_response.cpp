/*
 * Builds the answer to one proxy request in one of three forms, each with its own body source. A
 * finished cache file is read directly, a partly filled one is read up to a position and then
 * continued from the running download, and an uncached range gets a download of its own.
 * fromCacheStream() falls back to fromFile() when the file already covers the request. Range ends
 * are exclusive throughout, and a missing end means up to the end of the source.
 */
#include "playback/proxy/stream_response.h"

using namespace Qt::StringLiterals;

QString responseSourceName(ResponseSource source)
{
    switch (source) {
    case ResponseSource::cacheStream:
        return u"ResponseSource.cacheStream"_s;
    case ResponseSource::download:
        return u"ResponseSource.download"_s;
    case ResponseSource::cacheFile:
        break;
    }
    return u"ResponseSource.cacheFile"_s;
}

std::optional<qint64> StreamResponse::contentLength() const
{
    // An open range ends at the source's length: start 200 of 1000 bytes gives 800, while 100 to
    // 500 gives 400. With neither end known the length is unknown, not zero.
    const auto end = range.end ? range.end : sourceLength;
    if (!end)
        return std::nullopt;
    return *end - range.start;
}

QString StreamResponse::toString() const
{
    const auto length = contentLength();
    return u"StreamResponse{range: %1, source: %2 contentLength: %3, sourceLength: %4}"_s.arg(range.toString(),
        responseSourceName(source), length ? QString::number(*length) : u"null"_s,
        sourceLength ? QString::number(*sourceLength) : u"null"_s);
}

std::shared_ptr<StreamResponse> StreamResponse::fromFile(const IntRange &range, const QString &file,
                                                         std::optional<qint64> sourceLength)
{
    auto r = std::make_shared<StreamResponse>();
    r->range = range;
    r->source = ResponseSource::cacheFile;
    r->sourceLength = sourceLength;
    r->body = makeChunkSource<FileChunkSource>(file, range.start, range.end);
    const auto end = range.end ? range.end : sourceLength;
    // filledTo becomes 0 when neither the range's end nor the source length is known. The null
    // live pointer tells that no download adds to this file.
    r->inFile = InFile{file, end.value_or(0), nullptr};
    return r;
}

std::shared_ptr<StreamResponse> StreamResponse::fromCacheStream(const IntRange &range, const QString &partialFile,
                                                                LiveBroadcast *live, qint64 position,
                                                                std::optional<qint64> sourceLength, const QUrl &sourceUrl)
{
    const auto target = range.end ? range.end : sourceLength;
    // The file already holds everything asked for, so no live subscription is needed.
    if (target && position >= *target)
        return fromFile(range, partialFile, sourceLength);
    std::optional<qint64> limit;
    // A limit is set only when the range stops short of the source. With position 300, end 500 and
    // length 1000 the live part gives 200 bytes; with end 1000 it runs unlimited to the download's
    // end.
    if (range.end && (!sourceLength || *range.end < *sourceLength))
        limit = *range.end - position;
    auto r = std::make_shared<StreamResponse>();
    r->range = range;
    r->source = ResponseSource::cacheStream;
    r->sourceLength = sourceLength;
    auto filePart = makeChunkSource<FileChunkSource>(partialFile, range.start, position);
    r->body = makeChunkSource<CombinedCacheStream>(filePart, partialFile, position, live, limit, sourceUrl);
    r->inFile = InFile{partialFile, position, live};
    return r;
}

std::shared_ptr<StreamResponse> StreamResponse::fromDownload(const QUrl &sourceUrl, const IntRange &range,
                                                             std::optional<qint64> sourceLength,
                                                             std::shared_ptr<StreamCacheConfig> config)
{
    auto r = std::make_shared<StreamResponse>();
    r->range = range;
    r->source = ResponseSource::download;
    r->sourceLength = sourceLength;
    r->body = makeChunkSource<LiveDownloadStream>(sourceUrl, range, std::move(config));
    return r;
}

void StreamResponse::cancel()
{
    if (source == ResponseSource::cacheStream && body)
        body->cancel();
}
