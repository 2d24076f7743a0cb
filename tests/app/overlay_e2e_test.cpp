// The real program and its overlay process on a user's desktop (openbox, with and without a
// compositor): the user switches the lyric overlay on with the side drawer's switch; the overlay
// process (the small executable beside the program) connects back and gets the initial messages;
// its window lets the pointer through to the program under it; the same switch ends it with
// command 2.

#include "app_process.h"
#include "data/snv_database.h"
#include "overlay/lyric_desktop_style.h"
#include "overlay_steps.h"
#include "user_app_test.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// The programs of a process's children (their executables' file names).
QStringList overlayE2eChildPrograms(qint64 pid)
{
    QStringList out;
    QFile f(u"/proc/%1/task/%1/children"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &child : f.readAll().split(' '))
        if (!child.trimmed().isEmpty())
            out << QFileInfo(QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(QString::fromLatin1(child.trimmed())))).fileName();
    return out;
}

// The user chose the desktop lyric before, sized to the whole display on its style page.
void overlayE2eWholeDisplayLyric(const QString &home)
{
    MyLyricDesktopStyle_c style;
    style.hBarrageDx = 0;
    style.hBarrageDy = 0;
    style.hWidth = 1;
    style.hHeight = 1;
    overlayLyricChosen(home, style);
}

class OverlayEndToEnd : public UserAppTest, public ::testing::WithParamInterface<UserDesktop>
{
};

TEST_P(OverlayEndToEnd, TheDrawerSwitchRunsTheOverlayAndClicksPassThroughIt)
{
    if (GetParam() == UserDesktop::WithoutCompositor) {
        ASSERT_TRUE(display.stopCompositor());
    }
    overlayE2eWholeDisplayLyric(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    ASSERT_TRUE(userSwitchLyricOverlay(hand)) << hand.texts().toStdString();
    QList<int> cmds;
    ASSERT_TRUE(overlayLines(app, 30000, nullptr, &cmds, u"overlay connected"_s)) << "the overlay did not connect";
    EXPECT_TRUE(overlayE2eChildPrograms(app.processId()).contains(u"sonvia-overlay"_s))
        << overlayE2eChildPrograms(app.processId()).join(u' ').toStdString();
    // The main window's theme as the link starts (1300), then the initial messages: 10, 1000, 5,
    // 103 (the stored kind is Desktop), 104, 105.
    std::optional<QRect> placed;
    ASSERT_TRUE(overlayLines(app, 10000, &placed, &cmds, u"overlay cmd 105"_s));
    EXPECT_EQ(cmds, (QList<int>{1300, 10, 1000, 5, 103, 104, 105}));
    EXPECT_EQ(overlayState(hand, u"overlay shown=1 link=1"_s).toStdString(), "overlay shown=1 link=1");
    if (const auto settled = overlaySettledPlace(app))
        placed = settled;
    ASSERT_TRUE(placed);
    EXPECT_EQ(*placed, QRect(0, 0, 1920, 1080)) << "the lyric covers the display";

    // Under the lyric the drawer left open takes the click on its settings button.
    ASSERT_TRUE(userClickRole(hand, u"drawerSettingBtn"_s)) << hand.texts().toStdString();
    EXPECT_EQ(userRoute(hand, u"/setting"_s).toStdString(), "route /setting") << "the click did not reach the program";

    ASSERT_TRUE(userBackTo(hand, u"/"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userSwitchLyricOverlay(hand)) << hand.texts().toStdString();
    cmds.clear();
    ASSERT_TRUE(overlayLines(app, 10000, nullptr, &cmds, u"overlay cmd 2"_s)) << "the overlay was not told to end";
    EXPECT_EQ(cmds, (QList<int>{1000, 2}));
    EXPECT_EQ(overlayState(hand, u"overlay shown=0 link=0"_s).toStdString(), "overlay shown=0 link=0");
}

INSTANTIATE_TEST_SUITE_P(Desktops, OverlayEndToEnd,
                         ::testing::Values(UserDesktop::Composited, UserDesktop::WithoutCompositor),
                         [](const auto &info) {
                             return std::string(info.param == UserDesktop::Composited ? "Composited" : "WithoutCompositor");
                         });

} // namespace
