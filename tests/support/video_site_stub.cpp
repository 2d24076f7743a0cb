/*
 * Serves a video site's JSON and media paths through one catch-all handler, from data the test has
 * put in. The setters fill the maps under a mutex that route() holds for a whole request, so an
 * answer never mixes old and new data. A request first meets the forced failures, then
 * refuseUnchecked(), then routePages(), and last the table of paths in route(). Stream addresses
 * in the answers lead back to this same server, so a client can go from a lookup to the bytes.
 */
#include "support/video_site_stub.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace sonvia::test {

namespace {

// Wraps the data in the success envelope, whose code is 0. Most lookups that fail below use the
// same HTTP status 200 with a non-zero code, so a client has to read the code.
StubResponse videoStubOk(const QJsonValue &data)
{
    return StubResponse::json(QJsonDocument(QJsonObject{{u"code"_s, 0}, {u"message"_s, u"0"_s}, {u"data"_s, data}})
                                  .toJson(QJsonDocument::Compact));
}

// Converts to UTC first, because GMT is fixed text in the format. The C locale keeps day and month
// names English on any machine, as HTTP dates need: 1700000000 gives "Tue, 14 Nov 2023 22:13:20
// GMT".
QString videoStubHttpDate(const QDateTime &t)
{
    return QLocale::c().toString(t.toTimeZone(QTimeZone::utc()), u"ddd, dd MMM yyyy hh:mm:ss 'GMT'"_s);
}

} // namespace

VideoSiteStub::VideoSiteStub()
{
    // No path is registered on its own, so every request reaches route(), on the HTTP stub's
    // thread.
    m_http.otherwise([this](const StubRequest &r) { return route(r); });
}

VideoSiteStub::~VideoSiteStub() = default;

// Uses the port the system gave, so answers built from it are good for this instance only.
QString VideoSiteStub::origin() const
{
    return u"http://127.0.0.1:%1"_s.arg(m_http.port());
}

// route() gives this out as the base name of a .png address, in both the ticket and the nav
// answers, and not as a field of its own.
QString VideoSiteStub::imgKey() { return u"7cd084941338484aae1ad9425b84077c"_s; }
QString VideoSiteStub::subKey() { return u"4932caff0ff746eab6f01bf08b70ac45"_s; }

// Keyed by bvid, so adding the same one again replaces the video and all its pages.
void VideoSiteStub::addVideo(const VideoSiteVideo &video)
{
    QMutexLocker l(&m_mutex);
    m_videos.insert(video.bvid, video);
}

// Served under /stream/ with the cid as file name. For a cid without bytes, playurl still names an
// address, and that address answers 404.
void VideoSiteStub::setStream(qint64 cid, const QByteArray &bytes)
{
    QMutexLocker l(&m_mutex);
    m_streams.insert(cid, bytes);
}

void VideoSiteStub::setPlayMode(VideoSitePlayMode mode)
{
    QMutexLocker l(&m_mutex);
    m_mode = mode;
}

void VideoSiteStub::setFrameRate(const QString &text)
{
    QMutexLocker l(&m_mutex);
    m_frameRate = text;
}

// Written into the stream address when playurl is answered, so addresses handed out earlier keep
// the old value.
void VideoSiteStub::setDeadline(qint64 deadline)
{
    QMutexLocker l(&m_mutex);
    m_deadline = deadline;
}

void VideoSiteStub::addAudioTrack(qint64 sid, const QByteArray &bytes, qint64 timeoutSeconds)
{
    QMutexLocker l(&m_mutex);
    m_tracks.insert(sid, {bytes, timeoutSeconds});
}

void VideoSiteStub::addFavFolder(qint64 id, qint64 count)
{
    QMutexLocker l(&m_mutex);
    m_folders.insert(id, count);
}

void VideoSiteStub::setAccount(qint64 mid, const QString &uname)
{
    QMutexLocker l(&m_mutex);
    m_mid = mid;
    m_uname = uname;
}

// Holds for one request. A second call for the same path before that request replaces the first
// status; the two don't queue.
void VideoSiteStub::failNext(const QString &path, int status)
{
    QMutexLocker l(&m_mutex);
    m_failNext.insert(path, status);
}

// Status 0 lifts the failure again.
void VideoSiteStub::failAlways(const QString &path, int status)
{
    QMutexLocker l(&m_mutex);
    if (status == 0)
        m_failAlways.remove(path);
    else
        m_failAlways.insert(path, status);
}

// With zero or less, the cookies of the main page carry no Expires and so last for the session.
void VideoSiteStub::setMainCookieLifetime(qint64 expiresInSeconds)
{
    QMutexLocker l(&m_mutex);
    m_cookieLifetime = expiresInSeconds;
}

// The cookies are sent with each poll answer, whatever the code says.
void VideoSiteStub::setQrPoll(const QJsonValue &code, const QList<QByteArray> &setCookies)
{
    QMutexLocker l(&m_mutex);
    m_qrCode = code;
    m_qrCookies = setCookies;
}

// Holds the mutex to the end, so a setter called meanwhile waits, and the map iterators and
// references used below stay valid.
StubResponse VideoSiteStub::route(const StubRequest &r)
{
    QMutexLocker l(&m_mutex);
    const QString path = r.path;
    // Checked before the lasting failures: with both set for a path, the first request gets this
    // status and later ones the lasting one. The status is copied before erase() makes the
    // iterator invalid.
    if (const auto it = m_failNext.find(path); it != m_failNext.end()) {
        const int status = *it;
        m_failNext.erase(it);
        return StubResponse::text("", status);
    }
    if (const auto it = m_failAlways.find(path); it != m_failAlways.end())
        return StubResponse::text("", *it);
    // A filled optional is the final answer and an empty one lets the request pass on. The forced
    // failures come earlier, so they also hit a request that would be refused here.
    if (std::optional<StubResponse> refused = refuseUnchecked(r))
        return *refused;
    if (std::optional<StubResponse> pages = routePages(r))
        return *pages;

    if (path == u"/"_s) {
        StubResponse resp = StubResponse::text("<html></html>");
        QByteArray attrs = "; path=/; domain=127.0.0.1";
        if (m_cookieLifetime > 0)
            attrs += "; Expires="
                     + videoStubHttpDate(QDateTime::currentDateTimeUtc().addSecs(m_cookieLifetime)).toLatin1();
        resp.headers << qMakePair(QByteArray("Set-Cookie"), "b_nut=100" + attrs)
                     << qMakePair(QByteArray("Set-Cookie"), "_uuid=site-uuid" + attrs);
        return resp;
    }
    if (path == u"/x/frontend/finger/spi"_s)
        return videoStubOk(QJsonObject{{u"b_3"_s, u"b3-device"_s}, {u"b_4"_s, u"b4-device"_s}});
    // Hands out the same two key addresses as the nav answer below, under other field names.
    if (path == u"/bapis/bilibili.api.ticket.v1.Ticket/GenWebTicket"_s) {
        const QString base = origin();
        return videoStubOk(QJsonObject{
            {u"ticket"_s, u"ticket-abc"_s},
            {u"nav"_s, QJsonObject{{u"img"_s, QString(base + u"/bfs/wbi/"_s + imgKey() + u".png"_s)},
                                   {u"sub"_s, QString(base + u"/bfs/wbi/"_s + subKey() + u".png"_s)}}}});
    }
    if (path == u"/x/web-interface/nav"_s) {
        const QString base = origin();
        return videoStubOk(QJsonObject{{u"isLogin"_s, false},
                                       {u"wbi_img"_s, QJsonObject{{u"img_url"_s, QString(base + u"/bfs/wbi/"_s + imgKey() + u".png"_s)},
                                                                  {u"sub_url"_s, QString(base + u"/bfs/wbi/"_s + subKey() + u".png"_s)}}}});
    }
    if (path == u"/x/member/web/account"_s)
        return videoStubOk(QJsonObject{{u"mid"_s, m_mid}, {u"uname"_s, m_uname}, {u"userid"_s, u"u1"_s},
                                       {u"sign"_s, u""_s}, {u"rank"_s, u"正式会员"_s}});
    if (path == u"/x/web-interface/view"_s) {
        const auto it = m_videos.constFind(r.query(u"bvid"_s));
        // An unknown video is an HTTP 200 with code -404 in the body, not an HTTP 404.
        if (it == m_videos.cend())
            return StubResponse::json(R"({"code":-404,"message":"啥都木有"})");
        QJsonArray pages;
        for (const VideoSitePage &p : it->pages)
            pages << QJsonObject{{u"cid"_s, p.cid}, {u"page"_s, p.page}, {u"part"_s, p.part}, {u"duration"_s, p.seconds},
                                 {u"first_frame"_s, QString(origin() + u"/frame/"_s + QString::number(p.cid) + u".jpg"_s)}};
        return videoStubOk(QJsonObject{{u"bvid"_s, it->bvid}, {u"aid"_s, it->aid}, {u"title"_s, it->title},
                                       {u"pic"_s, it->pic}, {u"owner"_s, QJsonObject{{u"name"_s, it->owner}}},
                                       {u"pubdate"_s, 1700000000}, {u"pages"_s, pages}});
    }
    if (path == u"/x/player/pagelist"_s) {
        const auto it = m_videos.constFind(r.query(u"bvid"_s));
        if (it == m_videos.cend())
            return StubResponse::json(R"({"code":-404,"message":"啥都木有","data":null})");
        QJsonArray pages;
        for (const VideoSitePage &p : it->pages)
            pages << QJsonObject{{u"cid"_s, p.cid}, {u"page"_s, p.page}, {u"part"_s, p.part}, {u"duration"_s, p.seconds}};
        return videoStubOk(pages);
    }
    if (path == u"/x/player/playurl"_s) {
        const qint64 cid = r.query(u"cid"_s).toLongLong();
        // Searches all videos, since the request needs no bvid. The length stays 0 for an unknown
        // cid, which is answered like the others; if two pages share a cid, the last one found
        // counts.
        qint64 seconds = 0;
        for (const VideoSiteVideo &v : std::as_const(m_videos))
            for (const VideoSitePage &p : v.pages)
                if (p.cid == cid)
                    seconds = p.seconds;
        const QString url = origin() + u"/stream/"_s + QString::number(cid) + u".m4a?deadline="_s
                            + QString::number(m_deadline) + u"&token=stream-secret"_s;
        // This mode offers one plain file with its size, 0 when no bytes were set. The timelength
        // is in milliseconds: a page of 60 seconds gives 60000.
        if (m_mode == VideoSitePlayMode::Durl) {
            const qint64 size = m_streams.value(cid).size();
            return videoStubOk(QJsonObject{{u"timelength"_s, seconds * 1000},
                                           {u"durl"_s, QJsonArray{QJsonObject{{u"url"_s, url}, {u"size"_s, size}}}}});
        }
        // Three audio streams (the answer's order: highest first), the playable one last.
        QJsonArray audio;
        // The added q parameter makes the addresses differ, but the stream branch goes by the path
        // alone, so all three lead to the same bytes.
        audio << QJsonObject{{u"id"_s, 30280}, {u"baseUrl"_s, url}, {u"bandwidth"_s, 128000}}
              << QJsonObject{{u"id"_s, 30232}, {u"baseUrl"_s, QString(url + u"&q=2"_s)}, {u"bandwidth"_s, 64000}}
              << QJsonObject{{u"id"_s, 30216}, {u"baseUrl"_s, QString(url + u"&q=3"_s)}, {u"bandwidth"_s, 32000}};
        QJsonArray video;
        video << QJsonObject{{u"baseUrl"_s, QString(origin() + u"/video/"_s + QString::number(cid) + u".m4s"_s)},
                             {u"bandwidth"_s, 900000}, {u"height"_s, 720}, {u"width"_s, 1280}, {u"frameRate"_s, m_frameRate}};
        return videoStubOk(QJsonObject{{u"timelength"_s, seconds * 1000},
                                       {u"dash"_s, QJsonObject{{u"duration"_s, seconds}, {u"audio"_s, audio}, {u"video"_s, video}}}});
    }
    if (path.startsWith(u"/stream/"_s)) {
        // Drops the 8 characters of "/stream/" and cuts at the first dot, so "/stream/42.m4a"
        // gives 42. A name that isn't a number gives 0.
        const qint64 cid = path.mid(8).section(u'.', 0, 0).toLongLong();
        const auto it = m_streams.constFind(cid);
        if (it == m_streams.cend())
            return StubResponse::text("", 404);
        // Goes through serveBytes(), so a client can seek with range requests.
        return serveBytes(r, *it, "audio/mp4");
    }
    if (path == u"/audio/music-service-c/web/url"_s) {
        const qint64 sid = r.query(u"sid"_s).toLongLong();
        const auto it = m_tracks.constFind(sid);
        if (it == m_tracks.cend())
            return StubResponse::json(R"({"code":72000000,"msg":"no track","data":null})");
        return videoStubOk(QJsonObject{
            {u"sid"_s, sid},
            {u"timeout"_s, it->second},
            {u"size"_s, qint64(it->first.size())},
            {u"cdns"_s, QJsonArray{QString(origin() + u"/audio-stream/"_s + QString::number(sid) + u".m4a"_s)}}});
    }
    if (path.startsWith(u"/audio-stream/"_s)) {
        // The prefix "/audio-stream/" has 14 characters; the rest is read as in the stream branch.
        const qint64 sid = path.mid(14).section(u'.', 0, 0).toLongLong();
        const auto it = m_tracks.constFind(sid);
        return it == m_tracks.cend() ? StubResponse::text("", 404) : serveBytes(r, it->first, "audio/mp4");
    }
    if (path == u"/x/v3/fav/folder/info"_s) {
        const qint64 id = r.query(u"media_id"_s).toLongLong();
        if (!m_folders.contains(id))
            return StubResponse::json(R"({"code":-404,"message":"no folder"})");
        return videoStubOk(QJsonObject{{u"id"_s, id}, {u"media_count"_s, m_folders.value(id)},
                                       {u"title"_s, u"收藏"_s}, {u"intro"_s, u"intro"_s}});
    }
    if (path == u"/x/v3/fav/resource/list"_s) {
        const qint64 id = r.query(u"media_id"_s).toLongLong();
        const qint64 pn = r.query(u"pn"_s).toLongLong();
        const qint64 ps = r.query(u"ps"_s).toLongLong();
        // An unknown folder counts as empty here and gives an empty list, whereas the folder info
        // above answers with an error code.
        const qint64 count = m_folders.value(id);
        QJsonArray medias;
        // Pages count from 1: with 25 entries, pn=2 and ps=20 give i from 20 to 24. Titles count
        // from 1 and ids from 0, so the first of these is "fav 21" with "BV1fav000020".
        for (qint64 i = (pn - 1) * ps; i < qMin(count, pn * ps); ++i)
            medias << QJsonObject{{u"title"_s, u"fav %1"_s.arg(i + 1)}, {u"bvid"_s, u"BV1fav%1"_s.arg(i, 6, 10, QLatin1Char('0'))},
                                  {u"attr"_s, 0}, {u"duration"_s, 60}, {u"cover"_s, QString(origin() + u"/c.jpg"_s)},
                                  {u"page"_s, 1}, {u"upper"_s, QJsonObject{{u"name"_s, u"up"_s}}}};
        return videoStubOk(QJsonObject{{u"medias"_s, medias}});
    }
    if (path == u"/x/v3/fav/folder/created/list-all"_s) {
        QJsonArray list;
        for (auto it = m_folders.cbegin(); it != m_folders.cend(); ++it)
            list << QJsonObject{{u"id"_s, it.key()}, {u"media_count"_s, it.value()}, {u"title"_s, u"folder"_s}};
        // The count is two more than the list holds: three folders give 5. The list's own length
        // is the number of folders set.
        return videoStubOk(QJsonObject{{u"count"_s, list.size() + 2}, {u"list"_s, list}});
    }
    if (path == u"/x/web-interface/wbi/search/type"_s) {
        QJsonArray result;
        // The same result comes for any search words. Its fields need work before display: the
        // title has highlight tags and an entity (as plain text "abc&d"), the picture address has
        // no scheme, and the duration is clock text, here 3723 seconds.
        result << QJsonObject{{u"bvid"_s, u"BV1xx411c7mQ"_s}, {u"aid"_s, 1},
                              {u"title"_s, u"<em class=\"keyword\">abc</em>&amp;d"_s}, {u"author"_s, u"A&amp;B"_s},
                              {u"pic"_s, u"//i0.example/p.jpg"_s}, {u"play"_s, 12}, {u"duration"_s, u"1:02:03"_s},
                              {u"pubdate"_s, 1700000000}};
        return videoStubOk(QJsonObject{{u"result"_s, result}});
    }
    if (path == u"/x/passport-login/web/qrcode/generate"_s)
        return videoStubOk(QJsonObject{{u"url"_s, u"https://passport.example/qr?k=key-1"_s}, {u"qrcode_key"_s, u"key-1"_s}});
    if (path == u"/x/passport-login/web/qrcode/poll"_s) {
        // The login state is the code inside data; the envelope's own code stays 0 even while the
        // login is pending. The refresh token is there in every state.
        StubResponse resp = videoStubOk(QJsonObject{{u"code"_s, m_qrCode}, {u"refresh_token"_s, u"refresh-1"_s}});
        for (const QByteArray &c : std::as_const(m_qrCookies))
            resp.headers << qMakePair(QByteArray("Set-Cookie"), c);
        return resp;
    }
    // Accepted without recording anything in this class; the answer has no data member.
    if (path == u"/x/web-interface/archive/like"_s || path == u"/x/click-interface/click/web/h5"_s
        || path == u"/x/click-interface/web/heartbeat"_s)
        return StubResponse::json(R"({"code":0,"message":"0"})");
    // Reached by a path that no branch above knows.
    return StubResponse::text("", 404);
}

} // namespace sonvia::test
