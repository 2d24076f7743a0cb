/*
 * Tests the screen that reports a fatal error: the text blocks made from the step, the error and
 * the stack, its size and place, its replacement by a later error, and the signal sent on closing.
 * Screens raised through MyAppState::showError() are looked up among the application's top-level
 * widgets; the other tests build one directly.
 */
#include "shell/app_state.h"
#include "shell/shell_asks.h"
#include "shell/error_screen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(FatalErrorScreen, BlocksNameTheStepTheErrorAndTheBuild)
{
    MyErrorMain screen(u"Start"_s, u"database is locked"_s, u"#0 open"_s);
    EXPECT_EQ(screen.windowTitle(), u"异常(Error)-Start"_s);
    const QStringList blocks = screen.blocks();
    ASSERT_EQ(blocks.size(), 5);
    EXPECT_TRUE(blocks[0].startsWith(u"## 我们遇到了严重错误，请复制下面的错误信息并反馈开发者解决\n## We have"_s));
    EXPECT_EQ(blocks[2], u"database is locked"_s);
    EXPECT_EQ(blocks[3], u"#0 open"_s);
    EXPECT_EQ(blocks[4], u"## Info\n- Platform: linux\n- Version: 0.80.5\n- Branch: Main/Pelbun"_s);
    // Every block can be selected and copied.
    int selectable = 0;
    // Labels are matched by their whole text, so one that shows a block cut short or with
    // additions is not counted.
    for (QLabel *l : screen.findChildren<QLabel *>())
        if (blocks.contains(l->text()) && l->textInteractionFlags().testFlag(Qt::TextSelectableByMouse))
            ++selectable;
    EXPECT_EQ(selectable, 5);
}

TEST(FatalErrorScreen, ReplacesTheApplicationAsAPlainCentredWindow)
{
    int splashRemoved = 0;
    SnvProviderGuard_c<void()> splash(ShellAsks::removeSplash, [&] { ++splashRemoved; });
    MyAppState::showError(u"_runMain"_s, u"boom"_s);
    MyErrorMain *screen = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<MyErrorMain *>(w); e && e->isVisible())
            screen = e;
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->step, u"_runMain"_s);
    EXPECT_EQ(screen->size(), QSize(960, 540));
    const QPoint off = screen->geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    // The horizontal and vertical offsets are added, so 2 pixels off in each direction still
    // passes.
    EXPECT_LE(off.manhattanLength(), 4); // rounding of the frame
    EXPECT_EQ(splashRemoved, 1);
    // A later failure replaces the screen instead of stacking a second one.
    QPointer<MyErrorMain> first = screen;
    MyAppState::showError(u"Start"_s, u"again"_s);
    // The pointer is null at this moment only if showError() destroyed the old screen before
    // returning; a deletion left to the event loop would fail here.
    EXPECT_TRUE(first.isNull());
    // The second screen is still open and would outlive the test. topLevelWidgets() returns a list
    // of its own, so deleting while looping over it is fine.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<MyErrorMain *>(w))
            delete w;
}

} // namespace

namespace {

// Closing the screen (the window's close, as the window manager asks for it) says so; deleting it
// to show a newer one does not.
TEST(FatalErrorScreen, ClosingTheScreenIsReported)
{
    auto *screen = new MyErrorMain(u"_runMain"_s, u"boom"_s, QString());
    int closed = 0;
    QObject::connect(screen, &MyErrorMain::closed, [&] { ++closed; });
    screen->showCentred();
    EXPECT_TRUE(screen->close());
    EXPECT_EQ(closed, 1);
    QObject::connect(screen, &QObject::destroyed, [&] { closed += 10; });
    delete screen;
    // 1 from the close plus 10 from `destroyed`. A second `closed` during deletion would make it
    // 12.
    EXPECT_EQ(closed, 11);
}

} // namespace
