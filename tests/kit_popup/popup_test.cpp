// Popups: toast and loading timings with a controlled clock, the loading overlay around an
// operation (also when it throws), snack bars, alerts, bottom sheets and selection sheets.
#include "core/detached_task.h"
#include "core/utilzq.h"
#include "kit_list/kit2_fixture.h"

#include "kit/buttons.h"
#include "kit/kit_env.h"
#include "kit/layout_findings.h"
#include "kit/painted_texts.h"
#include "kit/popup/choice_row.h"
#include "kit/popup/kit_app_hooks.h"
#include "kit/popup/popup_views.h"
#include "kit/text_views.h"
#include "support/layout_probe.h"
#include "support/run_task.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QVBoxLayout>

using sonvia::test::runTask;

namespace {
// A controller holding one level for the choice row.
class PopupLevelCtrl : public MyRxControllerAdapt<PopupLevelCtrl>
{
public:
    using MyRxControllerAdapt::MyRxControllerAdapt;
    // Starts at 2, which is neither the default (1) nor the value picked later (3), so a row
    // showing the wrong one of the three is noticed.
    int level = 2;
};
} // namespace

// The tests step the clock to one millisecond before a limit and then onto it, which pins the time
// exactly. The helpers below act on the top modal, so with a sheet over an alert they reach the
// sheet.
class PopupTest : public Kit2Test
{
protected:
    // Gives null both when no modal is open and when the top one has no such button. A test that
    // expects a button to be absent therefore has to know that a modal is open.
    MyBtn *modalBtn(const char *name) const
    {
        QWidget *top = MyPopup::topModal();
        return top ? top->findChild<MyBtn *>(QString::fromUtf8(name)) : nullptr;
    }
    // The point (5, 5) lies in the modal's top left corner, away from the card. A failed
    // ASSERT_TRUE in this helper returns from the helper only, so the calling test goes on.
    void tapOutside()
    {
        QWidget *top = MyPopup::topModal();
        ASSERT_TRUE(top);
        click(top, QPointF(5, 5));
        drain();
    }
    void pressBack()
    {
        QWidget *top = MyPopup::topModal();
        ASSERT_TRUE(top);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and its accepted flag can be read right after the call.
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(top, &e);
        EXPECT_TRUE(e.isAccepted()) << "back is consumed";
        drain();
    }
};

TEST_F(PopupTest, ToastTimings)
{
    MyPopup::showEasyToast(QString());
    EXPECT_EQ(MyPopup::currentToastKind(), std::nullopt) << "an empty toast shows nothing";
    MyPopup::showEasyToast(QStringLiteral("已复制"));
    EXPECT_EQ(MyPopup::currentToastKind(), MyToastKind_e::Plain);
    EXPECT_TRUE(MyPopup::currentToast()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "touches pass through";
    // 2999 ms and then one more pin the life of a plain toast at 3000 ms.
    loop.advance(2999);
    EXPECT_TRUE(MyPopup::currentToast());
    loop.advance(1);
    EXPECT_EQ(MyPopup::currentToastKind(), std::nullopt);

    runTask(MyPopup::showEasySuccess(QString()));
    EXPECT_EQ(MyPopup::currentToastKind(), MyToastKind_e::Success) << "the mark shows without text";
    // The success toast has used 1000 of its 2000 ms here. An error toast that only inherited the
    // rest would be gone after another 1000 ms, but the one below is still there at 1999 and goes
    // at 2000.
    loop.advance(1000);
    // A later toast replaces it at once and restarts the time.
    runTask(MyPopup::showEasyError(QStringLiteral("失败")));
    EXPECT_EQ(MyPopup::currentToastKind(), MyToastKind_e::Error);
    loop.advance(1999);
    EXPECT_EQ(MyPopup::currentToastText(), QStringLiteral("失败"));
    loop.advance(1);
    EXPECT_EQ(MyPopup::currentToastKind(), std::nullopt);
}

// A toast is as wide as its text up to 90 % of the window; a longer text wraps to more lines and
// is drawn whole, the box inside the window, at the smallest and the default window.
TEST_F(PopupTest, ToastsWrapLongTextsInsideTheWindow)
{
    const QString longText = QStringLiteral("拖入的文件(1)均不支持播放，请拖入音频或视频文件，或是包含它们的文件夹");
    const QString english = QStringLiteral("Permissions requested: 4, granted: 3, refused: 1 (notifications)");
    struct Case
    {
        QSize window;
        // The entries capture the texts above by reference and run in the loop below, while those
        // texts are still in scope. Waiting until then also lets the window get its size before
        // the toast is shown.
        std::function<void()> show;
    };
    const QList<Case> cases{
        {{960, 540}, [&] { MyPopup::showEasyToast(longText); }},
        {{400, 400}, [&] { MyPopup::showEasyToast(longText); }},
        {{400, 400}, [&] { MyPopup::showEasyToast(english); }},
        {{960, 540}, [&] { runTask(MyPopup::showEasySuccess(longText)); }},
        {{400, 400}, [&] { runTask(MyPopup::showEasyError(longText)); }},
        {{960, 540}, [&] { runTask(MyPopup::showEasyInfo(QStringLiteral("共申请4个权限，成功3个，失败1个，请在系统设置中手动开启"))); }},
    };
    setLevel(MyAnimatedLevel_e::Low); // shown at rest at once
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window.width());
        MyScreen_c::setWindowSize(c.window);
        root->resize(c.window);
        c.show();
        loop.advance(400);
        drain();
        QWidget *toast = MyPopup::currentToast();
        ASSERT_TRUE(toast);
        const QRectF box = static_cast<MyToastView *>(toast)->boxRect();
        // boxRect() is in the toast's own coordinates, so it is moved by the toast's place in root
        // before it is compared with root's rectangle.
        EXPECT_TRUE(QRectF(root->rect()).contains(box.translated(toast->mapTo(root.get(), QPoint(0, 0)))))
            << box.width() << "x" << box.height();
        // The extra pixel allows for rounding: in the 400 wide window the limit is 360 + 1.
        EXPECT_LE(box.width(), 0.9 * c.window.width() + 1);
        const QStringList cut = sonvia::test::cutTexts(root.get());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        // Empties the toast slot, so that currentToast() in the next round can only return that
        // round's own toast.
        runTask(MyPopup::closeEasy(false));
        drain();
    }
}

// A selection or bottom sheet title that has room is drawn whole, at every width a short title
// measures to (no "…" from rounding the text's own width).
TEST_F(PopupTest, SheetTitlesWithRoomAreWhole)
{
    const QStringList titles{QStringLiteral("语言 • Lang"), QStringLiteral("播放模式"), QStringLiteral("Theme • Mode"),
                             QStringLiteral("选择歌词弹幕样式 • Barrage style"), QStringLiteral("音质 • Quality (320k)")};
    for (const QSize size : {QSize(960, 540), QSize(1920, 1080), QSize(1400, 800)}) {
        MyScreen_c::setWindowSize(size);
        root->resize(size);
        for (const QString &title : titles) {
            SCOPED_TRACE(title.toStdString() + " " + std::to_string(size.width()));
            // Both kinds of sheet go through the same title check, each on an empty stack.
            for (bool select : {true, false}) {
                if (select) {
                    // The task goes out of scope before the sheet is closed. The sheet stays open
                    // all the same, as the topModal() check below requires.
                    auto t = MyPopup::showSelectSimple<int>({1, 2}, title, [](const int &v) { return QString::number(v); });
                    (void)t;
                } else {
                    auto t = MyPopup::showBottomSheet([] { return new QWidget; }, title);
                    (void)t;
                }
                loop.advance(600);
                drain();
                ASSERT_TRUE(MyPopup::topModal());
                const QStringList cut = sonvia::test::cutTexts(root.get());
                // Only findings that start with this title followed by " (" count. Another text
                // that is cut, such as one in a row, does not fail this test.
                EXPECT_FALSE(std::any_of(cut.begin(), cut.end(), [&](const QString &c) { return c.startsWith(title + QStringLiteral(" (")); }))
                    << cut.join(QLatin1Char('\n')).toStdString();
                // Runs until closeTop() finds nothing more to close, so the next sheet is not
                // measured together with this one.
                while (MyPopup::closeTop()) {
                }
                drain();
            }
        }
    }
}

// A sheet's and an alert's title has its ink on the card's centre, whatever it opens with (a
// full-width "『" carries a blank half em on its left) and however narrow the window.
TEST_F(PopupTest, SheetAndAlertTitlesAreCentredOnTheirCards)
{
    const QStringList titles{QStringLiteral("搜索歌单"), QStringLiteral("『1首』添加到歌单"), QStringLiteral("『40首/2组』添加到歌单")};
    // Recording has to be on before the grab below paints the window. It is static state, so it is
    // switched off again at the end for the tests that follow.
    MyPaintedTexts_c::setRecording(true);
    for (const QSize size : {QSize(400, 400), QSize(960, 540)}) {
        MyScreen_c::setWindowSize(size);
        root->resize(size);
        for (const QString &title : titles) {
            for (bool alert : {false, true}) {
                SCOPED_TRACE(title.toStdString() + (alert ? " alert " : " sheet ") + std::to_string(size.width()));
                // The tasks end when their popups close, which happens further down. Waiting for
                // one here would stall the test, so they are detached.
                if (alert)
                    snvDetach(MyPopup::showAlert(title, MyAlertOptions_c{}), "test.alert");
                else
                    snvDetach(MyPopup::showBottomSheet([] { return new QWidget; }, title), "test.sheet");
                loop.advance(600);
                drain();
                ASSERT_TRUE(MyPopup::topModal());
                (void)root->grab();
                QStringList off;
                // The window may have findings of other kinds; just the centring is judged here.
                for (const LayoutFinding_c &f : layoutFindings(root.get()))
                    if (f.kind == QStringLiteral("off-centre"))
                        off << f.where + QLatin1Char(' ') + f.detail;
                EXPECT_TRUE(off.isEmpty()) << off.join(QLatin1Char('\n')).toStdString();
                while (MyPopup::closeTop()) {
                }
                drain();
            }
        }
    }
    MyPaintedTexts_c::setRecording(false);
}

TEST_F(PopupTest, ToastsAnimateOnlyFromLevelMedium)
{
    setLevel(MyAnimatedLevel_e::Low);
    MyPopup::showEasyToast(QStringLiteral("静"));
    EXPECT_FALSE(static_cast<MyToastView *>(MyPopup::currentToast())->isSliding());
    // The level is raised before the second toast is shown, because a toast that is already up has
    // made its choice between sliding and resting.
    setLevel(MyAnimatedLevel_e::Medium);
    MyPopup::showEasyToast(QStringLiteral("动"));
    EXPECT_TRUE(static_cast<MyToastView *>(MyPopup::currentToast())->isSliding());
    // 300 ms is enough for the slide to end and well inside the toast's 3000 ms, so currentToast()
    // is not null when it is asked again.
    advance(300);
    EXPECT_FALSE(static_cast<MyToastView *>(MyPopup::currentToast())->isSliding());
}

TEST_F(PopupTest, ToastGeometryTopAndCentre)
{
    MyPopup::showEasyToast(QStringLiteral("顶部"));
    auto *plain = static_cast<MyToastView *>(MyPopup::currentToast());
    EXPECT_LT(plain->boxRect().center().y(), root->height() / 4);
    // The info toast takes over the slot of the plain one, so the pointer "plain" is not used from
    // here on.
    runTask(MyPopup::showEasyInfo(QStringLiteral("中间")));
    auto *info = static_cast<MyToastView *>(MyPopup::currentToast());
    EXPECT_NEAR(info->boxRect().center().y(), root->height() / 2.0, 2);
}

TEST_F(PopupTest, LoadingStaysUntilClosedAndBlocksTouches)
{
    runTask(MyPopup::showEasyLoading(QStringLiteral("加载中")));
    ASSERT_EQ(MyPopup::currentToastKind(), MyToastKind_e::Loading);
    EXPECT_FALSE(MyPopup::currentToast()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A minute is twenty times the life of a plain toast, so an overlay that had been given a
    // toast's timer would be gone by now.
    loop.advance(60000);
    EXPECT_TRUE(MyPopup::currentToast());
    click(MyPopup::currentToast());
    EXPECT_TRUE(MyPopup::currentToast()) << "no dismiss on tap by default";
    // The close waits out its delay: the overlay is still up at 199 ms and gone at 200. The task
    // is kept in a variable and the clock moved by hand, since the delay passes only with the
    // clock.
    auto closing = MyPopup::closeEasy(true, std::chrono::milliseconds(200));
    loop.advance(199);
    EXPECT_TRUE(MyPopup::currentToast());
    loop.advance(1);
    EXPECT_FALSE(MyPopup::currentToast());
    // The last argument turns on closing by tap, so the same click that did nothing above now
    // removes the overlay.
    runTask(MyPopup::showEasyLoading(QStringLiteral("可关"), nullptr, true));
    click(MyPopup::currentToast());
    EXPECT_FALSE(MyPopup::currentToast());
}

TEST_F(PopupTest, LoadingAroundAnOperation)
{
    // An operation that completes at once still shows the overlay for 500 ms.
    auto quick = MyPopup::showEasyLoadingFuture<int>(QStringLiteral("正在加载..."), std::nullopt,
                                                    [](std::shared_ptr<MyRxObj_c<bool>>) -> QCoro::Task<int> { co_return 7; });
    EXPECT_EQ(MyPopup::currentToastKind(), MyToastKind_e::Loading);
    // The operation has its 7 already, so it is the overlay's minimum time alone that holds the
    // result back until 500 ms.
    loop.advance(499);
    EXPECT_FALSE(quick.isReady());
    loop.advance(1);
    ASSERT_TRUE(quick.isReady());
    EXPECT_EQ(runTask(std::move(quick)), 7);
    EXPECT_FALSE(MyPopup::currentToast());

    // Nothing to wait for: 500 ms and no result.
    auto empty = MyPopup::showEasyLoadingFuture<int>();
    loop.advance(500);
    EXPECT_EQ(runTask(std::move(empty)), std::nullopt);

    // With both, only futureFunc counts.
    Completerzq_c<int> never;
    // This task waits on a completer that nobody completes, so "both" could not be ready at 500 ms
    // if it were awaited too. The completer is passed as a parameter because a coroutine keeps its
    // parameters in its frame, while the captures of a temporary lambda would be gone after the
    // call.
    auto pending = [](Completerzq_c<int> c) -> QCoro::Task<int> { co_return co_await c; }(never);
    auto both = MyPopup::showEasyLoadingFuture<int>(QStringLiteral("x"), std::move(pending),
                                                   [](std::shared_ptr<MyRxObj_c<bool>>) -> QCoro::Task<int> { co_return 3; });
    loop.advance(500);
    ASSERT_TRUE(both.isReady());
    EXPECT_EQ(runTask(std::move(both)), 3);
}

// An operation that tells its result in a toast: the loading overlay's close leaves that toast its
// own time (it used to empty the slot with it).
TEST_F(PopupTest, ClosingTheLoadingLeavesTheResultToastItsTime)
{
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<>()> tell;
        MyToastKind_e kind;
        // The toast's life, counted from the moment it is shown. That is at the start of the
        // operation, not when the overlay closes.
        int ms;
    };
    const QList<Case> cases{
        {"success", [] { return MyPopup::showEasySuccess(QStringLiteral("添加成功")); }, MyToastKind_e::Success, 2000},
        {"error", [] { return MyPopup::showEasyError(QStringLiteral("添加失败")); }, MyToastKind_e::Error, 2000},
        {"plain", []() -> QCoro::Task<> {
             MyPopup::showEasyToast(QStringLiteral("不可以选择这个歌单"));
             co_return;
         },
         MyToastKind_e::Plain, 3000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto op = MyPopup::showEasyLoadingFuture<int>(QStringLiteral("正在加载..."), std::nullopt,
                                                     [&c](std::shared_ptr<MyRxObj_c<bool>>) -> QCoro::Task<int> {
                                                         // Awaiting the toast's task does not wait for the
                                                         // toast to go: the operation is ready at 500 ms
                                                         // although the toast lives for 2000.
                                                         co_await c.tell();
                                                         co_return 1;
                                                     });
        loop.advance(500);
        ASSERT_TRUE(op.isReady());
        EXPECT_EQ(runTask(std::move(op)), 1);
        EXPECT_EQ(MyPopup::currentToastKind(), c.kind);
        // For a life of 2000 ms this reaches 500 + 1400 = 1900 ms, shortly before the toast's end,
        // and the next step reaches 2100, shortly after it. For the plain toast the two points are
        // 2900 and 3100. A close of the overlay that took the toast along or restarted its time
        // would fail one of the two checks.
        loop.advance(c.ms - 600);
        EXPECT_EQ(MyPopup::currentToastKind(), c.kind);
        loop.advance(200);
        EXPECT_FALSE(MyPopup::currentToast());
    }
}

TEST_F(PopupTest, LoadingClosesWhenTheOperationThrows)
{
    bool threw = false;
    // The coroutine records the exception in a flag of the test, reached through a pointer
    // parameter, because it catches the failure at its co_await and then ends normally.
    auto run = [](bool *threw) -> QCoro::Task<> {
        try {
            co_await MyPopup::showEasyLoadingFuture<int>(QStringLiteral("x"), std::nullopt,
                                                         [](std::shared_ptr<MyRxObj_c<bool>>) -> QCoro::Task<int> {
                                                             // The co_return after the throw is not reached, but
                                                             // it makes this lambda a coroutine. Without it the
                                                             // exception would leave the call itself instead of
                                                             // travelling in the returned task.
                                                             throw std::runtime_error("network down");
                                                             co_return 0;
                                                         });
        } catch (const std::runtime_error &) {
            *threw = true;
        }
    };
    auto t = run(&threw);
    // The clock moves by the overlay's minimum time, as for an operation that succeeds. By then
    // the caller must have the exception and the slot must be empty.
    loop.advance(500);
    EXPECT_TRUE(threw) << "the failure reaches the caller";
    EXPECT_FALSE(MyPopup::currentToast()) << "and the overlay is gone";
}

TEST_F(PopupTest, CancelButtonSetsTheFlag)
{
    std::shared_ptr<MyRxObj_c<bool>> seen;
    // Keeps the operation running until the test completes it, so that the cancel button is
    // pressed during the work. The lambda holds a copy, and completing this one ends the wait
    // there.
    Completerzq_c<int> gate;
    int cancels = 0;
    auto op = MyPopup::showEasyLoadingFuture<int>(
        QStringLiteral("上传中"), std::nullopt,
        [&seen, gate](std::shared_ptr<MyRxObj_c<bool>> flag) -> QCoro::Task<int> {
            seen = flag;
            co_return co_await gate;
        },
        [&] { ++cancels; });
    // No clock step is needed before this: the call itself shows the overlay and starts the
    // operation, so "seen" is set by now too.
    auto *cancel = MyPopup::currentToast()->findChild<MyBtn *>(QStringLiteral("cancelLoading"));
    ASSERT_TRUE(cancel && seen);
    EXPECT_EQ(*cancel->params().text, QStringLiteral(" 中止 "));
    click(cancel);
    // The flag holds an optional value, and an unset one is read as not cancelled.
    EXPECT_TRUE(seen->value().value_or(false));
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(cancel->painter.isLoadingNow());
    EXPECT_TRUE(MyPopup::currentToast()) << "cancelling stops nothing by itself";
    // Cancelling is a request that the operation has to look at itself. Here it ignores the flag,
    // so the result is still its own 1 and not an empty one.
    gate.complete(1);
    loop.advance(500);
    EXPECT_EQ(runTask(std::move(op)), 1);
}

TEST_F(PopupTest, SnackBars)
{
    // An empty content leaves out the content widget altogether, instead of adding an empty line
    // under the title.
    auto h = MyPopup::showSnackBar(QStringLiteral("标题"), QString());
    ASSERT_EQ(MyPopup::snackBars().size(), 1);
    EXPECT_FALSE(MyPopup::snackBars().first()->findChild<QWidget *>(QStringLiteral("snackContent"))) << "title line only";
    MyPopup::showEasyToast(QStringLiteral("同时"));
    EXPECT_TRUE(MyPopup::currentToast()) << "a snack bar and a toast together";
    // The handle can be asked after the bar has gone, which is how the exact end at 3000 ms is
    // checked.
    loop.advance(2999);
    EXPECT_FALSE(h.isClosed());
    loop.advance(1);
    EXPECT_TRUE(h.isClosed());

    // Confirm: false when it times out, true when "取消" is pressed; a second press changes nothing.
    auto timedOut = MyPopup::showSnackBarConfirm(QStringLiteral("内容"), QStringLiteral("标题"));
    loop.advance(5000);
    ASSERT_TRUE(timedOut.isReady());
    // The answer tells whether the user cancelled, so false is the go-ahead. A caller that reads
    // true as a yes would have it backwards.
    EXPECT_FALSE(runTask(std::move(timedOut)));
    drain();
    auto cancelled = MyPopup::showSnackBarConfirm(QStringLiteral("内容"), QStringLiteral("标题"));
    // The newest bar is the last in the list; an older one may still be in front of it.
    auto *btn = MyPopup::snackBars().last()->findChild<MyBtn *>(QStringLiteral("snackCancel"));
    ASSERT_TRUE(btn);
    click(btn);
    // The first press has already answered the task, so this one must not complete it again. The
    // button also has to outlive its own click, or this line would use a dangling pointer.
    click(btn);
    ASSERT_TRUE(cancelled.isReady());
    EXPECT_TRUE(runTask(std::move(cancelled)));
}

TEST_F(PopupTest, AlertButtonsAndResults)
{
    auto closeOnly = MyPopup::showAlert(QStringLiteral("提示"));
    drain();
    ASSERT_EQ(MyPopup::modalCount(), 1);
    // The label depends on the options: a button that stands alone reads 关闭, and next to a confirm
    // button it reads 取消, as checked below.
    EXPECT_EQ(*modalBtn("alertCancel")->params().text, QStringLiteral(" 关闭 "));
    EXPECT_FALSE(modalBtn("alertConfirm"));
    click(modalBtn("alertCancel"));
    drain();
    EXPECT_EQ(MyPopup::modalCount(), 0);
    EXPECT_FALSE(runTask(std::move(closeOnly)).isValid()) << "closed by a default button: empty";

    MyAlertOptions_c o;
    int confirms = 0;
    // The handler's return value is kept by the alert and becomes its result when it closes later
    // without a value of its own.
    o.onConfirm = [&] {
        ++confirms;
        return QVariant(42);
    };
    auto withConfirm = MyPopup::showAlert(QStringLiteral("确认"), o);
    drain();
    EXPECT_EQ(*modalBtn("alertCancel")->params().text, QStringLiteral(" 取消 "));
    EXPECT_EQ(*modalBtn("alertConfirm")->params().text, QStringLiteral(" 确定 "));
    // This is the left edge of the confirm button less the right edge of the cancel button. With
    // cancel at x 100 and 200 wide, confirm has to start at 350, give or take one pixel for
    // rounding.
    EXPECT_NEAR(modalBtn("alertConfirm")->parentWidget()->mapFromGlobal(modalBtn("alertConfirm")->mapToGlobal(QPoint())).x() -
                    (modalBtn("alertCancel")->x() + modalBtn("alertCancel")->width()),
                50, 1);
    click(modalBtn("alertConfirm"));
    drain();
    EXPECT_EQ(MyPopup::modalCount(), 1) << "handlers do not close the alert";
    EXPECT_EQ(confirms, 1);
    // A tap outside brings no value, so the result has to come from the confirm handler that ran
    // before it.
    tapOutside();
    EXPECT_EQ(runTask(std::move(withConfirm)).toInt(), 42) << "the last handler's answer";
}

TEST_F(PopupTest, AHandlerThatClosesTheAlertAnswersWithTheClose)
{
    MyAlertOptions_c o;
    o.onConfirm = [] {
        // The alert closes while its button is still handling the click, before the handler has
        // returned. The answer therefore has to come from the value given here.
        MyPopup::closeTop(QVariant(true));
        return QVariant(true);
    };
    auto a = MyPopup::showAlert(QStringLiteral("即将上传"), o);
    drain();
    click(modalBtn("alertConfirm"));
    drain();
    ASSERT_TRUE(a.isReady());
    EXPECT_TRUE(runTask(std::move(a)).toBool());
}

TEST_F(PopupTest, CloseOnConfirmClosesTheAlertOnceItsHandlerIsDone)
{
    // Plain handler: the alert closes with the handler's answer.
    MyAlertOptions_c o;
    // Without this flag the alert would stay open after the handler, as in the test of the buttons
    // above.
    o.closeOnConfirm = true;
    o.onConfirm = [] { return QVariant(7); };
    auto plain = MyPopup::showAlert(QStringLiteral("清理"), o);
    drain();
    click(modalBtn("alertConfirm"));
    drain();
    EXPECT_EQ(MyPopup::modalCount(), 0);
    ASSERT_TRUE(plain.isReady());
    EXPECT_EQ(runTask(std::move(plain)).toInt(), 7);

    // Asynchronous handler that opens a sheet on top while it works: the alert stays until the
    // work ends, then it (not the sheet on top) closes.
    Completerzq_c<bool> work;
    MyAlertOptions_c a;
    a.closeOnConfirm = true;
    // The lambda's copy of the completer answers to work.complete() below, so the handler rests at
    // its co_await with the new sheet already open.
    a.onConfirmAsync = [work]() mutable -> QCoro::Task<QVariant> {
        snvDetach(MyPopup::showBottomSheet([] { return new QWidget; }, QStringLiteral("上面")), "test.sheet");
        co_await work;
        co_return QVariant(true);
    };
    auto slow = MyPopup::showAlert(QStringLiteral("开启"), a);
    drain();
    // Remembered so that the modal on top can be told apart from the alert once the handler has
    // opened its sheet.
    QWidget *alert = MyPopup::topModal();
    click(modalBtn("alertConfirm"));
    drain();
    ASSERT_EQ(MyPopup::modalCount(), 2) << "the work is still running";
    QWidget *sheet = MyPopup::topModal();
    EXPECT_NE(sheet, alert);
    // The close that follows has to aim at the alert itself. Closing whatever is on top would take
    // the sheet away and leave "slow" without an answer.
    work.complete(true);
    drain();
    EXPECT_EQ(MyPopup::modalCount(), 1);
    EXPECT_EQ(MyPopup::topModal(), sheet) << "the sheet on top stays";
    ASSERT_TRUE(slow.isReady());
    EXPECT_TRUE(runTask(std::move(slow)).toBool());
}

TEST_F(PopupTest, AnAlertCardFollowsItsContentHeight)
{
    auto *content = new QWidget;
    auto *lay = new QVBoxLayout(content);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *line = new MyTextCross(QStringLiteral("一行"));
    // Lifts the line limit, so that the eight lines set below count in full towards the height.
    line->maxLines = 0;
    lay->addWidget(line);
    MyAlertOptions_c o;
    o.content = content;
    auto a = MyPopup::showAlert(QStringLiteral("内容会变"), o);
    drain();
    QWidget *card = MyPopup::topModal()->findChild<QWidget *>(QStringLiteral("alertCard"));
    ASSERT_TRUE(card);
    const int before = card->height();
    // Noted before the text grows, to show that the card gains its height upwards while its lower
    // edge stays put.
    const int bottom = card->geometry().bottom();
    line->setText(QStringLiteral("一行\n两行\n三行\n四行\n五行\n六行\n七行\n八行"));
    // Qt posts layout requests as events, so the card has its new height only after the queue has
    // been worked off.
    drain();
    EXPECT_GT(card->height(), before) << "placed again for the taller content";
    EXPECT_EQ(card->geometry().bottom(), bottom) << "still at the bottom";
    // A card that kept its old height would squeeze the text below the height it needs at this
    // width.
    EXPECT_GE(line->height(), line->heightForWidth(line->width())) << "the lines are not cut";
    MyPopup::closeTop();
    drain();
    EXPECT_TRUE(a.isReady());
}

TEST_F(PopupTest, NonDismissibleAlertIgnoresOutsideAndBack)
{
    MyAlertOptions_c o;
    // Shuts off taps outside and the back key. The alert's own buttons still close it, as the
    // click on alertCancel shows.
    o.enableDismissible = false;
    auto a = MyPopup::showAlert(QStringLiteral("必须选择"), o);
    drain();
    tapOutside();
    pressBack();
    EXPECT_EQ(MyPopup::modalCount(), 1);
    // True says that the press is used up, although nothing was closed. A caller that got false
    // could go on to treat the press as its own.
    EXPECT_TRUE(MyPopup::backPressed()) << "consumed";
    EXPECT_EQ(MyPopup::modalCount(), 1);
    click(modalBtn("alertCancel"));
    drain();
    EXPECT_TRUE(a.isReady());
    // A dismissible one closes on back.
    auto b = MyPopup::showAlert(QStringLiteral("可关"));
    drain();
    pressBack();
    EXPECT_EQ(MyPopup::modalCount(), 0);
    EXPECT_TRUE(b.isReady());
}

TEST_F(PopupTest, AlertCardWidths)
{
    // Column layout: the window width less the side margins.
    auto a = MyPopup::showAlert(QStringLiteral("窄"));
    drain();
    QWidget *card = MyPopup::topModal()->findChild<QWidget *>(QStringLiteral("alertCard"));
    // The window is 1080 wide and the margins take 100 of it, which leaves 980.
    EXPECT_EQ(card->width(), 1080 - 100);
    MyPopup::closeTop();
    drain();
    // A wide window: at least 800 units.
    MyScreen_c::setWindowSize({2400, 1200});
    root->resize(2400, 1200);
    auto b = MyPopup::showAlert(QStringLiteral("宽"));
    drain();
    card = MyPopup::topModal()->findChild<QWidget *>(QStringLiteral("alertCard"));
    // Both lower bounds apply, so the larger one decides. The conversion to int drops the
    // fraction, so a card width in whole pixels does not fail by a part of a pixel.
    EXPECT_GE(card->width(), int(r(800)));
    EXPECT_GE(card->width(), int(r(MyNumber::shiftRadius(0.5 * 2400))));
}

TEST_F(PopupTest, PopupsOpenAndCloseAControllerScope)
{
    // Holding the controller here keeps the object alive after its sheet has gone, so isClosed()
    // can still be asked. It is made inside the builder because that is what ties it to the sheet.
    std::shared_ptr<MySimpleListController<int>> made;
    auto sheet = MyPopup::showBottomSheet(
        [&made]() -> QWidget * {
            made = MySimpleListController<int>::make();
            made->initialize();
            return new QWidget;
        },
        QStringLiteral("表"));
    drain();
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->isClosed());
    // The close box ends the sheet, and the sheet's end closes the controller; the test does not
    // close it directly.
    click(modalBtn("closeSheet"));
    drain();
    EXPECT_TRUE(made->isClosed()) << "controllers made inside are deleted with the sheet";
    EXPECT_TRUE(sheet.isReady());
}

TEST_F(PopupTest, BottomSheetSizesAndDismissal)
{
    // The share drops for large heights: 1300 gives 910, while 1100 gives 990. The two inputs lie
    // on either side of the switch.
    EXPECT_DOUBLE_EQ(MyPopup::bottomSheetAutoSize(1300).height, 0.7 * 1300);
    EXPECT_DOUBLE_EQ(MyPopup::bottomSheetAutoSize(1100).height, 0.9 * 1100);
    EXPECT_DOUBLE_EQ(MyPopup::bottomSheetMaxSize(1100).height, 0.9 * 1100);

    MyBottomSheetOptions_c o;
    // Neither a tap outside nor the back key closes this sheet, and the next option takes away the
    // close box, so the test has to close it from code.
    o.enableDismissible = false;
    o.enableCloseByNotBtn = true;
    auto s = MyPopup::showBottomSheet([]() -> QWidget * { return new QWidget; }, QStringLiteral("固定"), o);
    drain();
    EXPECT_FALSE(modalBtn("closeSheet")) << "no close box";
    tapOutside();
    pressBack();
    EXPECT_EQ(MyPopup::modalCount(), 1);
    MyPopup::closeTop();
    drain();
    EXPECT_TRUE(s.isReady());
}

// Sheets size themselves in the height under the 130-unit title bar, the whole height in full
// screen.
TEST_F(PopupTest, SheetSizeBuilderGetsTheContentHeight)
{
    for (const bool fullScreen : {false, true}) {
        // Full screen is global state and changes the height that is left for content, so it is
        // set before the sheet opens and reset after the loop.
        runTask(SnvGlobalUtil_c::setFullScreen(fullScreen));
        std::optional<double> seen;
        MyBottomSheetOptions_c o;
        // The builder is there to catch the height it is asked with. Returning nullopt means it
        // has no size of its own to offer.
        o.sizeBuilder = [&seen](double h) -> std::optional<MySize_c> {
            seen = h;
            return std::nullopt;
        };
        auto s = MyPopup::showBottomSheet([]() -> QWidget * { return new QWidget; }, QStringLiteral("高"), o);
        drain();
        ASSERT_TRUE(seen);
        // In full screen the whole 1920 is passed, otherwise 1920 − 130 = 1790.
        EXPECT_DOUBLE_EQ(*seen, fullScreen ? 1920.0 : 1920.0 - 130) << fullScreen;
        EXPECT_DOUBLE_EQ(*seen, MyKit_c::themeStore().windowContentHeight());
        MyPopup::closeTop();
        drain();
    }
    runTask(SnvGlobalUtil_c::setFullScreen(false));
}

TEST_F(PopupTest, SimpleSelection)
{
    const QList<int> values{1, 2, 3};
    auto text = [](const int &v) { return QStringLiteral("值%1").arg(v); };
    // The answer decides what a tap does: false refuses the pick and keeps the sheet, nullopt lets
    // the pick go through. So value 1 is refused, and value 3 closes the sheet.
    std::function<QCoro::Task<std::optional<bool>>(const int &)> onTap = [](const int &v) -> QCoro::Task<std::optional<bool>> {
        if (v == 1)
            co_return false;
        co_return std::nullopt;
    };
    // Of the two numbers the first is the default, which gets （默认） in its title, and the second is
    // the current choice, which gets the selection mark.
    auto pick = MyPopup::showSelectSimple<int>(values, QStringLiteral("选择"), text, 2, 3, onTap);
    drain();
    auto *list = MyPopup::topModal()->findChild<MySettingList *>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->rows[1].title, QStringLiteral("值2（默认）"));
    EXPECT_TRUE(list->isSelect(list->rows[2], 2));
    // The row's handler is called directly, with the list, the row and its index, so no pixel
    // position has to be found.
    list->rows[0].onItemTap(list, list->rows[0], 0);
    drain();
    EXPECT_EQ(MyPopup::modalCount(), 1) << "an onTap answering false keeps the sheet";
    list->rows[2].onItemTap(list, list->rows[2], 2);
    drain();
    EXPECT_EQ(MyPopup::modalCount(), 0);
    // The result is the picked value and not its index: the row at index 2 holds 3.
    EXPECT_EQ(runTask(std::move(pick)), 3);

    auto dismissed = MyPopup::showSelectSimple<int>(values, QStringLiteral("选择"), text);
    drain();
    tapOutside();
    EXPECT_EQ(runTask(std::move(dismissed)), std::nullopt);
}

TEST_F(PopupTest, InformationSheetLoadsAfterHalfASecond)
{
    int loads = 0;
    auto sheet = MyPopup::showListInfo(QStringLiteral("信息"), std::nullopt,
                                       [&loads](std::shared_ptr<MySimpleListController<MySettingListItemData_c>>)
                                           -> QCoro::Task<QList<MySettingListItemData_c>> {
                                           ++loads;
                                           MySettingListItemData_c a;
                                           a.title = QStringLiteral("大小");
                                           a.infoCross = QStringLiteral("3 MB");
                                           // This row is left without an info text on purpose,
                                           // because the sheet has to fill in 『未知』 for it.
                                           MySettingListItemData_c b;
                                           b.title = QStringLiteral("码率");
                                           co_return QList<MySettingListItemData_c>{a, b};
                                       });
    drain();
    EXPECT_TRUE(MyPopup::topModal()->findChild<QWidget *>(QStringLiteral("MySimpleList-loading")));
    // The loader is not called before 500 ms, and until then the sheet shows its loading view. At
    // 499 ms the count is still 0.
    loop.advance(499);
    EXPECT_EQ(loads, 0);
    loop.advance(1);
    drain();
    auto *list = MyPopup::topModal()->findChild<MySettingList *>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->rows[1].infoCross, QStringLiteral("『未知』"));
    // A long press joins the row's title and info with a colon, puts them on the clipboard and
    // reports it in a toast.
    list->onItemLongPress(list, list->rows[0], 0);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("大小:3 MB"));
    EXPECT_EQ(MyPopup::currentToastText(), QStringLiteral("已复制"));
}

TEST_F(PopupTest, NoOverlayShowsNothing)
{
    // With no root there is nowhere to put a popup. The alert then has to answer at once with an
    // empty value, or a caller awaiting it would wait forever.
    MyOverlayManager::setRoot(nullptr);
    auto a = MyPopup::showAlert(QStringLiteral("无处显示"));
    ASSERT_TRUE(a.isReady());
    EXPECT_FALSE(runTask(std::move(a)).isValid());
    MyPopup::showEasyToast(QStringLiteral("x"));
    EXPECT_FALSE(MyPopup::currentToast());
    // The root is static state, so it is put back before the test ends.
    MyOverlayManager::setRoot(root.get());
}

TEST_F(PopupTest, CoreToastsReachThePopupThroughTheHooks)
{
    // Declared before the guard on purpose: locals are destroyed in reverse order, so the guard
    // goes first and the address it was given stays valid as long as it lives.
    MyKitAppHooks_c hooks;
    AppHooksGuard_c guard(&hooks);
    AppHooks_c::current().showEasyToast(QStringLiteral("请求取消"));
    EXPECT_EQ(MyPopup::currentToastText(), QStringLiteral("请求取消"));
}

// The simple selection hands each value's icon to its row and sizes the sheet with the builder.
TEST_F(PopupTest, SimpleSelectionIconsAndSize)
{
    const QList<int> values{1, 2};
    std::optional<double> askedH;
    // Records the height it is asked with, which proves that the selection passes the builder on
    // to its sheet.
    MySizeBuilder size = [&askedH](double h) -> std::optional<MySize_c> {
        askedH = h;
        return MySize_c{h * 0.5, 700};
    };
    auto pick = MyPopup::showSelectSimple<int>(
        values, QStringLiteral("图标"), [](const int &v) { return QString::number(v); }, std::nullopt, std::nullopt, {}, std::nullopt, {}, {},
        false,
        [](const int &v) {
            // Each value fills one of the two fields: the first ends up in leaderSvgName, the
            // second in leaderSvgImg. Value 1 sets only the first, so its row must have no image.
            return v == 1 ? MyPopup::SimpleRowSvg_c{QStringLiteral("music"), std::nullopt}
                          : MyPopup::SimpleRowSvg_c{std::nullopt, QStringLiteral("folder")};
        },
        size);
    drain();
    auto *list = MyPopup::topModal()->findChild<MySettingList *>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->rows[0].leaderSvgName, QStringLiteral("music"));
    EXPECT_EQ(list->rows[0].leaderSvgImg, std::nullopt);
    EXPECT_EQ(list->rows[1].leaderSvgImg, QStringLiteral("folder"));
    ASSERT_TRUE(askedH);
    MyPopup::closeTop();
    drain();
    EXPECT_EQ(runTask(std::move(pick)), std::nullopt);
}

// The choice row shows the controller's value, follows its updates, and its sheet's pick reaches
// the change callback; a dismissed sheet changes nothing.
TEST_F(PopupTest, ChoiceRowOpensTheSimpleSelection)
{
    auto ctrl = PopupLevelCtrl::make(false);
    QList<int> changes;
    MySettingListItemData_c::SwitchTextOptions_c<int> o;
    o.builderId = QStringLiteral("level");
    o.infoCross = QStringLiteral("一段说明");
    o.popupDepict = QStringLiteral("选择一个级别");
    o.toDepict = [](const int &v) -> std::optional<QString> { return QStringLiteral("说明%1").arg(v); };
    // The 1 after the list of values is the default, while the getter reads the current level, 2,
    // from the controller. In the sheet the default mark and the selection therefore fall on
    // different rows.
    auto row = MySettingListItemData_c::buildSwitchTextGetBuilder<int>(
        ctrl, {1, 2, 3}, 1, [](MyRxControllerBase &c) { return static_cast<PopupLevelCtrl &>(c).level; }, QStringLiteral("级别"),
        [&changes](MyRxControllerBase &c, const int &v) {
            changes << v;
            // The value has to be stored before update() is called, because the update makes the
            // row read the level again through the getter. The id "level" is the builderId set
            // above; it connects the update to the row.
            static_cast<PopupLevelCtrl &>(c).level = v;
            c.update(QStringList{QStringLiteral("level")});
        },
        [](const int &v) { return QStringLiteral("第%1级").arg(v); }, o);
    EXPECT_FALSE(row.longInfo);
    // Before its control is built the row has no controller: a tap opens nothing.
    row.onItemTap(nullptr, row, 0);
    drain();
    EXPECT_EQ(MyPopup::modalCount(), 0);
    auto *list = new MySettingList({row}, false, std::nullopt, root.get());
    list->resize(1000, 300);
    list->show();
    drain();
    auto *text = qobject_cast<MyText *>(list->row(0)->control());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, QStringLiteral("第2级"));
    EXPECT_EQ(text->align, Qt::AlignCenter);

    // Taps now go through the list's own entry, whose control has been built, and so the sheet
    // opens.
    list->rows[0].onItemTap(list, list->rows[0], 0);
    drain();
    auto *sheet = MyPopup::topModal()->findChild<MySettingList *>();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->rows.size(), 3);
    EXPECT_EQ(sheet->rows[0].title, QStringLiteral("第1级（默认）"));
    EXPECT_EQ(sheet->rows[2].infoCross, QStringLiteral("说明3"));
    // The mark follows the controller's value 2 at index 1, not the default at index 0.
    EXPECT_TRUE(sheet->isSelect(sheet->rows[1], 1));
    EXPECT_FALSE(sheet->isSelect(sheet->rows[2], 2));
    sheet->rows[2].onItemTap(sheet, sheet->rows[2], 2);
    drain();
    // One tap gives one change, with the value 3 and not the index 2. The text in the row changes
    // too, through the update.
    EXPECT_EQ(changes, QList<int>{3});
    EXPECT_EQ(text->text, QStringLiteral("第3级"));

    // Opened a second time and dismissed, the sheet must not call the change callback again, not
    // even with the value it already shows.
    list->rows[0].onItemTap(list, list->rows[0], 0);
    drain();
    tapOutside();
    drain();
    EXPECT_EQ(changes, QList<int>{3});
    // The list is a child of root and would otherwise live on after this test's locals. Its row
    // refers to the controller and to "changes", so it is deleted first.
    delete list;
}

TEST_F(PopupTest, LaunchUrlShowsTheAddressAndSaysWhenItCannotOpen)
{
    QList<QUrl> opened;
    // Replaces the opening of addresses, so the test starts no browser. The function captures the
    // local list by reference, which is why the opener is reset at the end of the test.
    MyKit_c::setUrlOpener([&](const QUrl &u) {
        opened << u;
        return true;
    });
    struct Case
    {
        const char *name;
        QUrl url;
        std::optional<QString> content;
        QString text;
        bool opens;
    };
    const QList<Case> cases{
        {"plain", QUrl(QStringLiteral("https://example.org/help")), std::nullopt,
         QStringLiteral("•『帮助』\n• https://example.org/help"), true},
        {"with content", QUrl(QStringLiteral("https://example.org/group")), QStringLiteral("群号：123"),
         QStringLiteral("•『帮助』\n• 群号：123\n• https://example.org/group"), true},
        {"not http", QUrl(QStringLiteral("file:///etc/passwd")), std::nullopt, QStringLiteral("•『帮助』\n• file:///etc/passwd"), false},
    };
    for (const Case &c : cases) {
        opened.clear();
        auto a = MyPopup::showLaunchUrl(QStringLiteral("帮助"), c.url, c.content);
        drain();
        ASSERT_EQ(MyPopup::modalCount(), 1) << c.name;
        bool shown = false;
        // An alert can contain several texts of this type, its title for one, so it is enough that
        // one of them matches.
        for (MyTextCross *t : MyPopup::topModal()->findChildren<MyTextCross *>())
            shown = shown || t->text == c.text;
        EXPECT_TRUE(shown) << c.name;
        click(modalBtn("alertConfirm"));
        drain();
        // The confirm button closes the alert whether or not the address could be opened; a
        // failure is told in a toast afterwards.
        EXPECT_EQ(MyPopup::modalCount(), 0) << c.name;
        // The file address must not reach the opener at all. The opener here answers true to
        // everything, so the refusal has to come before it.
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.name;
        if (c.opens)
            EXPECT_FALSE(MyPopup::currentToastKind()) << c.name;
        else
            EXPECT_EQ(MyPopup::currentToastText(), MyPopup::launchUrlFailedText(c.url)) << c.name;
        // Removes a failure toast, so that the next case does not find it in the slot.
        runTask(MyPopup::closeEasy(false));
        drain();
        runTask(std::move(a));
    }
    MyKit_c::setUrlOpener({});
}

// A child that fills its card opaquely is clipped to the card's rounded shape: the pixels at a
// rounded corner stay as transparent as the card leaves them, a flat corner and the card's inside
// show the child. A change of the radii at the same size (a sheet placed flush with the window's
// bottom) clips again.
TEST_F(PopupTest, ACardKeepsWhatItsChildrenPaintInsideItsRoundedCorners)
{
    struct Case
    {
        const char *name;
        int top, bottom;          // the card's radii
        std::optional<int> laterBottom;  // the bottom radius set afterwards
        bool topRound, bottomRound;
    };
    const QList<Case> cases{
        {"all round", 70, 70, std::nullopt, true, true},
        {"flat bottom", 70, 0, std::nullopt, true, false},
        {"bottom flattened later", 70, 70, 0, true, false},
        {"bottom rounded later", 70, 0, 70, true, true},
    };
    for (const Case &c : cases) {
        // The card on a see-through host, as on a modal route.
        auto host = std::make_unique<QWidget>();
        host->resize(700, 500);
        auto *card = new MyPopupCard([] { return QColor(Qt::white); }, c.top, c.bottom, host.get());
        auto *l = new QVBoxLayout(card);
        l->setContentsMargins(0, 0, 0, 0);
        auto *child = new QWidget;
        // The child fills its whole rectangle with opaque red, corners included. Without the
        // clipping a rounded corner would show alpha 255.
        child->setAutoFillBackground(true);
        QPalette pal = child->palette();
        pal.setColor(QPalette::Window, Qt::red);
        child->setPalette(pal);
        l->addWidget(child);
        card->setGeometry(50, 50, 600, 400);
        host->show();
        drain();
        if (c.laterBottom) {
            card->radiusBottom = *c.laterBottom;
            // The card's size does not change here, so no resize event would lead to a new clip;
            // the new radius takes effect through this call.
            card->reshape();
        }
        QImage whole(host->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents. Cleared first, an alpha of 0 means that nothing was
        // painted there.
        whole.fill(Qt::transparent);
        // DrawChildren alone leaves out the host's own background, which would otherwise lie
        // behind the corners and make them opaque.
        host->render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);
        // The card starts at (50, 50) in the host. After this cut, (0, 0) is the card's own corner
        // and (599, 399) the opposite one.
        const QImage img = whole.copy(card->geometry());
        const int w = img.width(), h = img.height();
        EXPECT_EQ(img.pixel(w / 2, h / 2), qRgb(255, 0, 0)) << c.name;
        // The middle of the edge is at x 300, far from the arcs, which reach 70 in from either
        // side.
        EXPECT_EQ(img.pixel(w / 2, 0), qRgb(255, 0, 0)) << c.name << ": the straight top edge";
        // The outermost pixel of a rounded corner lies outside the arc and stays at alpha 0; with
        // a radius of 0 the child covers it at 255.
        for (const QPoint p : {QPoint(0, 0), QPoint(w - 1, 0)})
            EXPECT_EQ(qAlpha(img.pixel(p)), c.topRound ? 0 : 255) << c.name << ": top corner " << p.x();
        for (const QPoint p : {QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            EXPECT_EQ(qAlpha(img.pixel(p)), c.bottomRound ? 0 : 255) << c.name << ": bottom corner " << p.x();
    }
}
