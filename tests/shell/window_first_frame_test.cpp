// The main window's first frame is reached when anything in it first paints, whether or not the
// window itself has anything left to draw.
#include "core/app_modules.h"
#include "page_window_fixture.h"
#include "shell/first_frame.h"
#include "shell/main_window.h"

#include <QPainter>
#include <QStackedWidget>
#include <QTest>

namespace {

class WindowFirstFrame : public PageWindowFixture
{
};

// A page painting its whole rect in one colour; opaque tells Qt nothing under it needs painting.
class OneColourPage : public QWidget
{
public:
    explicit OneColourPage(bool opaque) { setAttribute(Qt::WA_OpaquePaintEvent, opaque); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::darkCyan); }
};

class PaintsSeen : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        count += e->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(WindowFirstFrame, ReachedAtTheFirstPaintOfTheWindowOrOfAPageCoveringIt)
{
    const struct
    {
        const char *name;
        bool opaquePage;
        bool windowPaints;
    } cases[] = {
        {"a see-through page", false, true},
        {"an opaque page filling the window", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SnvAppModules_c::resetForTest();
        SnvFirstFrame_c::resetForTest();
        bool reached = false;
        SnvFirstFrame_c::after([&reached] { reached = true; });
        {
            MyMainWindow w;
            PaintsSeen windowPaints;
            w.installEventFilter(&windowPaints);
            w.host()->addWidget(new OneColourPage(c.opaquePage));
            w.resize(600, 400);
            w.show();
            EXPECT_TRUE(QTest::qWaitFor([&] { return reached; }, 10000));
            EXPECT_EQ(windowPaints.count > 0, c.windowPaints);
        }
        SnvFirstFrame_c::resetForTest();
        SnvAppModules_c::resetForTest();
    }
}

} // namespace
