/*
 * Validates the split threshold and builds a stream's headers from its layers.
 */
#include "playback/proxy/cache_config.h"

#include "playback/proxy/cache_errors.h"

using namespace Qt::StringLiterals;

void CacheConfig::setRangeRequestSplitThreshold(std::optional<qint64> bytes)
{
    if (bytes && *bytes < 0)
        throw CacheRangeError(u"RangeError (RangeRequestSplitThreshold): Must be positive: %1"_s.arg(*bytes));
    m_splitThreshold = bytes;
}

HttpHeaderMap StreamCacheConfig::combinedRequestHeaders() const
{
    // Merges into a copy, leaving the shared global headers unchanged. The order is the
    // precedence: the last layer merged wins.
    HttpHeaderMap h = m_global->requestHeaders;
    h.merge(m_local.requestHeaders);
    h.merge(m_sourceHeaders);
    return h;
}

HttpHeaderMap StreamCacheConfig::combinedResponseHeaders() const
{
    HttpHeaderMap h = m_global->responseHeaders;
    h.merge(m_local.responseHeaders);
    return h;
}
