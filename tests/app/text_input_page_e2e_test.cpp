// The real program: the shared text input page in the smallest window (400 x 400) shows its
// hint and both buttons whole over a field as wide as the card, and what is typed there is taken.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDir>
#include <QFileInfo>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// The number the list's top bar shows (its only text that is a number); 0 when none.
int shownCount(UserHand &hand)
{
    static const QRegularExpression number(u"^\\d+$"_s);
    QString shown = hand.texts();
    if (shown.startsWith(u"ui texts "_s))
        shown.remove(0, 9);
    for (const QString &t : shown.split(u" | "_s))
        if (number.match(t).hasMatch())
            return t.toInt();
    return 0;
}

class TextInputPageEndToEnd : public UserAppTest
{
protected:
    // The program started in a `width`×`height` window, the equaliser's "add a band" page opened
    // from its list; `bands` is the count the list showed before.
    void openAddBandPage(int width, int height)
    {
        appFirstRunDone(dir.path() + u"/home"_s);
        ASSERT_TRUE(appStartOn(app, dir.path(), display));
        UserHand hand(app, display);
        ASSERT_TRUE(userOpenEqualiser(hand, width, height)) << hand.texts().toStdString();
        bands = shownCount(hand);
        ASSERT_GT(bands, 0) << hand.texts().toStdString();
        ASSERT_TRUE(userClickRole(hand, u"add"_s)) << hand.texts().toStdString();
        ASSERT_EQ(userRoute(hand, u"/global/textInput"_s), u"route /global/textInput"_s);
        ASSERT_TRUE(userStill(hand, u"添加均衡器频率"_s)) << hand.texts().toStdString();
    }

    // After 确定 on the page: back on the equaliser, its list counts one band more.
    void expectOneBandMore(UserHand &hand)
    {
        ASSERT_EQ(userRoute(hand, u"/setting/musicplay/eq"_s), u"route /setting/musicplay/eq"_s) << hand.texts().toStdString();
        int now = shownCount(hand);
        for (int i = 0; i < 50 && now != bands + 1; ++i) {
            QThread::msleep(200);
            now = shownCount(hand);
        }
        EXPECT_EQ(now, bands + 1) << hand.texts().toStdString();
    }

    int bands = 0;
};


TEST_F(TextInputPageEndToEnd, TheSmallestWindowShowsHintButtonsAndAWideField)
{
    openAddBandPage(400, 400);
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);

    const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/text_input_400x400.png"_s;
    QDir().mkpath(QFileInfo(shot).path());
    EXPECT_EQ(hand.ask(u"shell grab "_s + shot, u"shell gr"_s), u"shell grabbed "_s + shot);
    for (const QString &text : {u"格式: 频率/百分比; 或 频率,百分比; 可换行。如: 31/20;"_s, u"取消"_s, u"确定"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(hand.findWhole(text, 3000)) << "cut: " << hand.cutTexts().toStdString();
    }
    // The field spans most of the window's width and holds more than a line.
    const QRect field = userRoleRect(hand, u"QPlainTextEdit"_s);
    EXPECT_GE(field.width(), 400 / 2) << field.width() << "x" << field.height();
    EXPECT_GE(field.height(), 40) << field.width() << "x" << field.height();

    // A band typed into the field and confirmed is added to the list.
    ASSERT_TRUE(hand.clickAt(field.center()));
    ASSERT_TRUE(hand.type(u"3100/20"_s));
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    expectOneBandMore(hand);
}

// The field takes the keys when the page opens and again after a confirm was refused: what the
// user types once the caret shows, without a click on the field, lands in it and is taken.
TEST_F(TextInputPageEndToEnd, KeysTypedAsThePageOpensAndAfterARefusalGoIntoTheField)
{
    openAddBandPage(960, 540);
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);
    // The page gives the field the focus a moment after it shows.
    ASSERT_TRUE(userFieldFocused(hand)) << hand.ask(u"ui focus"_s, u"ui "_s).toStdString();
    ASSERT_TRUE(hand.type(u"77"_s));
    ASSERT_TRUE(hand.find(u"77"_s)) << hand.ask(u"ui focus"_s, u"ui "_s).toStdString() << " " << hand.texts().toStdString();
    // Emptied and confirmed: refused with a toast, the page stays.
    ASSERT_TRUE(hand.key(u"BackSpace"_s) && hand.key(u"BackSpace"_s));
    ASSERT_TRUE(hand.staysGone(u"77"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"请输入内容"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/global/textInput"_s), u"route /global/textInput"_s);
    ASSERT_TRUE(userFieldFocused(hand)) << hand.ask(u"ui focus"_s, u"ui "_s).toStdString();
    ASSERT_TRUE(hand.type(u"3100/20"_s));
    ASSERT_TRUE(hand.find(u"3100/20"_s)) << hand.ask(u"ui focus"_s, u"ui "_s).toStdString() << " " << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    expectOneBandMore(hand);
}

} // namespace
