#pragma once
// Signing in to the maker's server as a user does, for the end-to-end tests that start signed in:
// a home whose server address row points at the loopback stub (tests/support/maker_server_stub.*),
// then the side drawer's user row, the login page's password form typed, and the program back on
// the page it was on.
//
//   MakerServerStub maker;
//   maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kAccountPassword});
//   accountServerHome(dir.path() + u"/home"_s, maker.prefix());
//   ASSERT_TRUE(appStartOn(app, dir.path(), display));
//   UserHand hand(app, display);
//   ASSERT_TRUE(userSignIn(hand, u"ada"_s, kAccountPassword)) << hand.texts().toStdString();

#include "app_process.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/snv_database.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sonvia::test {

// The password of the tests' account "ada" (uid 12, ada@example.org).
inline const QString kAccountPassword = QStringLiteral("lovelace_1815");

// Writes the server address row (settings row 1200007) pointing at `prefix` ("http://127.0.0.1:<port>")
// into the open database.
inline void accountPutServerRow(const QString &prefix)
{
    const QJsonObject server{{QStringLiteral("prefix"), prefix},
                             {QStringLiteral("referer"), QString(prefix + u'/')},
                             {QStringLiteral("origin"), prefix},
                             {QStringLiteral("host"), QStringLiteral("127.0.0.1")}};
    SnvDataBase::setSingleSync(SnvSingleValue(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))),
                               1200007);
}

// A home after its first run whose server is the stub at `prefix`; with `playRestored` the
// program starts playing the song it restores (row 1200010).
inline void accountServerHome(const QString &home, const QString &prefix, bool playRestored = false)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + QStringLiteral("/Documents"));
    accountPutServerRow(prefix);
    if (playRestored)
        SnvDataBase::setSingleSync(SnvSingleValue(QStringLiteral("true")), 1200010);
    SnvDataBase::closeForTests();
}

// Whether the program says it is signed in (`signedIn`) or signed out, asking until `ms` pass.
inline bool userSignedIn(UserHand &hand, bool signedIn, int ms = 20000)
{
    const QString want = signedIn ? QStringLiteral("user login=1") : QStringLiteral("user login=0");
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (hand.ask(QStringLiteral("user"), QStringLiteral("user ")).startsWith(want))
            return true;
        QThread::msleep(150);
    }
    return false;
}

// Whether the program comes to say nothing on screen moves within `ms`.
inline bool userStillScreen(UserHand &hand, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!hand.still()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(kUserLookGapMs);
    }
    return true;
}

// Closes the side drawer when it is open, as a user closes it: a tap on its dimmed part beside the
// panel; true once it is closed and nothing moves.
inline bool userCloseDrawer(UserHand &hand)
{
    if (!hand.shows(QStringLiteral("全屏显示")))
        return true;
    const QRect drawer = userRoleRect(hand, QStringLiteral("mainDrawer"));
    return drawer.isValid() && userStillScreen(hand) && hand.clickAt(QPoint(drawer.right() + 40, drawer.center().y()))
        && hand.gone(QStringLiteral("全屏显示")) && userStillScreen(hand);
}

// Signed out on the main screen: the drawer's user row opens the login page, `account` (a name,
// an e-mail address or a uid) and `password` typed into its password form sign in, the login page
// goes back and the drawer is closed again; true once signed in with the main screen shown.
inline bool userSignIn(UserHand &hand, const QString &account, const QString &password)
{
    const QString start = hand.ask(QStringLiteral("route"), QStringLiteral("route "), kUserAnswerMs);
    if (start.isEmpty() || !userSignedIn(hand, false) || !userClickDrawerRow(hand, QStringLiteral("点击登录账号"))
        || userRoute(hand, QStringLiteral("/user/login")) != QStringLiteral("route /user/login")
        || !userSignInByPassword(hand, account, password)
        || userRoute(hand, start.mid(6)) != start)
        return false;
    // The drawer the row was tapped in closed behind the login page.
    return userStillScreen(hand) && hand.staysGone(QStringLiteral("全屏显示"), 500);
}

// Signed in on the main screen as `uid`: the drawer's user row opens the account page, its sign-out
// row is confirmed in its dialog; true once signed out with the account page gone and the drawer
// closed.
inline bool userSignOut(UserHand &hand, qint64 uid)
{
    if (!userClickDrawerRow(hand, QStringLiteral("UID: %1").arg(uid))
        || userRoute(hand, QStringLiteral("/user/info")) != QStringLiteral("route /user/info")
        || !userReveal(hand, QStringLiteral("退出登录")) || !userClick(hand, QStringLiteral("退出登录"))
        || !userClickRole(hand, QStringLiteral("alertConfirm")) || !userSignedIn(hand, false))
        return false;
    QElapsedTimer t;
    t.start();
    while (hand.ask(QStringLiteral("route"), QStringLiteral("route "), kUserAnswerMs) == QStringLiteral("route /user/info")) {
        if (t.elapsed() > 15000)
            return false;
        QThread::msleep(150);
    }
    return userStillScreen(hand) && userCloseDrawer(hand);
}

} // namespace sonvia::test
