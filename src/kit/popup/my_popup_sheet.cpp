// Modal popups of MyPopup: alerts, bottom sheets, selection and information sheets.
#include "kit/popup/my_popup.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/colour/colour_picker.h"
#include "kit/content_blocks.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/markdown_view.h"
#include "kit/misc/shimmer_list.h"
#include "kit/popup/popup_views.h"
#include "kit/route.h"
#include "kit/rx_controller.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Pairs an open modal with the completer its waiter is suspended on. The route is held weakly, so
// an entry can outlast its widget; code that touches the route tests the pointer first.
struct ModalEntry
{
    QPointer<MyModalRoute> route;
    Completerzq_c<QVariant> done;
};
// Open modals in the order they were shown, the newest last. showModal appends an entry and
// closeRoute takes it out again. closeTop, backPressed and topModal look at the end of the list,
// so the order decides which popup a close or a back press reaches.
QList<ModalEntry> g_modals;

// Read anew on each call, so placers that call it during a layout follow a resized window. Without
// a theme store the window size from MyScreen_c stands in.
double usableW()
{
    MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    return s ? s->windowWidth() : MyScreen_c::windowSize().width();
}
double usableH()
{
    MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    return s ? s->windowHeight() : MyScreen_c::windowSize().height();
}
// Sheets size themselves in the height under the title bar.
double sheetContentH()
{
    MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    return s ? s->windowContentHeight() : MyScreen_c::windowSize().height();
}

// Closes one modal and wakes its waiter. The entry leaves the list before anything else happens,
// so code that runs because of the completion already sees the list without it, and a second close
// of the same route finds no entry and does nothing.
void closeRoute(MyModalRoute *route, const QVariant &result)
{
    for (int i = 0; i < g_modals.size(); ++i) {
        if (g_modals[i].route != route)
            continue;
        ModalEntry e = g_modals.takeAt(i);
        if (e.route) {
            // Hiding makes the popup vanish at once, while the deletion waits for the event loop:
            // the call may come from a button inside this very card, whose handler is still
            // running.
            e.route->hide();
            e.route->deleteLater();
        }
        // Has to come before the deferred deletion, because the destroyed handler set in showModal
        // completes the same completer with an empty value.
        e.done.complete(result);
        return;
    }
}

// Closes the modal popup showing `card`, when it is still open.
void closeCard(QWidget *card, const QVariant &result)
{
    for (const ModalEntry &e : std::as_const(g_modals))
        if (e.route && e.route->card() == card) {
            closeRoute(e.route, result);
            // The loop must end here: closeRoute has just removed an entry from the list being
            // walked.
            return;
        }
}

// `closeAfter`: the alert's card to close once the handler is done (null: leave it open).
QCoro::Task<> storeResult(std::shared_ptr<QVariant> result, std::function<QCoro::Task<QVariant>()> handler,
                          QPointer<QWidget> closeAfter)
{
    *result = co_await handler();
    // The answer is stored before the close, since the close wakes showAlert, which reads it. If
    // the handler closed the alert itself, the card is either gone and this pointer null, or its
    // entry has left g_modals and closeCard finds nothing.
    if (closeAfter)
        closeCard(closeAfter, *result);
}

// Zero where low-level animation is turned off; slideIn is still called then, just with no time to
// run.
int transitionMs() { return myIsAnimated(MyAnimatedLevel_e::Low) ? 500 : 0; }

// The height an alert card's content asks for at width `w`.
int alertCardHeight(QWidget *c, int w)
{
    // Wrapped text needs more height in a narrower card, so a layout that supports it is asked for
    // the height at exactly this width. Others answer with their plain size hint.
    return c->layout()->hasHeightForWidth() ? c->layout()->heightForWidth(w) : c->sizeHint().height();
}

// Places an alert's card again when its content comes to ask for another height (a line that
// appears); the first answer is the one it was shown with.
class AlertCardFollower : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Qt sends a LayoutRequest to a widget when something in its layout has changed size or
        // visibility. Each path returns false, so the card still handles the event itself.
        if (e->type() != QEvent::LayoutRequest)
            return false;
        auto *card = static_cast<QWidget *>(o);
        const int want = alertCardHeight(card, card->width());
        // m_asked starts at -1, which marks the first request. If that one asks for 600, the
        // height is just recorded; a later 600 is dropped, and a later 660 leads to a new
        // placement.
        const bool first = m_asked < 0;
        if (want == m_asked)
            return false;
        m_asked = want;
        // The relayout is put off to the next turn of the event loop, so the card is not resized
        // in the middle of its own layout request. The route is the timer's context and is also
        // held weakly, so a modal deleted meanwhile is left alone.
        if (auto *route = qobject_cast<MyModalRoute *>(card->parentWidget()); route && !first)
            QTimer::singleShot(0, route, [route = QPointer<MyModalRoute>(route)] {
                if (route)
                    route->relayout();
            });
        return false;
    }

private:
    int m_asked = -1;
};

// Shows `card` modally and waits until it closes; opens and closes a controller scope around it.
// Back closes it where `closesOnBack` holds, by default where it is dismissible.
QCoro::Task<QVariant> showModal(QWidget *card, bool dismissible, MyModalRoute::Placer placer, std::optional<bool> closesOnBack = std::nullopt)
{
    // The card belongs to this function from the call on. With no overlay to show it in, it is
    // deleted here and the caller gets an empty QVariant, the same answer as for a dismissal.
    if (!MyOverlayManager::getState()) {
        delete card;
        co_return QVariant();
    }
    // The value returned here goes back to pageBack at the end. The two calls have to stay paired
    // on each path between them, which is why the part in between is wrapped in a try block.
    const int scope = MyRxCtrlManager_c::to().pageInto();
    QVariant result;
    try {
        auto *route = new MyModalRoute(card, dismissible, std::move(placer));
        // An explicit rule for back wins over the one for outside taps. showBottomSheet uses this
        // to let back close a sheet that ignores taps beside it.
        route->closesOnBack = closesOnBack.value_or(dismissible);
        ModalEntry entry{route, {}};
        // This copy shares its state with the one in the list, so the completion made by
        // closeRoute still arrives after the entry has been removed.
        Completerzq_c<QVariant> done = entry.done;
        g_modals.append(entry);
        QPointer<MyModalRoute> guard = route;
        // A dismissal goes through closeRoute instead of deleting the route directly, which keeps
        // the list and the waiter in step with the widget.
        route->onDismiss = [guard] {
            if (guard)
                closeRoute(guard, {});
        };
        // A route can also be destroyed from elsewhere, for example together with its parent
        // widget. Without this connection the coroutine would then stay suspended at its co_await
        // and the controller scope would stay open.
        QObject::connect(route, &QObject::destroyed, [done]() mutable { done.complete(QVariant()); });
        // When the overlay does not take the route, closeRoute completes `done` before it is
        // awaited. The co_await below then has its answer already, and the scope is closed in the
        // usual way.
        if (!MyOverlayFill_c::insertFilling(route)) {
            closeRoute(route, {});
        } else {
            route->relayout();
            route->setFocus();
            route->slideIn(transitionMs());
        }
        result = co_await done;
    } catch (...) {
    }
    // Also reached after an exception, which ends in the handler above; the result is then still
    // the empty QVariant it started as.
    MyRxCtrlManager_c::to().pageBack(scope);
    co_return result;
}

// The tap calls closeTop, which closes the last modal in the list and not a particular card. The
// box therefore relies on its own sheet being on top when it is tapped.
QWidget *closeBox(QColor bg)
{
    MyBtnParams p;
    p.svgName = u"cancel"_s;
    p.size = r(72);
    p.isInContentBlock = false;
    p.selected = false;
    p.shadow = false;
    p.onTap = [] { MyPopup::closeTop(); };
    auto *btn = new MyBtn(p);
    btn->setObjectName(u"closeSheet"_s);
    MyContentBlockOptions_c o;
    o.width = 72;
    o.height = 72;
    o.padding = {};
    o.margin = {};
    o.borderRadius = MyBorderRadius::circular({18});
    o.color = bg;
    return new MySettingContentBlock(btn, o);
}

// The sheet frame's place: full width at the bottom in column layout, else centred 50 units up.
MyModalRoute::Placer sheetPlacer(MySizeBuilder sizeBuilder)
{
    // Runs again on each layout, so the window height and the column state are never taken from
    // the time the sheet was opened. A missing size builder, or one that answers nullopt, falls
    // back to bottomSheetAutoSize.
    return [sizeBuilder](const QSize &area, QWidget *card) {
        const double H = sheetContentH();
        std::optional<MySize_c> s = sizeBuilder ? sizeBuilder(H) : std::nullopt;
        const MySize_c size = s.value_or(MyPopup::bottomSheetAutoSize(H));
        // Placing the card also sets its lower corners: square where it sits on the window's
        // bottom edge, rounded where it floats. A card of another type is placed all the same and
        // keeps its look.
        auto *c = qobject_cast<MyPopupCard *>(card);
        if (MyAdaptiveLayout::isColumn()) {
            if (c)
                c->radiusBottom = 0;
            // Only the height of `size` counts here. In an area 1000 high, a sheet of 700 starts
            // at y = 300 and takes the full width.
            return QRect(0, int(area.height() - size.height), area.width(), int(size.height));
        }
        if (c)
            c->radiusBottom = 70;
        // With an area of 1600 by 1000, a sheet of 1440 by 700 and r(50) equal to 25, x is (1600 -
        // 1440) / 2 = 80 and y is 1000 - 25 - 700 = 275.
        return QRect(int((area.width() - size.width) / 2), int(area.height() - r(50) - size.height), int(size.width), int(size.height));
    };
}
} // namespace

// The result becomes the value that showModal returns to whoever waits for the popup. The returned
// bool tells only whether there was an entry to close.
bool MyPopup::closeTop(const QVariant &result)
{
    if (g_modals.isEmpty())
        return false;
    closeRoute(g_modals.last().route, result);
    return true;
}

// Returns true when the press has been used up by a modal. A top modal that does not close on back
// still returns true, so the press does not reach the page underneath.
bool MyPopup::backPressed()
{
    if (g_modals.isEmpty())
        return false;
    MyModalRoute *top = g_modals.last().route;
    // Modals hidden by hideModalsForPage keep their place in the list. While the top one is
    // hidden, back belongs to the page they were hidden for.
    if (top && top->isHidden())
        return false;
    if (top && top->closesOnBack)
        closeRoute(top, {});
    return true;
}

// Hides the modals without closing them: their entries stay in g_modals and their waiters stay
// suspended. The answer holds just the routes hidden by this call. If one page hides sheet 1,
// sheet 2 opens there and a second page hides that, leaving the second page brings back sheet 2
// and not sheet 1.
QList<QPointer<QWidget>> MyPopup::hideModalsForPage()
{
    QList<QPointer<QWidget>> hidden;
    for (const ModalEntry &e : std::as_const(g_modals)) {
        if (e.route && !e.route->isHidden()) {
            e.route->hide();
            hidden << QPointer<QWidget>(e.route.data());
        }
    }
    return hidden;
}

void MyPopup::showModalsAfterPage(const QList<QPointer<QWidget>> &hidden)
{
    // The pointers are weak, so a modal destroyed while the page was up is skipped.
    for (const QPointer<QWidget> &w : hidden)
        if (w)
            w->show();
}

// Counts modals hidden for a page as well, because their entries remain in the list.
int MyPopup::modalCount() { return int(g_modals.size()); }
QWidget *MyPopup::topModal() { return g_modals.isEmpty() ? nullptr : g_modals.last().route.data(); }

// ---- alert

QCoro::Task<QVariant> MyPopup::showAlert(QString title, MyAlertOptions_c o)
{
    // Without a confirm handler the alert has a single button, whose default label then says close
    // instead of cancel. A label given by the caller wins in both cases.
    const bool hasConfirm = bool(o.onConfirm) || bool(o.onConfirmAsync);
    const QString textConfirm = o.textConfirm.isEmpty() ? u" 确定 "_s : o.textConfirm;
    const QString textCancel = !o.textCancel.isEmpty() ? o.textCancel : (hasConfirm ? u" 取消 "_s : u" 关闭 "_s);
    // Handlers put their answer into this shared box, and the end of this method reads it once the
    // modal has closed. An invalid QVariant in it means that no handler has answered by then.
    auto result = std::make_shared<QVariant>();

    const double A = MyNumber::shiftRadius(0.9 * usableH());
    // The limit for the content: A less 500 units, but not under 400 and not over A. For example,
    // A = 1500 gives 1000, A = 700 gives 400 instead of 200, and A = 300 gives 300.
    const double B = std::min(A, std::max(A - 500, 400.0));

    auto *card = new MyPopupCard([] { return MyKit_c::theme().contentDecoration.blockColor; }, 70, 70);
    card->setObjectName(u"alertCard"_s);
    // The follower has the card as its parent, so it is deleted along with it.
    card->installEventFilter(new AlertCardFollower(card));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
    col->setSpacing(0);
    auto *titleBox = new QWidget;
    auto *tl = new QVBoxLayout(titleBox);
    const int p50 = int(r(50));
    tl->setContentsMargins(p50, p50, p50, p50);
    auto *titleView = new MyTextInnerLine(title, 20, Qt::AlignCenter);
    titleView->setObjectName(u"alertTitle"_s);
    // A popup's title wraps: its card grows or its body scrolls, so the whole title fits.
    titleView->maxLines = 0;
    tl->addWidget(titleView);
    col->addWidget(titleBox);
    // A widget from the caller is used as it is, and contentStr is then not shown. Plain text is
    // wrapped without a line limit and put into a scroll view, so a long message scrolls once the
    // height limit is reached.
    QWidget *content = o.content;
    if (!content) {
        auto *t = new MyTextCross(o.contentStr);
        t->maxLines = 0;
        t->elide = false;
        t->setObjectName(u"alertContent"_s);
        content = new MyScrollView(MyEdgeInsets{}, Qt::Vertical, {t});
    }
    // The minimum is capped by B so that it cannot exceed the maximum set next: with B = 120 both
    // are 120 units, with B = 1000 they are 160 and 1000.
    content->setMinimumHeight(int(r(std::min(B, 160.0))));
    content->setMaximumHeight(int(r(B)));
    col->addWidget(content, 1);

    auto *btnBand = new QWidget;
    btnBand->setFixedHeight(int(r(250)));
    auto *bl = new QHBoxLayout(btnBand);
    bl->setSpacing(0);
    bl->addStretch(1);
    // `closeAfter`: the card to close once the handler is done (null: the handler decides).
    // Typed, not auto: a coroutine frame may not hold a lambda's own type (GCC 12).
    const std::function<MyBtn *(const QString &, bool, std::function<QVariant()>, std::function<QCoro::Task<QVariant>()>, bool,
                                QPointer<QWidget>)>
        makeBtn = [result](const QString &text, bool selected, std::function<QVariant()> sync,
                           std::function<QCoro::Task<QVariant>()> async, bool closeWhenNone, QPointer<QWidget> closeAfter) -> MyBtn * {
        MyBtnParams p;
        p.text = text;
        p.selected = selected;
        p.shadow = true;
        p.isInContentBlock = true;
        // An async handler takes precedence when a plain one is given too.
        if (async) {
            // The helper's frame owns copies of the handler and the result box: the button (and
            // this closure) may go away while the handler runs.
            p.onAsyncTap = [result, async, closeAfter]() { return storeResult(result, async, closeAfter); };
            return MyBtn::loading(p);
        }
        // With a plain handler, its answer is stored first and the card closes only if closeAfter
        // is set. With no handler at all, closeWhenNone decides whether the tap closes the top
        // modal or does nothing.
        p.onTap = [result, sync, closeWhenNone, closeAfter] {
            if (sync)
                *result = sync();
            else if (closeWhenNone)
                MyPopup::closeTop();
            if (sync && closeAfter)
                closeCard(closeAfter, *result);
        };
        return new MyBtn(p);
    };
    // Cancel passes no card to close, so a cancel handler has to close the alert itself, for
    // instance with closeTop. Without a handler the tap closes it.
    MyBtn *cancel = makeBtn(textCancel, false, o.onCancel, o.onCancleAsync, true, nullptr);
    cancel->setObjectName(u"alertCancel"_s);
    bl->addWidget(cancel);
    if (hasConfirm) {
        bl->addSpacing(int(r(50)));
        // closeOnConfirm hands over the card, and the alert then closes once the handler has
        // answered. Otherwise it stays open until the handler closes it, which lets a handler keep
        // it up after a wrong input.
        MyBtn *confirm = makeBtn(textConfirm, true, o.onConfirm, o.onConfirmAsync, false,
                                 o.closeOnConfirm ? QPointer<QWidget>(card) : QPointer<QWidget>());
        confirm->setObjectName(u"alertConfirm"_s);
        bl->addWidget(confirm);
    }
    bl->addStretch(1);
    col->addWidget(btnBand);

    const MyModalRoute::Placer placer = [A](const QSize &area, QWidget *c) {
        const double maxH = r(A);
        if (MyAdaptiveLayout::isColumn()) {
            const int w = int(area.width() - 2 * r(50));
            // The height is asked at the final width and then limited to r(A). A title or text
            // that would need more has to fit by scrolling inside the content.
            const int h = int(std::min<double>(alertCardHeight(c, w), maxH));
            return QRect(int(r(50)), int(area.height() - r(50) - h), w, h);
        }
        const double minW = r(std::max(double(MyNumber::shiftRadius(0.5 * usableW())), 800.0));
        const double maxW = r(std::max(double(MyNumber::shiftRadius(0.9 * usableW())), 800.0));
        // std::clamp requires that its lower bound is not above the upper one, which the inner
        // std::max guarantees. With bounds of 800 and 1400, a size hint of 500 gives 800 and one
        // of 1600 gives 1400.
        const int w = int(std::clamp<double>(c->sizeHint().width(), minW, std::max(minW, maxW)));
        const int h = int(std::min<double>(alertCardHeight(c, w), maxH));
        return QRect((area.width() - w) / 2, int(area.height() - r(50) - h), w, h);
    };
    auto awaited256 = showModal(card, o.enableDismissible, placer); // built outside co_await: GCC 12 mishandles temporaries there
    // What the closing call passed on: the handler's answer from closeCard, the argument of
    // closeTop, or an empty value after a dismissal.
    const QVariant closed = co_await std::move(awaited256);
    // A handler that closes the alert itself resumes this before its own answer is stored: the
    // close's result stands for it.
    co_return result->isValid() ? *result : closed;
}

QWidget *MyPopup::buildAlertContentBlock(QWidget *view)
{
    // The same formula as minW in the placer of showAlert, still in units: half the window's
    // width, but at least 800.
    const double w = std::max(double(MyNumber::shiftRadius(0.5 * usableW())), 800.0);
    return MySettingContentBlock::inContent(view, std::nullopt, std::nullopt, w);
}

QString MyPopup::launchUrlFailedText(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // For a web address the text says that the browser could not be opened. Another scheme, such
    // as ftp, gets the second text, which explains that only http and https links are opened.
    if (scheme == u"http"_s || scheme == u"https"_s)
        return u"无法打开浏览器访问: "_s + url.toString();
    return u"只能在浏览器打开 http(s) 链接: "_s + url.toString();
}

QCoro::Task<> MyPopup::showLaunchUrl(QString name, QUrl url, std::optional<QString> content)
{
    MyAlertOptions_c o;
    // The address is always shown: the user sees where the browser goes, also under a label.
    o.contentStr = u"•『"_s + name + u"』\n• "_s + (content ? *content + u"\n• "_s : QString()) + url.toString();
    o.onConfirm = [url] {
        const bool opened = MyKit_c::openUrl(url);
        // The handler closes the alert itself, before the toast about a failed start is shown. The
        // empty QVariant it returns counts as no answer in showAlert.
        MyPopup::closeTop();
        if (!opened)
            MyPopup::showEasyToast(MyPopup::launchUrlFailedText(url));
        return QVariant();
    };
    auto awaited275 = showAlert(u"即将跳转浏览器访问"_s, o); // built outside co_await: GCC 12 mishandles temporaries there
    co_await std::move(awaited275);
}

// ---- bottom sheets

MySize_c MyPopup::bottomSheetAutoSize(double h) { return {h >= r(1200) ? 0.7 * h : 0.9 * h, 0.9 * usableW()}; }
// MySize_c takes the height first and the width second. With h = 1000 and a usable width of 1600
// this is 900 high and 1440 wide.
MySize_c MyPopup::bottomSheetMaxSize(double h) { return {0.9 * h, 0.9 * usableW()}; }
MySize_c MyPopup::bottomSheetMaxHeightLimitWidth(double h)
{
    // Half the window's width, but at least 800 units: where r(800) is 800 pixels, a window of
    // 1400 gives 800 and not 700. In column layout sheetPlacer ignores this width and uses the
    // whole area.
    const double w = MyAdaptiveLayout::isColumn() ? 0.9 * usableW() : std::max(0.5 * usableW(), r(800));
    return {0.9 * h, w};
}
// Takes the height from one rule and the width from another: as high as an auto-sized sheet, as
// narrow as one with limited width.
MySize_c MyPopup::bottomSheetAutoHeightLimitWidth(double h)
{
    return {bottomSheetAutoSize(h).height, bottomSheetMaxHeightLimitWidth(h).width};
}

QCoro::Task<> MyPopup::showBottomSheetBase(std::optional<QColor> background, std::function<QWidget *()> builder, bool closeByOutside,
                                           MySizeBuilder sizeBuilder, std::optional<bool> closeByBack)
{
    // Without a fixed background the colour is looked up in the theme each time the card calls
    // this function, so an open sheet can follow a change of theme.
    auto *card = new MyPopupCard([background] { return background.value_or(MyKit_c::theme().bottomSheetColor); }, 70, 70);
    card->setObjectName(u"sheetCard"_s);
    auto *l = new QVBoxLayout(card);
    l->setContentsMargins(0, 0, 0, 0);
    // A missing builder, or one that returns null, leaves the card empty; it is still shown and
    // can be closed.
    if (QWidget *content = builder ? builder() : nullptr)
        l->addWidget(content);
    auto awaited301 = showModal(card, closeByOutside, sheetPlacer(std::move(sizeBuilder)), closeByBack); // built outside co_await: GCC 12 mishandles temporaries there
    co_await std::move(awaited301);
}

QCoro::Task<> MyPopup::showBottomSheet(std::function<QWidget *()> body, QString title, MyBottomSheetOptions_c o)
{
    const bool dismissible = o.enableDismissible;
    // enableDismissible alone gives the close box and the back key. A tap outside needs
    // enableCloseByNotBtn as well, so with only the first set, a stray tap beside the sheet does
    // not close it.
    const bool closeOutside = dismissible && o.enableCloseByNotBtn;
    const std::function<QWidget *()> builder = [body, title, o, dismissible]() -> QWidget * {
        auto *w = new QWidget;
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto *header = new QWidget;
        auto *hl = new QHBoxLayout(header);
        hl->setContentsMargins(int(r(50)), int(r(50)), int(r(50)), int(r(30)));
        // No spacing of the style's own: Qt puts none after the spacer but one before the close
        // box, which moved the title off the card's centre. The title box's padding keeps the gaps.
        hl->setSpacing(0);
        // Balances the close box, which is also 72 units wide, so that the stretched title box
        // between them is centred on the card. Both are left out together.
        if (dismissible)
            hl->addSpacing(int(r(72)));
        auto *t = new MyTextInnerLine(title, 20, Qt::AlignCenter);
        t->setObjectName(u"sheetTitle"_s);
        t->maxLines = 0;
        auto *tbox = new QWidget;
        auto *tbl = new QHBoxLayout(tbox);
        tbl->setContentsMargins(int(r(20)), 0, int(r(20)), 0);
        tbl->addWidget(t);
        hl->addWidget(tbox, 1);
        if (dismissible)
            hl->addWidget(closeBox(MyKit_c::theme().contentDecoration.listColor));
        col->addWidget(header);
        if (o.depict && !o.depict->isEmpty()) {
            auto *d = new MyTextCross(*o.depict);
            d->maxLines = 0;
            d->elide = false;
            auto *dbox = new QWidget;
            auto *dl = new QVBoxLayout(dbox);
            dl->setContentsMargins(int(r(50)), 0, int(r(50)), int(r(30)));
            dl->addWidget(d);
            col->addWidget(dbox);
        }
        // An empty widget replaces a missing body, so that the stretched place in the middle still
        // exists and pushes the confirm button to the bottom.
        QWidget *b = body ? body() : nullptr;
        if (!b)
            b = new QWidget;
        // The card's height follows the window, not the body: a body taller than its place
        // scrolls between the title and the button.
        col->addWidget(MyScrollView::filling(b), 1);
        // The async handler wins if both are set. Nothing in this method closes the sheet after a
        // confirm, so that is up to the handler.
        if (o.onConfirm || o.onConfirmAsync) {
            const MyEdgeInsets margin = MyEdgeInsets::only(30, 30, 30, 15);
            MyFullBtn *btn = o.onConfirmAsync ? MyFullBtn::loading(o.onConfirmAsync, o.textConfirm, false, false, nullptr, margin)
                                              : new MyFullBtn(o.onConfirm, o.textConfirm, false, margin);
            btn->setObjectName(u"sheetConfirm"_s);
            col->addWidget(btn);
        }
        col->addSpacing(int(r(20)));
        return w;
    };
    // A sheet with its close box closes on back too, also where a tap outside does not.
    auto awaited352 = showBottomSheetBase(std::nullopt, builder, closeOutside, o.sizeBuilder, dismissible); // built outside co_await: GCC 12 mishandles temporaries there
    co_await std::move(awaited352);
}

// ---- selection sheets

namespace {
// The rows of a simple-list controller as setting rows; rebuilt when the controller updates.
class MySelectRows : public QWidget
{
public:
    MySelectRows(std::shared_ptr<MySimpleListController<MySettingListItemData_c>> ctrl,
                 std::function<bool(const MySettingListItemData_c &, int)> isSelect, bool enableCopy)
        : m_ctrl(std::move(ctrl)), m_isSelect(std::move(isSelect)), m_copy(enableCopy)
    {
        setObjectName(u"selectRows"_s);
        m_lay = new QVBoxLayout(this);
        m_lay->setContentsMargins(0, 0, 0, 0);
        QPointer<MySelectRows> self = this;
        // The controller may belong to the caller and live longer than these rows, hence the weak
        // pointer. Watchers run on later updates only, so the first build is the direct call
        // below.
        m_sub = m_ctrl->addWatcher([self] {
            if (self)
                self->rebuild();
        });
        rebuild();
    }
    void rebuild()
    {
        // An update can arrive while a row of the old body is still handling its tap, so the old
        // body is deleted later. It is hidden right away so that it does not show next to its
        // successor.
        if (m_body) {
            m_body->hide();
            m_body->deleteLater();
        }
        // While the controller reports loading, placeholder rows stand in for the list. A later
        // update runs this method again and swaps in the real rows.
        if (m_ctrl->isAllShimmer) {
            m_body = new MyShimmerSimpleList(4, MyEdgeInsets{});
            m_body->setObjectName(u"MySimpleList-loading"_s);
        } else {
            auto *list = new MySettingList(m_ctrl->list, true, MyEdgeInsets{});
            list->isSelect = m_isSelect;
            if (m_copy)
                list->onItemLongPress = [](MySettingList *, const MySettingListItemData_c &row, int) {
                    // Copies title and info joined by a colon: a row "CPU" with info "8" gives
                    // "CPU:8", and without info "CPU:".
                    QApplication::clipboard()->setText(row.title + u":"_s + row.infoCross.value_or(QString()));
                    MyPopup::showEasyToast(u"已复制"_s);
                };
            // Comes after isSelect and the long-press handler have been set, so that the rows are
            // built with them.
            list->rebuild();
            // The kit's scrolling list: wheel and keys, no platform scroll bar.
            auto *scroll = new MyScrollView(MyEdgeInsets{}, Qt::Vertical, {list});
            list->setAutoFillBackground(false);
            m_body = scroll;
        }
        m_lay->addWidget(m_body);
    }
    MySettingList *settingList() const { return findChild<MySettingList *>(); }

private:
    std::shared_ptr<MySimpleListController<MySettingListItemData_c>> m_ctrl;
    std::function<bool(const MySettingListItemData_c &, int)> m_isSelect;
    bool m_copy;
    QVBoxLayout *m_lay;
    QPointer<QWidget> m_body;
    StreamzqSubscription_c m_sub;
};
} // namespace

QCoro::Task<> MyPopup::showSelect(QString title, MySelectOptions_c o)
{
    auto ctrl = o.controller;
    // A controller passed by the caller wins, and o.data is not read then. With neither of them
    // the sheet shows an empty list.
    if (!ctrl) {
        ctrl = MySimpleListController<MySettingListItemData_c>::make(o.data.value_or(QList<MySettingListItemData_c>{}), false);
    }
    // An empty text counts as none; otherwise it would leave a blank line and an extra gap above
    // the rows.
    const std::optional<QString> depict = o.depict && o.depict->isEmpty() ? std::nullopt : o.depict;
    // True for a controller created above and for one that showListInfo created and marked as
    // such. A caller's own controller is not initialized here, because its life is the caller's
    // business.
    const bool madeHere = !o.controller || o.madeController;
    const std::function<QWidget *()> builder = [ctrl, title, depict, o, madeHere]() -> QWidget * {
        // A controller made here joins the sheet's scope and is deleted with it.
        if (madeHere)
            ctrl->initialize();
        auto *w = new QWidget;
        auto *col = new QVBoxLayout(w);
        const int p = int(r(50));
        col->setContentsMargins(p, p, p, p);
        col->setSpacing(0);
        auto *head = new QHBoxLayout;
        head->setSpacing(0);
        // Centred on the card as every sheet's title: a gap as wide as the close box and its gap
        // balances them.
        head->addSpacing(int(r(72)) + int(r(30)));
        auto *t = new MyTextInnerLine(title, 20, Qt::AlignCenter);
        t->setObjectName(u"selectTitle"_s);
        t->maxLines = 0;
        auto *tbox = new QWidget;
        auto *tbl = new QHBoxLayout(tbox);
        tbl->setContentsMargins(int(r(20)), 0, int(r(20)), 0);
        tbl->addWidget(t);
        head->addWidget(tbox, 1);
        head->addSpacing(int(r(30)));
        head->addWidget(closeBox(MyKit_c::theme().contentDecoration.innerListColor));
        col->addLayout(head);
        if (depict) {
            col->addSpacing(int(r(30)));
            auto *d = new MyTextCross(*depict);
            d->maxLines = 0;
            d->elide = false;
            d->setObjectName(u"selectDepict"_s);
            col->addWidget(d);
        }
        col->addSpacing(int(r(30)));
        col->addWidget(new MySelectRows(ctrl, o.isSelect, o.enableCopy), 1);
        return w;
    };
    // Passes true for outside taps and no rule of its own for back, so back closes this sheet as
    // well.
    auto awaited457 = showBottomSheetBase(MyKit_c::theme().contentDecoration.blockColor, builder, true, o.sizeBuilder); // built outside co_await: GCC 12 mishandles temporaries there
    co_await std::move(awaited457);
}

QCoro::Task<std::optional<int>> MyPopup::showSelectSimpleRows(QList<SimpleRow_c> rows, QString title,
                                                              std::function<QCoro::Task<std::optional<bool>>(int)> onTap,
                                                              std::optional<QString> depict, std::function<QWidget *()> normalAction,
                                                              bool selectAll, MySizeBuilder sizeBuilder)
{
    // The tapped row's index travels through this shared box from the tap to the final co_return.
    // It stays empty when the sheet is closed without a choice.
    auto chosen = std::make_shared<std::optional<int>>();
    QList<MySettingListItemData_c> data;
    QList<bool> selected;
    for (int i = 0; i < rows.size(); ++i) {
        const SimpleRow_c &src = rows[i];
        MySettingListItemData_c row;
        row.title = src.text + (src.isDefault ? u"（默认）"_s : QString());
        row.infoCross = src.infoCross;
        row.leaderSvgName = src.svgName;
        row.leaderSvgImg = src.svgImg;
        // The extra action goes only to rows that are not selected, and with selectAll to none.
        if (!(selectAll || src.isSelected))
            row.normalAction = normalAction;
        // The index is captured from the loop, so the answer refers to the caller's `rows`,
        // whatever index the list passes to the handler.
        row.onItemTap = [chosen, onTap, i](MySettingList *, const MySettingListItemData_c &, int) {
            // The coroutine takes what it needs as parameters, which are copied into its frame.
            // Captures would live in the lambda object, and that is gone when the tap handler
            // returns while onTap may still be waiting.
            auto run = [](std::shared_ptr<std::optional<int>> chosen, std::function<QCoro::Task<std::optional<bool>>(int)> onTap,
                          int i) -> QCoro::Task<> {
                std::optional<bool> ok;
                if (onTap)
                    ok = co_await onTap(i);
                // Only an explicit false keeps the sheet open and the choice empty. True, no
                // answer, or no onTap at all accept the row.
                if (ok.has_value() && !*ok)
                    co_return;
                *chosen = i;
                // Closing wakes the method that returns the choice, so the index is stored first.
                // closeTop takes the last modal, so a popup opened by onTap has to be closed
                // before onTap answers.
                MyPopup::closeTop();
            };
            snvDetach(run(chosen, onTap, i), "MyPopup.showSelect");
        };
        data.append(row);
        selected.append(src.isSelected);
    }
    MySelectOptions_c o;
    o.data = data;
    o.depict = depict;
    o.sizeBuilder = sizeBuilder;
    // QList::value gives false for an index outside the list instead of failing. With selectAll no
    // such test is set.
    if (!selectAll)
        o.isSelect = [selected](const MySettingListItemData_c &, int i) { return selected.value(i); };
    auto awaited500 = showSelect(title, o); // built outside co_await: GCC 12 mishandles temporaries there
    co_await std::move(awaited500);
    co_return *chosen;
}

QCoro::Task<> MyPopup::showListInfo(QString title, std::optional<QList<MySettingListItemData_c>> data,
                                    std::function<QCoro::Task<QList<MySettingListItemData_c>>(
                                        std::shared_ptr<MySimpleListController<MySettingListItemData_c>>)> load)
{
    // The controller starts with whatever data is given, and the second argument tells it whether
    // a loader will follow.
    auto ctrl = MySimpleListController<MySettingListItemData_c>::make(data.value_or(QList<MySettingListItemData_c>{}), bool(load));
    if (load) {
        // The loader runs even when the sheet has closed meanwhile: its timer is kept apart.
        static QHash<int, std::shared_ptr<LoopTimer_c>> pending;
        static int nextId = 1;
        const int id = nextId++;
        // Waits half a second before loading. The map keeps the timer alive after this coroutine
        // has ended, each under its own id, so several sheets can wait at the same time. The
        // closure shares ownership of the controller, which therefore still exists when the loader
        // runs.
        pending.insert(id, std::shared_ptr<LoopTimer_c>(LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [ctrl, load, id] {
            auto run = [](std::shared_ptr<MySimpleListController<MySettingListItemData_c>> ctrl,
                          std::function<QCoro::Task<QList<MySettingListItemData_c>>(
                              std::shared_ptr<MySimpleListController<MySettingListItemData_c>>)> load) -> QCoro::Task<> {
                auto awaited518 = load(ctrl); // built outside co_await: GCC 12 mishandles temporaries there
                QList<MySettingListItemData_c> rows = co_await std::move(awaited518);
                // Loaded rows without info get a text that says unknown, so they do not look
                // unfinished. Rows passed in through `data` are not changed this way.
                for (auto &row : rows)
                    if (!row.infoCross)
                        row.infoCross = u"『未知』"_s;
                ctrl->update_list(rows, false);
                ctrl->setIsAllShimmer();
            };
            snvDetach(run(ctrl, load), "MyPopup.showSelect.load");
            // Stays the last statement, since it drops the stored timer and the captures of this
            // closure may go with it.
            pending.remove(id);
        })));
    }
    MySelectOptions_c o;
    o.controller = ctrl;
    o.enableCopy = true;
    // Tells showSelect that this controller came from the kit and not from a caller, so it is
    // initialized there like one of its own.
    o.madeController = true;
    auto awaited534 = showSelect(title, o); // built outside co_await: GCC 12 mishandles temporaries there
    co_await std::move(awaited534);
}

QCoro::Task<> MyPopup::showSelectColor(QColor initial, std::function<void(QColor)> onChange, QList<QColor> recent, QString title)
{
    // The current colour lives in the picker; every change reaches the caller at once.
    const std::function<QWidget *()> body = [initial, onChange, recent]() -> QWidget * {
        // There is no confirm step: closing the sheet neither reports a colour nor goes back to
        // the initial one.
        auto *picker = new MyColorPicker(initial, recent, onChange);
        return new MyScrollView(MyEdgeInsets::symmetric(50, 20), Qt::Vertical, {picker});
    };
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto awaited558 = showBottomSheet(body, title, o); // built outside co_await: GCC 12 mishandles temporaries there
    co_await std::move(awaited558);
}

// The title is fixed to a text about a failed start of the network proxy, so the method suits that
// message only. Other markdown goes through showBottomSheet with a title of its own, as
// mySimpleBtnHelp does.
QCoro::Task<> MyPopup::showBottomSheetMarkdown(QString markdown)
{
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetAutoHeightLimitWidth(h); };
    auto awaited565 = showBottomSheet([markdown]() -> QWidget * { return new MyMarkdown(markdown); }, u"网络代理初始化失败"_s, o); // built outside co_await: GCC 12 mishandles temporaries there
    co_await std::move(awaited565);
}

QWidget *mySimpleBtnHelp(QString title, QString markdown, QWidget *parent)
{
    MyBtnParams p;
    p.svgName = u"help"_s;
    p.shadow = false;
    p.onTap = [title, markdown] {
        // A tap handler cannot wait for a coroutine, so the sheet runs as a detached task. Title
        // and text are held by value in the closure, and the markdown view is built anew for each
        // tap.
        snvDetach(MyPopup::showBottomSheet([markdown]() -> QWidget * { return new MyMarkdown(markdown, std::nullopt, false); }, title),
                  "MyPopup.showBottomSheetMarkdown");
    };
    auto *b = new MyBtn(p, parent);
    b->setObjectName(u"helpBtn"_s);
    return b;
}
