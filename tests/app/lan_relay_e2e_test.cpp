// The real program's LAN relay asked by a peer (without the run's token) for a song the user
// plays from a link whose host name is one of this machine's names (the hosts file maps it to
// 127.0.0.1), dropped onto the window from a browser's drag: the relay judges the name by what it
// resolves to and fetches nothing for the peer, while the user's own playing of the link goes on.

#include "app_process.h"
#include "data/src_infos.h"
#include "player_steps.h"
#include "support/media_files.h"
#include "support/stub_http_server.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// A name of this machine other than "localhost" that the hosts file maps to a loopback address.
QString lanRelayLoopbackName()
{
    QFile hosts(u"/etc/hosts"_s);
    if (!hosts.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : hosts.readAll().split('\n')) {
        const QStringList words = QString::fromUtf8(line).section(u'#', 0, 0).simplified().split(u' ', Qt::SkipEmptyParts);
        QHostAddress a;
        if (words.size() < 2 || !a.setAddress(words[0]) || a.toIPv4Address() != 0x7F000001)
            continue;
        for (const QString &name : words.mid(1))
            if (!name.toLower().startsWith(u"localhost"_s) && !name.contains(u'.'))
                return name;
    }
    return {};
}

QString lanRelayPoll(UserHand &hand, const QString &command, const QString &prefix, const QRegularExpression &want,
                     int ms = 30000)
{
    return userAskUntil(hand, command, prefix, [&](const QString &line) { return want.match(line).hasMatch(); }, ms, 300);
}

struct LanRelayAnswer
{
    int status = 0;
    QByteArray body;
};

LanRelayAnswer lanRelayGet(const QUrl &url)
{
    QNetworkAccessManager nam;
    QNetworkReply *r = nam.get(QNetworkRequest(url));
    QSignalSpy done(r, &QNetworkReply::finished);
    EXPECT_TRUE(done.wait(30000)) << url.toString().toStdString();
    LanRelayAnswer a{r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->readAll()};
    r->deleteLater();
    return a;
}

class LanRelayEndToEnd : public UserAppTest
{
};

TEST_F(LanRelayEndToEnd, APeerIsNotRelayedToThisMachineThroughItsHostName)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString name = lanRelayLoopbackName();
    if (name.isEmpty())
        GTEST_SKIP() << "no name of this machine maps to 127.0.0.1 in /etc/hosts";
    appFirstRunDone(dir.path() + u"/home"_s);
    MediaSpec spec;
    spec.fileName = u"tune.mp3"_s;
    spec.seconds = 20;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    QFile f(song);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    StubHttpServer sink;
    sink.on(u"/web/inner.mp3"_s, [bytes](const StubRequest &r) { return serveBytes(r, bytes, "audio/mpeg"); });

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    // The user drops the link onto the window; it plays.
    QUrl link = sink.url(u"/web/inner.mp3"_s);
    link.setHost(name);
    ASSERT_TRUE(userStill(hand, u"主页"_s));
    const QRect window = userWindowRect(hand);
    ASSERT_TRUE(window.isValid());
    ASSERT_FALSE(hand.dropText(link.toString(), window.center()).isEmpty());
    const QString player = lanRelayPoll(hand, u"player"_s, u"player "_s, QRegularExpression(u"state=Play"_s));
    ASSERT_TRUE(player.contains(u"state=Play"_s) && player.contains(link.toString())) << player.toStdString();

    const QString lan = lanRelayPoll(hand, u"lan"_s, u"lan "_s, QRegularExpression(u"http=[1-9]"_s));
    const QRegularExpressionMatch port = QRegularExpression(u"http=(\\d+)"_s).match(lan);
    ASSERT_TRUE(port.hasMatch()) << lan.toStdString();

    // A peer asks for the song's source, as another device builds the address (no token).
    const MySrc_c src(link.toString(), std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::UrlLink));
    QUrl ask(u"http://127.0.0.1:%1/getSrc"_s.arg(port.captured(1)));
    ask.setQuery(u"isMediaSrc=true&crudeSrc=null&parsedSrc="_s + QString::fromLatin1(QUrl::toPercentEncoding(src.toString())),
                 QUrl::StrictMode);
    const LanRelayAnswer answer = lanRelayGet(ask);
    EXPECT_TRUE(answer.body.isEmpty()) << "relayed " << answer.body.size() << " bytes, status " << answer.status;

    // The user's own playing is not affected.
    EXPECT_TRUE(lanRelayPoll(hand, u"player"_s, u"player "_s, QRegularExpression(u"state=Play"_s)).contains(u"state=Play"_s));
}

} // namespace
