// The one-shot loopback redirect that stands for an address on ffprobe's command line.
#include "playback/probe_redirect.h"
#include "support/run_task.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gtest/gtest.h>
#include <qcoro/qcoronetworkreply.h>

using namespace Qt::StringLiterals;

namespace {

// Holds copies of the values, because the reply they come from is destroyed when the coroutine
// ends. A connection that fails has no status attribute, so toInt() turns the invalid variant into
// 0.
struct RedirectAnswer
{
    int status = 0;
    QByteArray location;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// Takes the url by value so that the coroutine frame owns it across the co_await. The manager is a
// bare pointer and must outlive the task.
QCoro::Task<RedirectAnswer> redirectGet(QNetworkAccessManager *nam, QString url)
{
    QNetworkRequest req{QUrl(url)};
    // Qt follows safe redirects by default; with the manual policy the 302 and its Location header
    // come back as they were sent.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(nam->get(req));
    co_await qCoro(reply.get()).waitForFinished();
    co_return RedirectAnswer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                             reply->rawHeader("Location"), reply->error()};
}

TEST(ProbeRedirect, AnswersItsOwnPathOnceWithTheRealAddress)
{
    const QUrl target(u"https://media.example/dir/song%20one.mp3?sign=TOKEN&t=1"_s);
    auto redirect = SnvProbeRedirect_c::start(target);
    ASSERT_TRUE(redirect);
    const QString url = redirect->url();
    EXPECT_TRUE(url.startsWith(u"http://127.0.0.1:"_s)) << url.toStdString();
    EXPECT_TRUE(url.endsWith(u"/song%20one.mp3"_s)) << url.toStdString();
    EXPECT_FALSE(url.contains(u"TOKEN"_s));
    EXPECT_FALSE(url.contains(u"media.example"_s));

    QNetworkAccessManager nam;
    // Another path on the same port learns nothing.
    const QString port = QString::number(QUrl(url).port());
    // The wrong path is asked first: a 404 must not use up the single answer, or the right request
    // below would fail.
    RedirectAnswer a = sonvia::test::runTask(redirectGet(&nam, u"http://127.0.0.1:"_s + port + u"/x/song%20one.mp3"_s));
    EXPECT_EQ(a.status, 404);
    EXPECT_TRUE(a.location.isEmpty());
    EXPECT_FALSE(redirect->used());

    a = sonvia::test::runTask(redirectGet(&nam, url));
    EXPECT_EQ(a.status, 302);
    EXPECT_EQ(a.location, target.toEncoded());
    EXPECT_TRUE(redirect->used());

    // Served once: the port no longer listens.
    a = sonvia::test::runTask(redirectGet(&nam, url));
    // A refused connection gives status 0, which already differs from 302, so the error check is
    // what shows that the request failed.
    EXPECT_NE(a.status, 302);
    EXPECT_NE(a.error, QNetworkReply::NoError);
}

TEST(ProbeRedirect, OnlyWebAddresses)
{
    EXPECT_FALSE(SnvProbeRedirect_c::start(QUrl(u"file:///etc/passwd"_s)));
    EXPECT_FALSE(SnvProbeRedirect_c::start(QUrl(u"ftp://h/a.mp3"_s)));
    EXPECT_FALSE(SnvProbeRedirect_c::start(QUrl()));
    // An http address with a query is accepted, as is the https one above; file, ftp and empty
    // addresses give no redirect.
    EXPECT_TRUE(SnvProbeRedirect_c::start(QUrl(u"http://h/a.mp3?k=v"_s)));
}

} // namespace
