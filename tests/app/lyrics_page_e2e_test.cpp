// The real program, signed in against the maker's server stub that holds three lyrics of the user:
// the page "/lyrics" lists them in the user's order, and its list menu's search finds them by
// name and by artist in the search sheet.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_lyrics.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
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

const QString kLyricsPagePassword = u"hopper_1906"_s;

void lyricsPagePutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// First run done and the server at the stub.
void lyricsPagePrepare(const QString &home, const QString &prefix)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    lyricsPagePutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                             {u"host"_s, u"127.0.0.1"_s}};
    lyricsPagePutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    lyricsPagePutRow(1200010, u"true"_s);
    SnvDataBase::closeForTests();
}

// Sends `command` until its answer line (starting with `prefix`) matches `re`; the last line.
QString lyricsPagePoll(QProcess &app, const QString &command, const QString &prefix, const QRegularExpression &re, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write((command + u'\n').toUtf8());
        line = waitLine(app, prefix, 3000);
        if (re.match(line).hasMatch())
            return line;
        QThread::msleep(200);
    }
    return line;
}

MakerStubCreatedLyric lyricsPageRecord(qint64 id, const QString &name, const QString &artist, int timeType)
{
    MakerStubCreatedLyric c;
    c.lrcid = id;
    c.query = {{u"name"_s, name}, {u"artist"_s, artist}, {u"timeType"_s, QString::number(timeType)}};
    c.src = "{}";
    return c;
}

class LyricsPageEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        maker.addAccount({.uid = 21, .name = u"grace"_s, .email = u"grace@example.org"_s, .password = kLyricsPagePassword});
        lyrics.authorized = [this](const StubRequest &r) { return maker.signedInUid(r).has_value(); };
        // Oldest first, as the server lists them.
        lyrics.created = {lyricsPageRecord(501, u"晴天"_s, u"周某"_s, 2), lyricsPageRecord(502, u"夜曲"_s, QString(), 1),
                          lyricsPageRecord(503, u"Hello"_s, u"Adele"_s, 2)};
        lyrics.nextId = 504;
        installLyricRoutes(maker.http(), lyrics);
        lyricsPagePrepare(dir.path() + u"/home"_s, maker.prefix());

        const QString runtime = dir.path() + u"/run"_s;
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
        env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
        app.setProcessEnvironment(env);
        app.start(QString::fromUtf8(SONVIA_EXE), {});
        ASSERT_TRUE(app.waitForStarted(10000));
        ASSERT_FALSE(waitLine(app, u"ready "_s, 60000).isEmpty()) << app.readAllStandardError().toStdString();
    }
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
    }
    void signIn()
    {
        ASSERT_FALSE(lyricsPagePoll(app, u"user"_s, u"user "_s, QRegularExpression(u"^user login=0"_s)).isEmpty());
        app.write("user signin grace\n");
        app.write(kLyricsPagePassword.toUtf8() + '\n');
        ASSERT_FALSE(waitLine(app, u"user signin ok"_s, 20000).isEmpty()) << app.readAllStandardError().toStdString();
    }
    void openPage()
    {
        app.write("shell open /lyrics\n");
        ASSERT_EQ(waitLine(app, u"shell "_s, 5000), u"shell ok open /lyrics"_s);
        const QString route = lyricsPagePoll(app, u"route"_s, u"route "_s, QRegularExpression(u"^route /lyrics$"_s), 10000);
        ASSERT_EQ(route, u"route /lyrics"_s);
    }

    TempDataDir dir;
    MakerServerStub maker;
    MakerLyricsState lyrics;
    QProcess app;
};

TEST_F(LyricsPageEndToEnd, ThePageListsTheUsersLyricsAndItsSearchFindsThem)
{
    signIn();
    openPage();
    const QString listed = lyricsPagePoll(app, u"lyrics"_s, u"lyrics "_s, QRegularExpression(u"^lyrics page=1 shimmer=0 .*count=3 "_s));
    EXPECT_EQ(listed, u"lyrics page=1 shimmer=0 edit=1 count=3 names=Hello,夜曲,晴天"_s);
    EXPECT_GE(maker.http().requestCount(u"/api/lyric/get/create/info"_s), 1);

    // By name, and by artist with another case; a keyword that matches nothing finds nothing.
    struct Case
    {
        QString keyword;
        QString answer;
    };
    const QList<Case> cases{{u"晴"_s, u"lyrics-search count=1 names=晴天"_s},
                            {u"adele"_s, u"lyrics-search count=1 names=Hello"_s},
                            {u"无此歌"_s, u"lyrics-search count=0 names="_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword.toStdString());
        app.write((u"lyrics search "_s + c.keyword + u'\n').toUtf8());
        EXPECT_EQ(waitLine(app, u"lyrics-search "_s, 15000), c.answer) << app.readAllStandardError().toStdString();
    }
}

TEST_F(LyricsPageEndToEnd, SignedOutThePageShowsNoLyricsAndAsksNothing)
{
    openPage();
    const QString listed = lyricsPagePoll(app, u"lyrics"_s, u"lyrics "_s, QRegularExpression(u"^lyrics page=1 shimmer=0 "_s));
    EXPECT_EQ(listed, u"lyrics page=1 shimmer=0 edit=0 count=0 names="_s);
    EXPECT_EQ(maker.http().requestCount(u"/api/lyric/get/create"_s), 0);
}

} // namespace
