// The real program on the maker's server stub: the lyric maker, opened from the lyrics page's add
// button, takes one column in the minimum window (400×400), made so by the user dragging the
// window's border; its empty list's buttons and its stamping buttons are each reached by the
// wheel and shown whole.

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

using LyricMakerSmallWindowEndToEnd = UserAppTest;

TEST_F(LyricMakerSmallWindowEndToEnd, ButtonsAreWholeInTheMinimumWindow)
{
    MakerServerStub maker;
    const QString home = dir.path() + u"/home"_s;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    makerWindowPutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
                             {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
    makerWindowPutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"歌词"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/lyrics"_s), u"route /lyrics"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"add"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/lyric/srcEditList"_s), u"route /lyric/srcEditList"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"添加歌词内容"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"添加歌词内容"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();

    for (const QString &text : {u"添加歌词内容"_s, u"复制上一行时间"_s, u"敲字"_s})
        EXPECT_TRUE(hand.wheelUntilWhole(text)) << text.toStdString() << "; cut: " << hand.cutTexts().toStdString()
                                                  << "\nshown: " << hand.texts().toStdString();
}

} // namespace
