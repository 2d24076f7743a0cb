/*
 * Builds the text input page and the first-data page. The input page writes what is typed into a
 * string object shared with its caller, and rebuilds its widgets when the status text or the
 * chosen layout changes; a holder string carries the text across, and one focus node serves the
 * successive fields. The first-data page starts the job held in a static function after a short
 * delay, then closes its own route with the answer. Delayed and awaited steps hold the page
 * through QPointer, because it can be destroyed while they wait.
 */
#include "shell/global_pages.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/inputs.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/popup/popup_views.h"
#include "kit/route.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;

namespace {

// A card with the theme's background colour and rounded corners (50 units).
class TextInputCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(MyKit_c::theme().backgroundColor);
        p.drawRoundedRect(QRectF(rect()), r(50), r(50));
    }
};

QWidget *textInputLine(const QString &text, MyTextStyle style, int maxLines)
{
    auto *t = new MyText(text, style);
    t->align = Qt::AlignCenter;
    t->maxLines = maxLines;
    t->setFixedHeight(int(r(80)) * maxLines);
    return t;
}

} // namespace

// ---- text input

TextInputPage::TextInputPage(const QVariant &arguments, QWidget *parent) : QWidget(parent), m_focus(new MyFocusNode_c(this))
{
    setObjectName(u"textInputPage"_s);
    // Arguments of another type leave the default pageArg, whose shared strings exist. A caller's
    // own argument must also hold both bindStr and statusText, as they are used without a null
    // test.
    if (arguments.canConvert<TextInputPageArg_c>())
        pageArg = arguments.value<TextInputPageArg_c>();
    m_holder = std::make_shared<QString>(pageArg.bindStr->value().value_or(QString()));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // A confirm handler can show a message by setting statusText: the change rebuilds the page
    // while it stays open. The subscription is tied to the page's life.
    StreamzqSubscription_c::keepWhileAlive(this, pageArg.statusText->addWatcher([this] { rebuild(); }));
    rebuild();
}

QString TextInputPage::text() const { return m_input ? m_input->base()->text() : *m_holder; }

void TextInputPage::cancel() { SnvRoute_c::back(); }

namespace {
// The confirm tap took the focus off the field; when the confirm refused the text, the page is
// still the top route and the field takes the keys again.
void textInputRefocus(QPointer<TextInputPage> page)
{
    // The zero timer lets the current event finish first. With the page as its context, the call
    // is dropped when the page is destroyed.
    QTimer::singleShot(0, page, [page] {
        if (page && page->isVisible() && MyRoute_c::currentRoute() == u"/global/textInput"_s)
            page->focusField();
    });
}

QCoro::Task<> textInputConfirmAsync(QPointer<TextInputPage> page)
{
    auto run = page->pageArg.onConfirmAsync(page->pageArg);
    co_await std::move(run);
    // The handler may have closed the page during the wait, so the pointer is tested before it is
    // used again.
    if (page)
        textInputRefocus(page);
}
} // namespace

// The async handler goes first, then the plain one. Either of them decides itself whether the page
// closes; only without both does confirming go back with the text as the answer.
void TextInputPage::confirm()
{
    if (pageArg.onConfirmAsync) {
        snvDetach(textInputConfirmAsync(this), "TextInputPage.confirm");
        return;
    }
    if (pageArg.onConfirm) {
        pageArg.onConfirm(pageArg);
        textInputRefocus(this);
        return;
    }
    SnvRoute_c::back(QVariant(text()));
}

QWidget *TextInputPage::buildTitle(double availableHeight)
{
    Q_UNUSED(availableHeight);
    auto *box = new QWidget;
    auto *lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(textInputLine(pageArg.title, MyTextStyle::main(), 1));
    lay->addWidget(textInputLine(pageArg.tip, MyTextStyle::cross(), 2));
    lay->addWidget(textInputLine(pageArg.statusText->value().value_or(QString()), MyTextStyle::cross(), 2));
    // One title line, two tip lines and two status lines make 1 + 2 + 2 = 5 rows of 80 units. The
    // row is cut to whole pixels before multiplying, as in textInputLine, so the sums agree.
    box->setFixedHeight(int(r(80)) * 5);
    return box;
}

void TextInputPage::rebuild()
{
    // The text is saved before m_input is cleared, because text() reads it from the field.
    // deleteLater is needed since a handler running inside one of these widgets can set statusText
    // and so lead here.
    if (m_content) {
        *m_holder = text();
        m_content->deleteLater();
        m_content = nullptr;
        m_input = nullptr;
    }
    const bool column = usesColumn();
    const double h = height() > 0 ? height() : MyScreen_c::windowSize().height();
    m_builtColumn = column;
    // Low pages leave the title out. A height of 600 units shows it beside the field but not above
    // it. resizeEvent repeats these limits and must stay in step.
    m_builtTitle = column ? h >= r(700) : h >= r(500);

    MyInputParams params;
    params.value = m_holder;
    params.focusNode = m_focus;
    // No limit: a multi-line field that fills its place and scrolls beyond.
    params.maxLines = pageArg.maxLines.value_or(6);
    params.fillHeight = true;
    // The handler holds the shared string and not the page. As it follows the edits, a confirm
    // handler can read the text from its argument.
    auto bind = pageArg.bindStr;
    params.onChanged = [bind](const QString &t) { bind->setValue(t); };
    m_input = new MyInput(params, MyEdgeInsets::all(30), true);

    auto *btns = new QWidget;
    btns->setFixedHeight(int(r(180)));
    auto *bl = new QHBoxLayout(btns);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addStretch(1);
    bl->addWidget(new MyBtn(MyBtnParams{.text = u"  取消  "_s, .onTap = [this] { cancel(); }}));
    bl->addStretch(1);
    // One of the two handlers is set and the other left empty. With onConfirmAsync the button gets
    // a task it can wait for; otherwise a tap goes through confirm().
    bl->addWidget(MyBtn::loading(MyBtnParams{.text = u"  确定  "_s,
                                             .onTap = pageArg.onConfirmAsync ? std::function<void()>() : std::function<void()>([this] { confirm(); }),
                                             .onAsyncTap = pageArg.onConfirmAsync ? std::function<QCoro::Task<>()>([this]() -> QCoro::Task<> {
                                                 auto run = pageArg.onConfirmAsync(pageArg);
                                                 co_await std::move(run);
                                             })
                                                                                  : std::function<QCoro::Task<>()>(),
                                             .selected = true}));
    bl->addStretch(1);

    if (column) {
        m_content = new QWidget;
        auto *outer = new QVBoxLayout(m_content);
        const int m = int(r(50));
        outer->setContentsMargins(m, m, m, m);
        auto *card = new TextInputCard;
        auto *cl = new QVBoxLayout(card);
        cl->setContentsMargins(0, int(r(30)), 0, 0);
        if (*m_builtTitle)
            cl->addWidget(buildTitle(h));
        // A one-line input keeps its height; the free height stays under it.
        const bool oneLine = pageArg.maxLines == std::optional<int>(1);
        cl->addWidget(m_input, oneLine ? 0 : 1);
        if (oneLine)
            cl->addStretch(1);
        cl->addWidget(btns);
        // From 1800 units up the card takes no stretch and the area below it cancels on a tap.
        // Below that height the card fills the page.
        outer->addWidget(card, h >= r(1800) ? 0 : 1);
        if (h >= r(1800)) {
            auto *close = new MyGestureDetector;
            close->onTap = [this] { cancel(); };
            outer->addWidget(close, 1);
        }
    } else {
        // Side by side, title and buttons share the left half, and the field has the right half to
        // itself.
        m_content = new TextInputCard;
        auto *row = new QHBoxLayout(m_content);
        auto *left = new QVBoxLayout;
        left->addSpacing(int(r(30)));
        if (*m_builtTitle)
            left->addWidget(buildTitle(h));
        left->addStretch(1);
        left->addWidget(btns);
        left->addSpacing(int(r(30)));
        row->addLayout(left, 1);
        auto *right = new QVBoxLayout;
        right->addWidget(m_input, 1);
        row->addLayout(right, 1);
    }
    layout()->addWidget(m_content);
}

void TextInputPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), MyKit_c::theme().barrierColor);
}

// The title and the field side by side only where two columns of the design fit.
bool TextInputPage::usesColumn() const
{
    const double w = width() > 0 ? width() : MyScreen_c::windowSize().width();
    return MyAdaptiveLayout::isColumn() || !MyAdaptiveLayout::twoColumnsFit(w);
}

void TextInputPage::resizeEvent(QResizeEvent *)
{
    // Rebuilding is kept to a change of choice: a column page going from 720 to 690 units loses
    // its title and is rebuilt, while 720 to 900 is left to the layouts.
    const bool column = usesColumn();
    const bool title = column ? height() >= r(700) : height() >= r(500);
    if (m_builtColumn != column || m_builtTitle != title)
        rebuild();
}

void TextInputPage::showEvent(QShowEvent *)
{
    // Focus is requested for the first show only; showing the page again later leaves it where it
    // is.
    if (m_focusRequested)
        return;
    m_focusRequested = true;
    QPointer<TextInputPage> self = this;
    QTimer::singleShot(200, this, [self] {
        if (self)
            self->focusField();
    });
}

void TextInputPage::focusField()
{
    if (m_input)
        m_focus->requestFocus();
}

// ---- first data

std::function<QCoro::Task<bool>()> InitDataPage::initDataFun;

InitDataPage::InitDataPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"initDataPage"_s);
    auto *content = new QWidget;
    auto *cl = new QVBoxLayout(content);
    m_loading = new MyLoadingDots(r(200), QColor::fromRgba(0xFF66CCFF));
    auto *done = new MyTextMain(u"已完成，即将自动进入 App ..."_s);
    done->align = Qt::AlignCenter;
    m_done = done;
    cl->addStretch(1);
    cl->addWidget(m_loading, 0, Qt::AlignCenter);
    cl->addWidget(m_done);
    cl->addStretch(1);
    MyTitleBlockOptions_c o;
    o.margin = MyEdgeInsets::all(50);
    auto *block = new MySettingTitleContentBlock(u"正在初始化数据"_s, content, o);
    auto *frame = new MyWindowBase(block, false);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(frame);
    // m_running starts as true, so the dots show during the 700 ms before the job begins.
    refresh();
    QPointer<InitDataPage> self = this;
    QTimer::singleShot(700, this, [self] {
        if (self)
            snvDetach(self->runInitDataFun(), "InitDataPage.runInitDataFun");
    });
}

void InitDataPage::refresh()
{
    m_loading->setVisible(m_running);
    m_done->setVisible(!m_running);
}

QCoro::Task<> InitDataPage::runInitDataFun()
{
    QPointer<InitDataPage> self = this;
    m_running = true;
    refresh();
    // Without a job the answer stays false, and the page still shows its done text and closes.
    bool answer = false;
    if (initDataFun) {
        auto job = initDataFun();
        answer = co_await std::move(job);
    }
    // The page may be gone once the job ends. The members below belong to it, so the task must
    // stop here.
    if (!self)
        co_return;
    m_running = false;
    refresh();
    co_await QCoro::sleepFor(std::chrono::seconds(1));
    // Its own route: a page opened above it meanwhile stays.
    if (self)
        SnvRoute_c::backFrom(self, QVariant(answer));
}

QCoro::Task<bool> InitDataPage::openWith(std::function<QCoro::Task<bool>()> job)
{
    // The job is stored before the route opens, since the new page takes it from the static after
    // its delay. That slot is shared: a second call before then replaces the job.
    initDataFun = std::move(job);
    auto open = SnvRoute_c::toNamed<bool>(u"/global/initData"_s);
    const std::optional<bool> r = co_await std::move(open);
    // A page closed without an answer counts as false.
    co_return r.value_or(false);
}
