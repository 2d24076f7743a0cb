// The real program's form for a new local playlist, reached by the user's clicks: the card that
// the scroll area's edge cuts fades into the page there (read from the display's pixels), and
// scrolled to the end the name and note card and the local list's note stand whole above the
// action button, in the wide window and in a narrow one.

#include "screen_colours.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using PlaylistFormFitEndToEnd = UserAppTest;

// Opens the new local playlist form from the music tab.
bool openLocalForm(UserHand &hand)
{
    return userClick(hand, u"歌单"_s) && userClick(hand, u"本地歌单"_s) && userClick(hand, u"创建本地歌单"_s)
        && hand.find(u"* 歌单名称"_s);
}

TEST_F(PlaylistFormFitEndToEnd, TheCardCutByTheScrollEdgeFadesIntoThePage)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(openLocalForm(hand)) << hand.texts().toStdString();
    // A narrow window: the form is one column, cut by its scroll area's edge above the button.
    const auto name = userStill(hand, u"* 歌单名称"_s);
    ASSERT_TRUE(name);
    ASSERT_TRUE(hand.resizeWindowAt(*name, 540, 960));
    ASSERT_TRUE(userStill(hand, u"* 歌单名称"_s));
    const QStringList f = hand.ask(u"ui rect formFirstScroll"_s, u"ui "_s).split(u' ');
    ASSERT_EQ(f.size(), 6) << f.join(u' ').toStdString();
    const QRect area(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
    const auto label = hand.find(u"备注"_s);
    ASSERT_TRUE(label);
    ASSERT_LT(label->y(), area.bottom() - 60);
    // Down the card right of its label, from the label's line to the edge; the page beside it.
    const QImage card = hand.look(QRect(area.center().x() + area.width() / 5, label->y(), 1, area.bottom() - label->y()));
    const QImage page = hand.look(QRect(area.left() + 2, area.bottom() - 1, 1, 1));
    ASSERT_FALSE(card.isNull() || page.isNull());
    const QColor bg = page.pixelColor(0, 0);
    const QColor fill = card.pixelColor(0, 0);
    const QColor edge = card.pixelColor(0, card.height() - 1);
    // The card stands out from the page where it is whole and is all but gone at the edge.
    EXPECT_GT(channelGap(fill, bg), 6) << fill.name().toStdString() << " on " << bg.name().toStdString();
    EXPECT_LE(channelGap(edge, bg), 3) << edge.name().toStdString() << " on " << bg.name().toStdString();
}

TEST_F(PlaylistFormFitEndToEnd, TheCardsOfTheLocalFormStandWholeAboveTheButton)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(openLocalForm(hand)) << hand.texts().toStdString();
    const QString note = u"正在创建的是本地歌单"_s;
    for (const QSize size : {QSize(960, 540), QSize(480, 800)}) {
        SCOPED_TRACE(size.width());
        const auto name = userStill(hand, u"* 歌单名称"_s);
        ASSERT_TRUE(name) << hand.texts().toStdString();
        ASSERT_TRUE(hand.resizeWindowAt(*name, size.width(), size.height()));
        // Scrolled to the end over each part of the form.
        for (const QString &over : {u"* 歌单名称"_s, note}) {
            if (const auto at = userStill(hand, over, false, 5000))
                hand.wheel(*at, 15);
        }
        EXPECT_TRUE(hand.findWhole(u"备注"_s)) << hand.cutTexts().toStdString();
        EXPECT_TRUE(hand.findWhole(u"可选"_s)) << hand.cutTexts().toStdString();
        EXPECT_TRUE(hand.findWhole(note)) << hand.cutTexts().toStdString();
        EXPECT_TRUE(hand.findWhole(u"添加"_s)) << hand.cutTexts().toStdString();
    }
}

} // namespace
