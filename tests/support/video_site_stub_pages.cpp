// The video-site stub's answers for the video list and the account pages: a search over the added
// videos, and a new QR key for every code.
#include "support/video_site_stub.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace sonvia::test {

namespace {

StubResponse videoPagesOk(const QJsonValue &data)
{
    return StubResponse::json(QJsonDocument(QJsonObject{{u"code"_s, 0}, {u"message"_s, u"0"_s}, {u"data"_s, data}})
                                  .toJson(QJsonDocument::Compact));
}

// "m:ss" (or "h:mm:ss") as the search answer writes a length.
QString videoPagesDuration(qint64 seconds)
{
    // Minutes wrap at 60 and get a leading zero only behind an hour: 65 seconds give "1:05", 3725
    // give "1:02:05".
    const qint64 h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    const QString ss = u"%1"_s.arg(s, 2, 10, QLatin1Char('0'));
    return h > 0 ? u"%1:%2:%3"_s.arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(ss) : u"%1:%2"_s.arg(m).arg(ss);
}

} // namespace

// The ids are looked up when a search is answered, so the videos may be added later. An empty list
// brings the fixed result back.
void VideoSiteStub::setSearchVideos(const QStringList &bvids)
{
    QMutexLocker l(&m_mutex);
    m_searchVideos = bvids;
}

int VideoSiteStub::qrCodesGiven() const
{
    // The mutex is not recursive: calling this from routePages(), which runs with it held, would
    // deadlock.
    QMutexLocker l(&m_mutex);
    return m_qrCodes;
}

std::optional<StubResponse> VideoSiteStub::routePages(const StubRequest &r)
{
    const QString path = r.path;
    if (path == u"/x/web-interface/wbi/search/type"_s && !m_searchVideos.isEmpty()) {
        QJsonArray result;
        // Page text that is not a number converts to 0 and counts as the first page. Later pages
        // get an empty result, so a client that keeps paging sees the end.
        if (r.query(u"page"_s).toLongLong() <= 1) {
            for (int i = 0; i < m_searchVideos.size(); ++i) {
                // Ids that were never added are skipped, but the play count follows the place in
                // the list: with the second of three unknown, the others get 1000 and 1002.
                const auto it = m_videos.constFind(m_searchVideos[i]);
                if (it == m_videos.cend())
                    continue;
                qint64 seconds = 0;
                for (const VideoSitePage &p : it->pages)
                    seconds += p.seconds;
                result << QJsonObject{{u"bvid"_s, it->bvid}, {u"aid"_s, it->aid}, {u"title"_s, it->title},
                                      {u"author"_s, it->owner}, {u"pic"_s, it->pic}, {u"play"_s, 1000 + i},
                                      {u"duration"_s, videoPagesDuration(seconds)}, {u"pubdate"_s, 1700000000}};
            }
        }
        return videoPagesOk(QJsonObject{{u"result"_s, result}});
    }
    if (path == u"/x/passport-login/web/qrcode/generate"_s) {
        // Incremented first, so the codes start at "key-1" and the newest key's number equals
        // qrCodesGiven().
        const QString key = u"key-%1"_s.arg(++m_qrCodes);
        return videoPagesOk(QJsonObject{{u"url"_s, QString(u"https://passport.example/qr?k="_s + key)}, {u"qrcode_key"_s, key}});
    }
    return std::nullopt;
}

} // namespace sonvia::test
