#pragma once
// A loopback stand-in for the video site's web API: the main page's anonymous cookies, device ids,
// web ticket, the nav answer with the key picture addresses, the account, video information, page
// lists, play URLs (DASH or whole-file answers, with the stream files served from the stub), audio
// URLs, favourites, signed search, the QR login and the play reports. Every answer is
// {"code": 0, "data": ...} unless a test says otherwise, or the site's checks refuse the request
// (video_site_stub_checks.cpp): the account needs the SESSDATA login cookie (-101); the search
// needs the anonymous cookies (HTTP 412) and a valid wts/w_rid signature (-403); likes, clicks
// and heartbeats need the login cookie, a csrf form field equal to its bili_jct cookie (-111)
// and, for clicks and heartbeats, the signature.
//
//   VideoSiteStub site;
//   site.addVideo({.bvid = u"BV1xx411c7mQ"_s, .title = u"Song"_s, .pages = {{1, 501, u"P1"_s, 6}}});
//   site.setStream(501, dashAudioBytes);
//   BiliHosts_c::setStubOriginForTest(site.origin());

#include "support/stub_http_server.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace sonvia::test {

struct VideoSitePage
{
    qint64 page = 1;
    qint64 cid = 0;
    QString part;
    qint64 seconds = 0;
};

struct VideoSiteVideo
{
    QString bvid;
    qint64 aid = 0;
    QString title;
    QString owner;
    QString pic;
    QList<VideoSitePage> pages;
};

// How /x/player/playurl answers.
enum class VideoSitePlayMode { Dash, Durl };

class VideoSiteStub
{
public:
    VideoSiteStub();
    ~VideoSiteStub();
    VideoSiteStub(const VideoSiteStub &) = delete;
    VideoSiteStub &operator=(const VideoSiteStub &) = delete;

    StubHttpServer &http() { return m_http; }
    // "http://127.0.0.1:<port>"
    QString origin() const;

    void addVideo(const VideoSiteVideo &video);
    // The bytes of a part's audio stream, served at /stream/<cid>.m4a (ranges honoured).
    void setStream(qint64 cid, const QByteArray &bytes);
    void setPlayMode(VideoSitePlayMode mode);
    // The "frameRate" text of the DASH video stream.
    void setFrameRate(const QString &text);
    // The "deadline" query value of the stream addresses (seconds since the epoch).
    void setDeadline(qint64 deadline);
    // Audio tracks: AU number -> stream bytes, served at /audio-stream/<sid>.m4a.
    void addAudioTrack(qint64 sid, const QByteArray &bytes, qint64 timeoutSeconds);
    // Favourites: a folder with `count` items (titles "fav <n>").
    void addFavFolder(qint64 id, qint64 count);
    // The account answer of /x/member/web/account.
    void setAccount(qint64 mid, const QString &uname);
    // The next answer of `path` (once): this HTTP status with an empty body.
    void failNext(const QString &path, int status);
    // Every answer of `path`: this HTTP status (0: back to normal).
    void failAlways(const QString &path, int status);
    // Cookies the main page sets: with an Expires attribute `expiresInSeconds` from now (0: none).
    void setMainCookieLifetime(qint64 expiresInSeconds);
    // The poll answer's code and the cookies it sets.
    void setQrPoll(const QJsonValue &code, const QList<QByteArray> &setCookies);

    // ---- the answers the video list and the account pages need (video_site_stub_pages.cpp)
    // The search answers these added videos, in this order, instead of its one fixed result.
    void setSearchVideos(const QStringList &bvids);
    // How many requests of `path` (like, click, heartbeat) passed the site's checks.
    int accepted(const QString &path) const;
    // The mixing key the signature uses (from imgKey and subKey).
    static QString mixinKey();
    // How many QR codes were handed out (each with a new key "key-<n>").
    int qrCodesGiven() const;

    // The img and sub key file names the nav answer gives (32 characters each).
    static QString imgKey();
    static QString subKey();

private:
    StubResponse route(const StubRequest &r);
    // The answers of video_site_stub_pages.cpp (called with the mutex held); none: route() answers.
    std::optional<StubResponse> routePages(const StubRequest &r);
    // The site's refusal of a request that fails its checks (called with the mutex held).
    std::optional<StubResponse> refuseUnchecked(const StubRequest &r);
    static QString cookieOf(const StubRequest &r, const QString &name);
    static bool signedQueryOk(const StubRequest &r);

    mutable QMutex m_mutex;
    QMap<QString, VideoSiteVideo> m_videos;
    QMap<qint64, QByteArray> m_streams;
    QMap<qint64, QPair<QByteArray, qint64>> m_tracks;
    QMap<qint64, qint64> m_folders;
    VideoSitePlayMode m_mode = VideoSitePlayMode::Dash;
    qint64 m_deadline = 0;
    QString m_frameRate = QStringLiteral("29.97");
    qint64 m_mid = 7788;
    QString m_uname = QStringLiteral("uploader-fan");
    QMap<QString, int> m_failNext;
    QMap<QString, int> m_failAlways;
    qint64 m_cookieLifetime = 3600;
    QJsonValue m_qrCode = 0;
    QList<QByteArray> m_qrCookies;
    QStringList m_searchVideos;
    QMap<QString, int> m_accepted;
    int m_qrCodes = 0;
    StubHttpServer m_http; // last: its handlers read the members above
};

} // namespace sonvia::test
