// The real program signed in to the maker's server stub as the administrator: the assistant
// catalogue shows the stub's models and songs, a model published through the publishing page
// reaches the stub, and the server administration menu opens; a plain user gets no menu.
#include "app_process.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_orvex.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kAdminE2ePassword = u"admin_pass_1"_s;
const QString kAdminE2eUserPassword = u"lovelace_1815"_s;

void adminE2ePutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// Sends `command` until its answer line (starting with `prefix`) matches `re`; the last line.
QString adminE2ePoll(QProcess &app, const QString &command, const QString &prefix, const QRegularExpression &re, int ms = 30000)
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

QJsonObject adminE2eSong(qint64 lsid, qint64 lmid, const QString &name)
{
    const QString inner = u"{\"type\":\"bili\",\"fileName\":\"%1\",\"appInfo1\":\"1\"}BV1e2e%2"_s.arg(name).arg(lsid);
    const QString outer = u"{\"type\":\"Orvexzq\",\"fileName\":\"%1\"}"_s.arg(name) + inner;
    return QJsonObject{{u"lsid"_s, lsid}, {u"lmid"_s, lmid}, {u"name"_s, name}, {u"artist"_s, u"Orvex"_s},
                       {u"duration"_s, 180000}, {u"audio"_s, QString::fromUtf8(QJsonDocument(QJsonArray{outer}).toJson(QJsonDocument::Compact))}};
}

void adminE2eSignIn(QProcess &app, const QString &name, const QString &password)
{
    app.write(u"user signin %1\n"_s.arg(name).toUtf8());
    app.write(password.toUtf8() + '\n');
    ASSERT_FALSE(waitLine(app, u"user signin ok"_s, 20000).isEmpty()) << app.readAllStandardError().toStdString();
}

} // namespace

TEST(AdminEndToEnd, TheAdministratorBrowsesAndPublishesTheCatalogueAndOpensTheMenu)
{
    TempDataDir dir;
    MakerOrvexState catalogue;
    MakerServerStub maker;
    maker.addAccount({.uid = 1000000, .name = u"admin"_s, .email = u"admin@example.org"_s, .password = kAdminE2ePassword});
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kAdminE2eUserPassword});
    catalogue.uidOf = [&maker](const StubRequest &r) { return maker.signedInUid(r); };
    catalogue.models = QJsonArray{QJsonObject{{u"lmid"_s, 7}, {u"name"_s, u"晴"_s}, {u"appendInfo"_s, u"{\"viewText\":\"春\"}"_s}},
                                  QJsonObject{{u"lmid"_s, 3}, {u"name"_s, u"雨"_s}}};
    catalogue.songs[7] = QJsonArray{adminE2eSong(70, 7, u"夜曲"_s), adminE2eSong(71, 7, u"晴天"_s)};
    installOrvexRoutes(maker.http(), catalogue);

    const QString home = dir.path() + u"/home"_s;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    adminE2ePutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
                             {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
    adminE2ePutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();

    // The program keeps its tokens in memory, away from any keyring of the machine.
    const bool wasTesting = qEnvironmentVariableIsSet("SONVIA_TESTING");
    qputenv("SONVIA_TESTING", "1");
    QProcess app;
    const bool started = appStart(app, dir.path());
    if (!wasTesting)
        qunsetenv("SONVIA_TESTING");
    ASSERT_TRUE(started) << app.readAllStandardError().toStdString();
    ASSERT_FALSE(adminE2ePoll(app, u"user"_s, u"user "_s, QRegularExpression(u"^user login=0"_s)).isEmpty());
    adminE2eSignIn(app, u"admin"_s, kAdminE2ePassword);
    EXPECT_TRUE(adminE2ePoll(app, u"user"_s, u"user "_s, QRegularExpression(u"^user login=1 uid=1000000 "_s))
                    .startsWith(u"user login=1 uid=1000000 "_s));

    // The catalogue: the stub's models, the first one chosen with its songs.
    app.write("orvex page\n");
    EXPECT_EQ(waitLine(app, u"orvex-page "_s, 10000), u"orvex-page opened"_s);
    const QString list = adminE2ePoll(app, u"orvex list"_s, u"orvex-list "_s, QRegularExpression(u"^orvex-list models="_s));
    EXPECT_EQ(list, u"orvex-list models=2 names=晴,雨 current=0 songs=2 songNames=夜曲,晴天"_s) << app.readAllStandardError().toStdString();

    // A model published through the publishing page and its confirmation reaches the stub.
    app.write(u"orvex addmodel 雪\n"_s.toUtf8());
    EXPECT_EQ(waitLine(app, u"orvex-add "_s, 30000), u"orvex-add ok"_s) << app.readAllStandardError().toStdString();
    {
        QMutexLocker l(&catalogue.mutex);
        ASSERT_EQ(catalogue.models.size(), 3);
        EXPECT_EQ(catalogue.models.last().toObject().value(u"name"_s).toString(), u"雪"_s);
        EXPECT_EQ(catalogue.models.last().toObject().value(u"appendInfo"_s).toString(), uR"({"viewImg":null,"viewText":"雪"})"_s);
    }
    // The catalogue opened again shows it.
    app.write("orvex page\n");
    EXPECT_EQ(waitLine(app, u"orvex-page "_s, 10000), u"orvex-page opened"_s);
    EXPECT_EQ(adminE2ePoll(app, u"orvex list"_s, u"orvex-list "_s, QRegularExpression(u"^orvex-list models=3 "_s)),
              u"orvex-list models=3 names=晴,雨,雪 current=0 songs=2 songNames=夜曲,晴天"_s);

    // The administration menu.
    app.write("admin menu\n");
    EXPECT_EQ(waitLine(app, u"admin-menu "_s, 15000), u"admin-menu rows=4 titles=App版本发布,OrvexAI模型发布,OrvexAI歌曲发布,客户端下载"_s);

    // A plain user gets no menu.
    app.write("user signout\n");
    ASSERT_FALSE(waitLine(app, u"user signout done"_s, 20000).isEmpty());
    adminE2eSignIn(app, u"ada"_s, kAdminE2eUserPassword);
    app.write("admin menu\n");
    EXPECT_EQ(waitLine(app, u"admin-menu "_s, 15000), u"admin-menu denied"_s);

    appQuit(app);
}
