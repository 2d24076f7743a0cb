// The real program on a fresh home, as a new user meets it: no request leaves the machine, no
// network failure is told, and the documents and help pages it names open with their text.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class FirstStartEndToEnd : public UserAppTest
{
protected:
    // The program's own record of the network: every lookup and every packet outside loopback
    // it tried (the network shim's log, private to this program).
    QString guardLog() const { return dir.path() + u"/network-guard.log"_s; }
    bool start(const QStringList &env = {})
    {
        return appStartOn(app, dir.path(), display, {}, QStringList{u"SONVIA_NETWORK_GUARD_LOG="_s + guardLog()} + env);
    }
    QString guardLines() const
    {
        QFile f(guardLog());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// A text shown within `ms` that tells of a network or server failure, empty when none.
QString failureShown(UserHand &hand, int ms)
{
    const QStringList words{u"网络"_s, u"失败"_s, u"超时"_s, u"错误"_s, u"异常"_s, u"请求"_s, u"not found"_s};
    QElapsedTimer t;
    t.start();
    do {
        const QString shown = hand.texts();
        for (const QString &w : words) {
            if (shown.contains(w))
                return shown;
        }
        QThread::msleep(250);
    } while (t.elapsed() < ms);
    return {};
}

TEST_F(FirstStartEndToEnd, AFreshHomeSendsNothingAndTellsNoFailure)
{
    ASSERT_TRUE(start()) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(hand.staysShown(u"同意并进入"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"同意并进入"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"同意并进入"_s)) << hand.texts().toStdString();
    // The start's checks run once the stores have loaded: the greeting page shows by then.
    ASSERT_TRUE(hand.staysShown(u"开始使用"_s)) << hand.texts().toStdString();
    EXPECT_EQ(failureShown(hand, 6000), QString());
    EXPECT_EQ(guardLines(), QString());
    ASSERT_TRUE(userClick(hand, u"开始使用"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.staysShown(u"歌单"_s)) << hand.texts().toStdString();
    // The sign-in page says no server is set, and opens the server setting.
    ASSERT_TRUE(userClick(hand, u"登录"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.staysShown(u"• 未设置服务器，点击前往设置"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"• 未设置服务器，点击前往设置"_s)) << hand.texts().toStdString();
    EXPECT_EQ(userRoute(hand, u"/setting/hideSetting/serverNetworkSetting"_s),
              u"route /setting/hideSetting/serverNetworkSetting"_s);
    EXPECT_TRUE(hand.staysShown(u"不使用服务器（默认）"_s)) << hand.texts().toStdString();
    EXPECT_EQ(guardLines(), QString());
}

// The welcome dialog's two links open their documents over it, in the display language.
TEST_F(FirstStartEndToEnd, TheWelcomeLinksOpenTheDocuments)
{
    struct Case
    {
        QString language; // the saved display language; empty: the system's
        QString agreementLine, privacyLine;
    };
    const QList<Case> cases{
        {QString(), u"欢迎使用 Sonvia。使用本程序即表示您同意以下条款。"_s,
         u"本政策说明 Sonvia 在您的电脑上保存什么、向哪里发送什么。"_s},
        {u"en_US"_s, u"Welcome to Sonvia. By using the program you agree to the terms below."_s,
         u"This policy says what Sonvia keeps on your computer and what it sends where."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        if (app.state() != QProcess::NotRunning)
            appQuit(app);
        QDir(dir.path() + u"/home"_s).removeRecursively();
        QDir().mkpath(dir.path() + u"/home"_s);
        if (!c.language.isEmpty()) {
            SnvDataBase::initDataBaseSync(dir.path() + u"/home/Documents"_s);
            SnvDataBase::setSingleSync(SnvSingleValue(c.language), 12000035);
            SnvDataBase::closeForTests();
        }
        ASSERT_TRUE(start()) << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        ASSERT_TRUE(hand.roleStaysShown(u"privacyPolicyLink"_s)) << hand.texts().toStdString();
        for (const auto &[role, line] : {std::pair{u"userAgreementLink"_s, c.agreementLine}, std::pair{u"privacyPolicyLink"_s, c.privacyLine}}) {
            ASSERT_TRUE(userClickRole(hand, role)) << hand.texts().toStdString();
            EXPECT_TRUE(hand.staysShown(line)) << role.toStdString() << ": " << hand.cutTexts().toStdString() << hand.texts().toStdString();
            ASSERT_TRUE(hand.key(u"Escape"_s));
            EXPECT_TRUE(hand.gone(line)) << hand.texts().toStdString();
            // The dialog is still there to be answered.
            EXPECT_TRUE(hand.roleStaysShown(role)) << hand.texts().toStdString();
        }
    }
}

// Every help entry of the greeting page opens its page, in the display language.
TEST_F(FirstStartEndToEnd, TheHelpEntriesOpenTheirPages)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(start()) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClickDrawerRow(hand, u"使用帮助"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/hello"_s), u"route /hello"_s);
    // The kind switch reads the help key's text, and opens the help list.
    ASSERT_TRUE(userClick(hand, u"使用帮助"_s)) << hand.texts().toStdString();
    struct Case
    {
        QString entry, line;
    };
    const QList<Case> cases{
        {u"官网"_s, u"Sonvia 是一个桌面音乐播放器：播放本地和网络上的音乐与视频，管理歌单和播放记录，显示逐行、逐字的同步歌词，并可在桌面上显示悬浮歌词。"_s},
        {u"扫描本地歌曲"_s, u"打开「本地歌曲」，点击扫描按钮。"_s},
        {u"绑定/更换歌词"_s, u"播放歌曲，打开播放页面。"_s},
        {u"Bilibili插件"_s, u"在「插件」页面安装 Bilibili 插件。"_s},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(userReveal(hand, c.entry)) << c.entry.toStdString() << ": " << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, c.entry)) << c.entry.toStdString() << ": " << hand.texts().toStdString();
        EXPECT_TRUE(hand.staysShown(c.line)) << c.entry.toStdString() << ": " << hand.cutTexts().toStdString() << hand.texts().toStdString();
        ASSERT_TRUE(hand.key(u"Escape"_s));
        ASSERT_TRUE(hand.gone(c.line)) << hand.texts().toStdString();
    }
    EXPECT_EQ(guardLines(), QString());
}

} // namespace
