// The real program with a signed-in user on the maker's server stub and the video site on a
// loopback stub: a search lists a video of three parts, a tap plays part 1 and opens the part
// picker, picking P2 plays it through the player (libmpv, null audio output); the settings page
// binds the video-site account by QR code, and after a restart the account is still bound.
#include "app_process.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "plugins/plugin_item.h"
#include "support/maker_server_stub.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"
#include "support/video_site_stub.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kBiliPagesPassword = u"lovelace_1815"_s;
const QString kBiliPagesBvid = u"BV1tri41bbbb"_s;

// The home past the first run, the maker's server at `prefix`, the video-site plugin installed.
void biliPagesPrepare(const QString &home, const QString &prefix)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                             {u"host"_s, u"127.0.0.1"_s}};
    SnvDataBase::setSingleSync(SnvSingleValue(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))), 1200007);
    std::shared_ptr<MyPluginItem_c> bili = PluginCatalogue_c::baseInit(1);
    bili->isInstalled = true;
    QCoro::waitFor(SnvDataBase::plugins->set(PluginEntityDB::fromCreate(bili->toJson(), 1)));
    SnvDataBase::closeForTests();
}

// Sends `command` until its answer line (starting with `prefix`) matches `re`; the last line.
QString biliPagesPoll(QProcess &app, const QString &command, const QString &prefix, const QRegularExpression &re, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write((command + u'\n').toUtf8());
        line = waitLine(app, prefix, 5000);
        if (re.match(line).hasMatch())
            return line;
        QThread::msleep(300);
    }
    return line;
}

bool biliPagesStart(QProcess &app, const QString &dir, const QString &origin)
{
    const bool wasTesting = qEnvironmentVariableIsSet("SONVIA_TESTING");
    qputenv("SONVIA_TESTING", "1");
    qputenv("SONVIA_BILI_STUB_ORIGIN", origin.toUtf8());
    const bool started = appStart(app, dir);
    qunsetenv("SONVIA_BILI_STUB_ORIGIN");
    if (!wasTesting)
        qunsetenv("SONVIA_TESTING");
    return started;
}

void biliPagesSignIn(QProcess &app)
{
    const QRegularExpression out(u"^user login=0"_s);
    ASSERT_TRUE(out.match(biliPagesPoll(app, u"user"_s, u"user "_s, out)).hasMatch());
    app.write("user signin ada\n");
    app.write(kBiliPagesPassword.toUtf8() + '\n');
    ASSERT_EQ(waitLine(app, u"user signin "_s, 20000), u"user signin ok"_s) << app.readAllStandardError().toStdString();
}

} // namespace

TEST(BiliPagesEndToEnd, PicksAPartThatPlaysAndBindsTheAccountAcrossARestart)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    TempDataDir dir;
    // The parts' audio: AAC in fragmented MP4, as the site's DASH streams are.
    const QString stream = makeMedia(dir.path() + u"/media"_s,
                                     {.fileName = u"part.m4a"_s, .seconds = 20, .frequency = 550,
                                      .extraArgs = {u"-c:a"_s, u"aac"_s, u"-b:a"_s, u"96k"_s, u"-movflags"_s,
                                                    u"frag_keyframe+empty_moov+default_base_moof"_s}});
    ASSERT_FALSE(stream.isEmpty());
    QFile f(stream);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    VideoSiteStub site;
    site.addVideo({.bvid = kBiliPagesBvid, .aid = 12, .title = u"三首合集"_s, .owner = u"up-three"_s, .pic = QString(),
                   .pages = {{1, 201, u"第一首"_s, 20}, {2, 202, u"第二首"_s, 20}, {3, 203, u"第三首"_s, 20}}});
    for (qint64 cid : {201, 202, 203})
        site.setStream(cid, bytes);
    site.setDeadline(QDateTime::currentSecsSinceEpoch() + 3600);
    site.setSearchVideos({kBiliPagesBvid});
    site.setAccount(7788, u"听歌的人"_s);
    site.setQrPoll(86101, {});

    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kBiliPagesPassword});
    const QString home = dir.path() + u"/home"_s;
    biliPagesPrepare(home, maker.prefix());

    {
        QProcess app;
        ASSERT_TRUE(biliPagesStart(app, dir.path(), site.origin())) << app.readAllStandardError().toStdString();
        biliPagesSignIn(app);

        // The search lists the video; a tap plays part 1 and opens the picker with its three parts.
        app.write("search open bili\n");
        ASSERT_EQ(waitLine(app, u"search opened"_s, 10000), u"search opened"_s);
        const QRegularExpression biliShown(u"^search page=1 type=bili "_s);
        ASSERT_TRUE(biliShown.match(biliPagesPoll(app, u"search state"_s, u"search "_s, biliShown)).hasMatch());
        app.write(u"search type 合集\n"_s.toUtf8());
        ASSERT_EQ(waitLine(app, u"search typed"_s, 10000), u"search typed"_s);
        const QRegularExpression listed(u"^bilipages list rows=1 "_s);
        const QString list = biliPagesPoll(app, u"bilipages list"_s, u"bilipages list"_s, listed);
        ASSERT_TRUE(listed.match(list).hasMatch()) << list.toStdString() << app.readAllStandardError().toStdString();
        app.write("bilipages tap 0\n");
        ASSERT_EQ(waitLine(app, u"bilipages tapped"_s, 10000), u"bilipages tapped 0"_s);
        const QRegularExpression pickerOpen(u"^bilipages picker rows=3 playing=1$"_s);
        const QString picker = biliPagesPoll(app, u"bilipages picker"_s, u"bilipages picker"_s, pickerOpen);
        ASSERT_TRUE(pickerOpen.match(picker).hasMatch()) << picker.toStdString() << app.readAllStandardError().toStdString();

        // Picking P2 plays the second part.
        app.write("bilipages pick 1\n");
        ASSERT_EQ(waitLine(app, u"bilipages picked"_s, 10000), u"bilipages picked 1"_s);
        const QRegularExpression marked(u"^bilipages picker rows=3 playing=2$"_s);
        EXPECT_TRUE(marked.match(biliPagesPoll(app, u"bilipages picker"_s, u"bilipages picker"_s, marked)).hasMatch());
        const QRegularExpression playing(u"^player state=Play pos=[1-9]\\d* src=.*%1"_s.arg(kBiliPagesBvid));
        const QString line = biliPagesPoll(app, u"player"_s, u"player "_s, playing, 40000);
        EXPECT_TRUE(playing.match(line).hasMatch()) << line.toStdString();
        bool askedPartTwo = false;
        for (const StubRequest &r : site.http().requests())
            askedPartTwo = askedPartTwo || (r.path == u"/x/player/playurl"_s && r.query(u"cid"_s) == u"202"_s);
        EXPECT_TRUE(askedPartTwo);

        // The settings page binds the account by QR code: the login is kept on the account.
        app.write("shell open /plugins/bilibiliSetting\n");
        const QRegularExpression unbound(u"^bilipages setting token=0 account=-$"_s);
        const QString before = biliPagesPoll(app, u"bilipages setting"_s, u"bilipages setting"_s, unbound);
        ASSERT_TRUE(unbound.match(before).hasMatch()) << before.toStdString();
        app.write("bilipages bind\n");
        ASSERT_EQ(waitLine(app, u"bilipages bind"_s, 10000), u"bilipages bind ok"_s);
        const QRegularExpression shown(u"^bilipages qr state=WaitScan code=1$"_s);
        ASSERT_TRUE(shown.match(biliPagesPoll(app, u"bilipages qr"_s, u"bilipages qr"_s, shown)).hasMatch());
        site.setQrPoll(0, {"SESSDATA=sess-e2e-secret; Path=/; Expires=Wed, 01 Jan 2031 00:00:00 GMT", "bili_jct=csrf-e2e-secret; Path=/"});
        const QRegularExpression bound(u"^bilipages setting token=1 account=听歌的人$"_s);
        const QString after = biliPagesPoll(app, u"bilipages setting"_s, u"bilipages setting"_s, bound, 40000);
        ASSERT_TRUE(bound.match(after).hasMatch()) << after.toStdString() << app.readAllStandardError().toStdString();
        EXPECT_TRUE(maker.record(12).value(u"token_bili"_s).toString().contains(u"refresh-1"_s));
        const QRegularExpression closed(u"^bilipages qr state=none "_s);
        EXPECT_TRUE(closed.match(biliPagesPoll(app, u"bilipages qr"_s, u"bilipages qr"_s, closed)).hasMatch());

        // The login cookies never reach the program's output.
        const QString err = QString::fromUtf8(app.readAllStandardError());
        EXPECT_FALSE(err.contains(u"sess-e2e-secret"_s));
        EXPECT_FALSE(err.contains(u"csrf-e2e-secret"_s));
        appQuit(app);
    }

    // After a restart (and signing in again) the account is still bound.
    {
        QProcess app;
        ASSERT_TRUE(biliPagesStart(app, dir.path(), site.origin())) << app.readAllStandardError().toStdString();
        biliPagesSignIn(app);
        app.write("shell open /plugins/bilibiliSetting\n");
        const QRegularExpression bound(u"^bilipages setting token=1 account=听歌的人$"_s);
        const QString line = biliPagesPoll(app, u"bilipages setting"_s, u"bilipages setting"_s, bound);
        EXPECT_TRUE(bound.match(line).hasMatch()) << line.toStdString();
        appQuit(app);
    }
}
