// The real program on the maker's server stub: the lyric maker, opened from the lyrics page's add
// button, takes one column in the minimum window (400×400), made so by the user dragging the
// window's border; its empty list's buttons and its stamping buttons are each reached by the
// wheel and shown whole. Its time editor, opened from a line's time there, puts its picker over
// its step buttons, each shown whole and working: "+100" twice and "确定" give the line 0.2 s.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

void makerWindowPutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

class LyricMakerSmallWindowEndToEnd : public UserAppTest
{
    friend void openLyricMaker(LyricMakerSmallWindowEndToEnd &t, MakerServerStub &maker);
};

// A home pointed at the maker's server stub, the program started on it and gone from the home
// tab to the lyric maker (the lyrics page's add button).
void openLyricMaker(LyricMakerSmallWindowEndToEnd &t, MakerServerStub &maker);

TEST_F(LyricMakerSmallWindowEndToEnd, ButtonsAreWholeInTheMinimumWindow)
{
    MakerServerStub maker;
    ASSERT_NO_FATAL_FAILURE(openLyricMaker(*this, maker));
    UserHand hand(app, display);
    ASSERT_TRUE(userStill(hand, u"添加歌词内容"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"添加歌词内容"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();

    for (const QString &text : {u"添加歌词内容"_s, u"复制上一行时间"_s, u"敲字"_s})
        EXPECT_TRUE(hand.wheelUntilWhole(text)) << text.toStdString() << "; cut: " << hand.cutTexts().toStdString()
                                                  << "\nshown: " << hand.texts().toStdString();
}

TEST_F(LyricMakerSmallWindowEndToEnd, TimeEditorStacksAndStepsALineInTheMinimumWindow)
{
    MakerServerStub maker;
    ASSERT_NO_FATAL_FAILURE(openLyricMaker(*this, maker));
    UserHand hand(app, display);
    // One line of lyric typed in on the text input page.
    ASSERT_TRUE(userClick(hand, u"添加歌词内容"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/global/textInput"_s), u"route /global/textInput"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"QPlainTextEdit"_s) || userClickRole(hand, u"QLineEdit"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.type(u"Time Line"_s));
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/lyric/srcEditList"_s), u"route /lyric/srcEditList"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"Time Line"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"Time Line"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();

    // The line's time opens the editor.
    ASSERT_TRUE(userClickRole(hand, u"lineTimeBox"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"修改时间"_s)) << hand.texts().toStdString();
    // The picker over the steps: the milliseconds and both buttons whole, reached by the wheel.
    for (const QString &text : {u"0 毫秒"_s, u"-100"_s, u"+100"_s})
        EXPECT_TRUE(hand.wheelUntilWhole(text)) << text.toStdString() << "; cut: " << hand.cutTexts().toStdString()
                                                  << "\nshown: " << hand.texts().toStdString();
    const auto picker = userStill(hand, u"timePicker"_s, true);
    const auto minus = userStill(hand, u"msMinus"_s, true);
    ASSERT_TRUE(picker && minus) << hand.texts().toStdString();
    EXPECT_LT(picker->y(), minus->y()) << "the picker is not above the step buttons";
    ASSERT_TRUE(userClickRole(hand, u"msPlus"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"100 毫秒"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"msPlus"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"200 毫秒"_s)) << hand.texts().toStdString();
    // The confirm button under them, the sheet's body wheeled over the milliseconds until whole.
    bool confirmWhole = false;
    for (int turn = 0; turn < 12 && !confirmWhole; ++turn) {
        confirmWhole = hand.findRoleWhole(u"timeConfirm"_s, 300);
        if (const auto over = hand.find(u"200 毫秒"_s, 300); !confirmWhole && over)
            hand.wheel(*over, 1);
    }
    ASSERT_TRUE(confirmWhole) << hand.cutTexts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"timeConfirm"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"修改时间"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"00:00.20"_s)) << hand.texts().toStdString();
}

void openLyricMaker(LyricMakerSmallWindowEndToEnd &t, MakerServerStub &maker)
{
    const QString home = t.dir.path() + u"/home"_s;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    makerWindowPutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
                             {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
    makerWindowPutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();

    ASSERT_TRUE(appStartOn(t.app, t.dir.path(), t.display)) << t.app.readAllStandardError().toStdString();
    UserHand hand(t.app, t.display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"歌词"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/lyrics"_s), u"route /lyrics"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"add"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/lyric/srcEditList"_s), u"route /lyric/srcEditList"_s) << hand.texts().toStdString();
}

} // namespace
