// The shortcut dialog in the real program on a private X server: bindings made with the pointer
// and keys pressed through X; a combination the program grabs for another action reaches the
// dialog (shown with the conflict message) instead of running that action, and confirming it
// keeps the binding being edited. After the dialog closes the grabs work again.

#include "app_process.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"
#include "user_app_test.h"
#include "user_hand.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Alt + Control + P and Alt + Control + U as the settings row holds them.
const QString kPlayCombo = u"{\"keyCode\":458771,\"alt\":true,\"shift\":false,\"control\":true,\"meta\":false}"_s;
const QString kPauseCombo = u"{\"keyCode\":458776,\"alt\":true,\"shift\":false,\"control\":true,\"meta\":false}"_s;

QString hotKeyRow(const QList<QPair<int, QString>> &entries)
{
    QStringList members;
    for (const auto &[code, combo] : entries)
        members << u"\"%1\":\"%2\""_s.arg(code).arg(QString(combo).replace(u"\""_s, u"\\\""_s));
    return u"{"_s + members.join(u',') + u"}"_s;
}

// Asks until the answer (starting with `prefix`) starts with `want`; the last answer either way.
QString hotKeyPoll(UserHand &hand, const QString &command, const QString &prefix, const QString &want, int ms = 15000)
{
    return userAskUntil(hand, command, prefix, [&](const QString &line) { return line.startsWith(want); }, ms);
}

class HotKeyCaptureEndToEnd : public UserAppTest
{
protected:
    void SetUp() override
    {
        UserAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        appFirstRunDone(dir.path() + u"/home"_s);
        ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    }
    // Binds `row` by its dialog: the combination pressed, then Enter.
    void bind(UserHand &hand, const QString &row, const QString &keys, const QString &shown)
    {
        ASSERT_TRUE(userClick(hand, row)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.find(row + u" 快捷键"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.key(keys));
        ASSERT_TRUE(hand.find(shown)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.key(u"Return"_s));
        ASSERT_TRUE(hand.gone(row + u" 快捷键"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.find(u"『"_s + shown + u"』"_s)) << hand.texts().toStdString();
    }

};

TEST_F(HotKeyCaptureEndToEnd, ATakenCombinationReachesTheDialogAndKeepsTheEditedBinding)
{
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"界面"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"自定义键盘快捷键"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"自定义键盘快捷键"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/ui/customKeyboard"_s), u"route /setting/ui/customKeyboard"_s);

    bind(hand, u"播放"_s, u"ctrl+alt+p"_s, u"Alt + Control + Key P"_s);
    bind(hand, u"暂停"_s, u"ctrl+alt+u"_s, u"Alt + Control + Key U"_s);
    const QString both = u"hotkeys bindings "_s + hotKeyRow({{1, kPlayCombo}, {2, kPauseCombo}});
    ASSERT_EQ(hand.ask(u"hotkeys bindings"_s, u"hotkeys bindings"_s), both);
    const QString before = hand.ask(u"player"_s, u"player "_s);
    ASSERT_FALSE(before.startsWith(u"player state=Play "_s)) << before.toStdString();

    // Editing 暂停: the combination of 播放 shows in the dialog with the conflict, and 播放 did not run.
    ASSERT_TRUE(userClick(hand, u"暂停"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"暂停 快捷键"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"Alt + Control + Key U"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.key(u"ctrl+alt+p"_s));
    EXPECT_TRUE(hand.find(u"该快捷键已被『播放』占用"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"Alt + Control + Key P"_s)) << hand.texts().toStdString();
    QThread::msleep(500); // a grabbed press would have run by now
    EXPECT_FALSE(hand.ask(u"player"_s, u"player "_s).startsWith(u"player state=Play "_s));

    // Enter refuses the taken combination: the dialog stays and both bindings are as they were.
    ASSERT_TRUE(hand.key(u"Return"_s));
    QThread::msleep(500);
    EXPECT_TRUE(hand.shows(u"暂停 快捷键"_s)) << hand.texts().toStdString();
    EXPECT_EQ(hand.ask(u"hotkeys bindings"_s, u"hotkeys bindings"_s), both);
    ASSERT_TRUE(userClick(hand, u"取消"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"暂停 快捷键"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"『Alt + Control + Key U』"_s)) << hand.texts().toStdString();
    EXPECT_EQ(hand.ask(u"hotkeys bindings"_s, u"hotkeys bindings"_s), both);

    // With the dialog closed the program holds its combinations again.
    ASSERT_TRUE(hand.key(u"ctrl+alt+p"_s));
    const QString played = hotKeyPoll(hand, u"player"_s, u"player "_s, u"player state=Play "_s);
    EXPECT_TRUE(played.startsWith(u"player state=Play "_s)) << played.toStdString();
}

} // namespace
