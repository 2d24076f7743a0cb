/*
 * Paints the kit's buttons and runs their taps. A MyBtn keeps its parameters in a MyBtnPainter,
 * which gives it size, colours and drawing, while handleTap() leads to onTap or onAsyncDo(). The
 * shared isLoading flag joins the two sides: the asynchronous tap raises and lowers it, its
 * watcher calls syncLoading(), and m_loadingT cross-fades content and loading view at paint time.
 * MyFullBtn swaps in its own box and size hints. The stepping row and the shadow-style chooser
 * line up such buttons in a scroll view; the arrow marks and the card button paint themselves.
 */
#include "kit/buttons.h"

#include "core/detached_task.h"
#include "kit/focus_frame.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/painted_texts.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

// ---- painter

double MyBtnPainter::size() const { return params.size.value_or(MyBtn::defSize()); }

// An explicit colour wins over everything, the disabled look included. Otherwise the disabled
// colour, for a button without a tap, replaces the selected, raised or flat one.
QColor MyBtnPainter::contentColor() const
{
    if (params.color)
        return *params.color;
    const MyTheme_c &t = MyKit_c::theme();
    QColor c = params.selected ? t.btnSelectedColor : params.shadow ? t.btnShadowColor : t.btnColor;
    if (params.useDisableColor && !hasAction())
        c = t.btnDisableColor;
    return c;
}

// An estimate from the label's length, not a text measurement. At size 100 with an icon and a
// label of 3 units, raised gives 100 + 150 = 250 and flat gives 50 + r(20) + 150.
double MyBtnPainter::computedWidth() const
{
    const double s = size();
    double w = 0;
    if (hasIcon())
        w = params.shadow ? s : s / 2 + r(20);
    if (params.text)
        w += s / 2 * params.text->size();
    return w;
}

// Worked out afresh on every call, for layout as well as painting, so the theme's builders and
// redecorate should be cheap and free of side effects. A flat button, or a theme without a builder
// for the look, has none.
std::optional<MyBoxDecoration_c> MyBtnPainter::decoration() const
{
    const MyTheme_c &t = MyKit_c::theme();
    std::optional<MyBoxDecoration_c> d;
    if (params.selected)
        d = t.btnSelectedDecoration ? t.btnSelectedDecoration(size(), width(), params.shape, params.isInContentBlock) : std::nullopt;
    else if (params.shadow)
        d = t.btnShadowDecoration ? t.btnShadowDecoration(size(), width(), params.shape, params.isInContentBlock) : std::nullopt;
    // The full-width button rounds every corner by 48 units, whatever the theme's builder says.
    if (d && fullKind)
        d->borderRadius = MyBorderRadius::circular({48});
    // Runs last, so it can override the full button's corners too. It is handed this painter and
    // must not call decoration(), shadowPad() or paint() on it, which would come back here without
    // end.
    if (d && redecorate)
        d = redecorate(*this, std::move(*d));
    return d;
}

// The reach of the farthest shadow, used on all sides alike. An offset of (0, 4) with blur 10 and
// spread 2 reaches 4 + 10 + 2 = 16; a negative reach counts as 0.
double MyBtnPainter::shadowPad() const
{
    const auto d = decoration();
    if (!d)
        return 0;
    double pad = 0;
    for (const MyBoxShadow &s : d->boxShadow)
        pad = std::max(pad, std::max(std::abs(s.offset().x()), std::abs(s.offset().y())) + s.blurRadius() + s.spreadRadius());
    return std::ceil(std::min(pad, r(60)));
}

MyTextStyle MyBtnPainter::labelStyle() const
{
    if (!fullKind)
        return MyTextStyle::cross(45, contentColor());
    MyTextStyle s = MyTextStyle::plain(50, contentColor(), 400);
    s.letterSpacingPx = r(rLetterSpacing);
    return s;
}

// Icon, gap and label are centred as one group. In a box 300 wide, an icon of 50, a gap of 10 and
// a label of 100 make 160, so drawing starts 80 left of the centre. When room is short the label
// gives way and the icon keeps its size.
void MyBtnPainter::paintContent(QPainter &p, const QRectF &box) const
{
    const double s = size();
    const double icon = hasIcon() ? s / 2 : 0;
    const double gap = (hasIcon() && params.text) ? r(20) : 0;
    const MyTextStyle st = labelStyle();
    double textW = params.text ? MyTextPainter::measure(*params.text, st).width() : 0;
    textW = std::min(textW, std::max(0.0, box.width() - icon - gap));
    const double total = icon + gap + textW;
    double x = box.center().x() - total / 2;
    if (hasIcon()) {
        const QRectF ib(x, box.center().y() - icon / 2, icon, icon);
        const double turns = iconTurns ? iconTurns() : 0;
        p.save();
        // Moves the origin to the icon's centre, turns, and moves it back; a bare rotate() would
        // swing the icon around the painter's origin.
        if (turns != 0) {
            p.translate(ib.center());
            p.rotate(turns * 360);
            p.translate(-ib.center());
        }
        // The name wins when both are set, and it alone is tinted with the content colour.
        if (params.svgName)
            MySvg::paint(p, ib, *params.svgName, contentColor(), MyBoxFit_e::cover);
        else
            MySvgImage::paint(p, ib, *params.svgImg, MyBoxFit_e::contain, false);
        p.restore();
        x += icon + gap;
    }
    if (!params.text)
        return;
    // The extra pixel lets a label that misses by a fraction be painted normally: 100.6 wide in a
    // room of 100 gets 101 and does not fade.
    const QRectF textRect(x, box.top(), textW + 1, box.height());
    const double fullW = MyTextPainter::measure(*params.text, st).width();
    if (fullW <= textRect.width()) {
        MyTextPainter::paint(p, textRect, *params.text, st, Qt::AlignLeft | Qt::AlignVCenter, 1, false);
        return;
    }
    // Too long: one line that fades out at its end.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Sized in device pixels so the text stays sharp: 80 x 40 at a ratio of 1.5 becomes 120 x 60.
    // At least 1 x 1, because a painter cannot open on a null image.
    QImage layer((textRect.size() * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is drawn below.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::TextAntialiasing);
        MyTextPainter::paint(lp, QRectF(0, 0, fullW + 1, textRect.height()), *params.text, st, Qt::AlignLeft | Qt::AlignVCenter, 1,
                             false);
        // From here on a fill keeps the text already there, scaled by the alpha of the fill. With
        // a width of 100 the text is whole up to 80, half gone at 90 and invisible at 100. This
        // needs the separate layer: on p itself it would erase the button behind the text.
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient g(textRect.width() * 0.8, 0, textRect.width(), 0);
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, Qt::transparent);
        lp.fillRect(QRectF(0, 0, textRect.width(), textRect.height()), g);
    }
    p.drawImage(textRect.topLeft(), layer);
    // The layer is no widget: the faded text is recorded as the button's, cut.
    p.save();
    p.setFont(st.font());
    MyPaintedTexts_c::record(p, textRect, *params.text, QSizeF(fullW, QFontMetricsF(st.font()).height()), true,
                             Qt::AlignLeft | Qt::AlignVCenter);
    p.restore();
}

// The phase comes from the ticker's clock, not from a counter, so skipped frames do not slow the
// motion; one cycle takes 1000 units of that clock.
void MyBtnPainter::paintLoading(QPainter &p, const QRectF &box) const
{
    QColor c = params.color.value_or(contentColor());
    if (!c.isValid())
        c = QColor::fromRgba(0xFF66CCFF);
    const double h = box.height();
    const double t = MyTicker_c::to().now() / 1000.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    double animW;
    QRectF animBox;
    if (!params.text) {
        // Four dots turning around the centre.
        animW = h * 0.5;
        animBox = QRectF(box.center().x() - animW / 2, box.center().y() - animW / 2, animW, animW);
        // Orbit 0.35 plus dot radius 0.1 is 0.45 of animW, within the half width of 0.5, so the
        // dots stay inside animBox.
        const double rad = animW * 0.35;
        for (int i = 0; i < 4; ++i) {
            const double a = t * 2 * std::numbers::pi + i * std::numbers::pi / 2;
            p.drawEllipse(animBox.center() + QPointF(std::cos(a) * rad, std::sin(a) * rad), animW * 0.1, animW * 0.1);
        }
    } else {
        // A staggered wave of three dots, before the label when it stays visible.
        animW = h * 0.5;
        double left = box.center().x() - animW / 2;
        if (params.allowLoadingTextAndClick)
            left = box.center().x() - (animW + r(30) + MyTextPainter::measure(*params.text, labelStyle()).width()) / 2;
        animBox = QRectF(left, box.center().y() - animW / 2, animW, animW);
        for (int i = 0; i < 3; ++i) {
            // Each dot trails the one before it by 0.8 radians, which makes the wave; the centres
            // sit at 0.17, 0.50 and 0.83 of animW.
            const double y = std::sin(t * 2 * std::numbers::pi - i * 0.8) * animW * 0.2;
            p.drawEllipse(QPointF(animBox.left() + animW * (0.17 + 0.33 * i), animBox.center().y() + y), animW * 0.1, animW * 0.1);
        }
        if (params.allowLoadingTextAndClick)
            MyTextPainter::paint(p, QRectF(animBox.right() + r(30), box.top(), box.right() - animBox.right() - r(30), box.height()),
                                 *params.text, labelStyle(), Qt::AlignLeft | Qt::AlignVCenter);
    }
    p.restore();
}

// The decoration is painted at full strength throughout and just the inside fades: at loadingT
// 0.25 the content has opacity 0.75 and the loading view 0.25. Both multiply the painter's present
// opacity, so an outer fade still holds.
void MyBtnPainter::paint(QPainter &p, const QRectF &box, double loadingT, const QRectF &shadowBounds) const
{
    if (auto d = decoration())
        MyDecorationPainter::paint(p, box, shadowBounds.isValid() ? MyDecorationPainter::shadowsWithin(*d, box, shadowBounds) : *d);
    if (loadingT < 1) {
        p.save();
        p.setOpacity(p.opacity() * (1 - loadingT));
        paintContent(p, box);
        p.restore();
    }
    if (loadingT > 0) {
        p.save();
        p.setOpacity(p.opacity() * loadingT);
        paintLoading(p, box);
        p.restore();
    }
}

// ---- MyBtn

MyBtn::MyBtn(MyBtnParams params, QWidget *parent) : MyGestureDetector(nullptr, {}, parent)
{
    // Must come first: hasAction() and the loading setup below read these parameters.
    painter.params = std::move(params);
    m_loadingT.setHost(this);
    MyFocusFrame::watch();
    if (!hasAction()) {
        unsetCursor();
        setFocusPolicy(Qt::NoFocus);
    }
    if (painter.params.isLoading) {
        m_loadingSub = painter.params.isLoading->addWatcher([this] { syncLoading(true); });
        // Jumps without a fade, so a button built while its flag is already up starts in the
        // loading view.
        syncLoading(false);
    }
    // Never wider than its hint; narrower, down to its box, where a row is short of width.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

MyBtn *MyBtn::loading(MyBtnParams params, QWidget *parent)
{
    params.useDisableColor = true;
    params.animatedLevel = MyAnimatedLevel_e::Medium;
    // Without a flag there would be no loading view and nothing to hold back a second tap during
    // the work.
    if (params.onAsyncTap && !params.isLoading)
        params.isLoading = std::make_shared<MyRxObj_c<bool>>(false);
    return new MyBtn(std::move(params), parent);
}

MyBtn *MyBtn::build_help(const QUrl &url, bool isInContentBlock, QWidget *parent)
{
    MyBtnParams p;
    p.svgName = u"help"_s;
    p.text = u"使用帮助"_s;
    p.isInContentBlock = isInContentBlock;
    p.onTap = [url] { MyKit_c::openUrl(url); };
    return loading(std::move(p), parent);
}

// Brings the fade and the ticker in line with the flag. When loading ends the ticker is kept while
// the fade-out runs, since the dots still move in it; paintEvent() then lets it go.
void MyBtn::syncLoading(bool animate)
{
    const bool on = painter.isLoadingNow();
    if (animate)
        m_loadingT.animateTo(on ? 1 : 0, 300, painter.params.animatedLevel);
    else
        m_loadingT.jumpTo(on ? 1 : 0);
    if (on)
        MyTicker_c::to().watch(this);
    else if (!m_loadingT.isRunning())
        MyTicker_c::to().unwatch(this);
    update();
}

QCoro::Task<> MyBtn::onAsyncDo()
{
    // Copied into the coroutine so that nothing after the awaits reads the button, which may be
    // gone by then; the copy also keeps the callable alive while its task runs.
    auto work = painter.params.onAsyncTap;
    auto flag = painter.params.isLoading;
    if (!work)
        co_return;
    // In this mode the flag is neither read nor set: each tap starts the work again, and the wave
    // shows when the flag's owner raises it.
    if (painter.params.allowLoadingTextAndClick) {
        co_await work();
        co_return;
    }
    if (flag && flag->value().value_or(false))
        co_return;
    if (flag)
        flag->setValue(true);
    // An exception from the work is dropped here so that the flag comes down after a failure too;
    // otherwise the button would stay loading and ignore taps.
    try {
        co_await work();
    } catch (...) {
    }
    if (flag)
        flag->setValue(false);
}

// The asynchronous tap wins when both are given. It is detached because an event handler cannot
// wait for it.
void MyBtn::handleTap(const QPointF &)
{
    if (painter.params.onAsyncTap) {
        snvDetach(onAsyncDo(), "MyBtn.onAsyncDo");
        return;
    }
    if (painter.params.onTap)
        painter.params.onTap();
}

// A box of 200 x 128 with a shadow pad of 16 asks for 232 x 160.
QSize MyBtn::sizeHint() const
{
    const double pad = 2 * painter.shadowPad();
    return QSize(int(std::ceil(painter.width() + pad)), int(std::ceil(painter.size() + pad)));
}

QSize MyBtn::minimumSizeHint() const { return QSize(int(std::ceil(painter.width())), sizeHint().height()); }

// hitRect() returns this box as well, so taps count where the button is drawn and not in the
// shadow room around it.
QRectF MyBtn::buildDetail() const
{
    // Centred at its design size, or smaller where the widget was given less: a card cut flat at
    // the widget's edge otherwise.
    const double w = std::min(painter.width(), double(width())), h = std::min(painter.size(), double(height()));
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

void MyBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = buildDetail();
    // A button given less room than its shadows need (a fixed row) paints them smaller, not cut
    // square at its edges.
    painter.paint(p, box, m_loadingT.value(), QRectF(rect()));
    // Ends the ticker watch that syncLoading() left on for the fade-out, once the fade is over and
    // the flag is still down.
    if (!m_loadingT.isRunning() && !painter.isLoadingNow() && MyTicker_c::to().isWatching(this))
        MyTicker_c::to().unwatch(this);
    if (MyFocusFrame::shown(this))
        MyFocusFrame::paint(p, box.adjusted(1, 1, -1, -1), 1.5, 4);
}

// ---- MyFullBtn

MyFullBtn::MyFullBtn(MyBtnParams params, QWidget *parent) : MyBtn(std::move(params), parent)
{
    // Set after the base constructor has run, so code there must not depend on it. The size policy
    // below likewise replaces the one MyBtn chose.
    painter.fullKind = true;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

MyFullBtn::MyFullBtn(std::function<void()> onTap, QString text, bool isInContentBlock, std::optional<MyEdgeInsets> m,
                     bool selected, QWidget *parent)
    : MyFullBtn(
          [&] {
              MyBtnParams p;
              p.onTap = std::move(onTap);
              p.text = std::move(text);
              p.isInContentBlock = isInContentBlock;
              p.selected = selected;
              p.shadow = true;
              p.size = r(144);
              return p;
          }(),
          parent)
{
    if (m)
        margin = *m;
}

MyFullBtn *MyFullBtn::loading(std::function<QCoro::Task<>()> onAsyncTap, QString text, bool allowLoadingTextAndClick,
                              bool isInContentBlock, std::shared_ptr<MyRxObj_c<bool>> isLoading, std::optional<MyEdgeInsets> m,
                              int rLetterSpacing, bool selected, QWidget *parent)
{
    MyBtnParams p;
    p.onAsyncTap = std::move(onAsyncTap);
    p.text = std::move(text);
    p.allowLoadingTextAndClick = allowLoadingTextAndClick;
    p.isInContentBlock = isInContentBlock;
    // A flag passed in is shared with its owner: buttons given the same one show loading together
    // and, unless allowLoadingTextAndClick is set, refuse taps while it is up.
    p.isLoading = isLoading ? isLoading : std::make_shared<MyRxObj_c<bool>>(false);
    p.selected = selected;
    p.size = r(144);
    auto *b = new MyFullBtn(std::move(p), parent);
    b->painter.rLetterSpacing = rLetterSpacing;
    if (m)
        b->margin = *m;
    return b;
}

MyFullBtn *MyFullBtn::inContent(std::function<void()> onTap, QString text, bool selected, std::optional<QString> svgImg,
                                std::optional<QString> svgName, QWidget *parent)
{
    MyBtnParams p;
    p.onTap = std::move(onTap);
    p.text = std::move(text);
    p.selected = selected;
    p.svgImg = std::move(svgImg);
    p.svgName = std::move(svgName);
    p.isInContentBlock = true;
    p.size = r(144);
    auto *b = new MyFullBtn(std::move(p), parent);
    b->margin = {};
    return b;
}

// Counts the margin just when there is a decoration, as buildDetail() does; the two must agree or
// the box would not fit the height asked for. The shadows get no room of their own, and
// paintEvent() shrinks them to the widget's edges.
QSize MyFullBtn::sizeHint() const
{
    const bool decorated = painter.decoration().has_value();
    const double h = painter.size() + (decorated ? margin.vertical() : 0);
    return QSize(int(std::ceil(painter.computedWidth() + (decorated ? margin.horizontal() : 0))), int(std::ceil(h)));
}

// Zero width lets a layout squeeze the button freely; a label that no longer fits fades out.
QSize MyFullBtn::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

QRectF MyFullBtn::buildDetail() const
{
    // As wide as the space given (less the margin when decorated) and as high as the size,
    // whatever height the widget was given.
    if (!painter.decoration())
        return QRectF(0, 0, width(), painter.size());
    const QMarginsF m = margin.margins();
    // A widget 60 wide with side margins of 50 gives 0 here, not a width of -40.
    return QRectF(m.left(), m.top(), std::max(0.0, width() - m.left() - m.right()), painter.size());
}

void MyFullBtn::resizeEvent(QResizeEvent *e)
{
    MyBtn::resizeEvent(e);
    // The box follows the new width at once (the ink and the tap area read it too).
    update();
}

// ---- stepping row

double MyCtrlBtns::step(double value, double delta, const MySetBtnsOptions &o)
{
    // Clamps the sum, so 0.95 + 0.1 with an upper limit of 1 gives 1, and a value that starts
    // outside the range is pulled back in. The lower limit is applied last and wins if the limits
    // cross.
    double v = value + delta;
    if (o.upper && v > *o.upper)
        v = *o.upper;
    if (o.lower && v < *o.lower)
        v = *o.lower;
    return v;
}

QWidget *MyCtrlBtns::buildSetBtns(std::function<void(std::optional<double>)> onChange, std::function<QString(double)> label,
                                  double value, MySetBtnsOptions o, QWidget *parent)
{
    // The captured value never changes, so a second press on the same row would step from the old
    // number again.
    return buildSetBtns(std::move(onChange), std::move(label), [value] { return value; }, std::move(o), parent);
}

QWidget *MyCtrlBtns::buildSetBtns(std::function<void(std::optional<double>)> onChange, std::function<QString(double)> label,
                                  std::function<double()> value, MySetBtnsOptions o, QWidget *parent)
{
    // Filled below; a step's tap may rebuild (and so delete) the row.
    auto mid = std::make_shared<QPointer<MyBtn>>();
    // onChange comes first and must have stored the new value by the time it returns, because the
    // label is read back through value() right after it.
    auto change = [onChange, label, value, mid](std::optional<double> v) {
        onChange(v);
        if (MyBtn *b = mid->data()) {
            b->painter.params.text = label(value());
            // The width is derived from the label's length, so a new text such as "10" after "9.9"
            // needs a new layout besides the repaint.
            b->updateGeometry();
            b->update();
        }
    };
    auto stepBtn = [&](const QString &icon, double delta) {
        MyBtnParams p;
        p.svgName = icon;
        p.shadow = false;
        // Captures copies, since the tap comes long after this function has returned; value() is
        // asked at the press, not now.
        p.onTap = [change, value, delta, o] { change(step(value(), delta, o)); };
        auto *b = MyBtn::loading(std::move(p));
        b->setObjectName(icon);
        return b;
    };
    QList<QWidget *> row;
    auto gap = [] { return new MySizedBox(50, std::nullopt); };
    // With the default steps and a value of 1, the buttons from left to right lead to 0, 0.9, the
    // default, 1.1 and 2, before any limits.
    row << stepBtn(u"subtract"_s, -o.interval) << gap();
    if (o.littleInterval)
        row << stepBtn(u"subtract_circle"_s, -*o.littleInterval) << gap();
    {
        MyBtnParams p;
        p.svgName = o.svgName;
        // svgName is "speed" unless cleared, so a caller who wants svgImg must reset svgName
        // first.
        if (!o.svgName)
            p.svgImg = o.svgImg;
        p.text = label(value());
        p.isInContentBlock = o.isInContentBlock;
        p.onTap = [change] { change(std::nullopt); };
        auto *b = MyBtn::loading(std::move(p));
        b->setObjectName(u"middle"_s);
        *mid = b;
        row << b << gap();
    }
    if (o.littleInterval)
        row << stepBtn(u"add_circle_d"_s, *o.littleInterval) << gap();
    row << stepBtn(u"addtion"_s, o.interval);
    auto *scroll = new MyScrollView({}, Qt::Horizontal, row, true);
    return new MySizedBox(std::nullopt, 200, scroll, parent);
}

// ---- arrow marks

MySimpleBtn_pointRight::MySimpleBtn_pointRight(QWidget *parent) : QWidget(parent)
{
    // Mouse events pass to what lies beneath, so the mark does not block taps on a row that holds
    // it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MySimpleBtn_pointRight::sizeHint() const
{
    const int s = int(std::ceil(r(64)));
    return QSize(s, s);
}

void MySimpleBtn_pointRight::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double s = r(64);
    const QRectF box(width() / 2.0 - s / 2, height() / 2.0 - s / 2, s, s);
    MySvg::paint(p, box, m_icon, MyKit_c::theme().btnColor, MyBoxFit_e::contain);
}

// ---- card button

MyContentButton::MyContentButton(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child)
{
    // Qt's parent link now owns the child, but m_child is a plain pointer that is not cleared, so
    // the child must not be deleted on its own while the card lives.
    if (child)
        child->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QColor MyContentButton::color() const
{
    // The store may be absent, which counts as having no background image. The colour is looked up
    // at each paint, so a change needs just a repaint.
    const MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    const auto &cd = MyKit_c::theme().contentDecoration;
    return (s && s->getBackgroundImg()) ? cd.maskBlockColor : cd.contentBtnColor;
}

QRectF MyContentButton::cardRect() const { return MyEdgeInsets{50, 50, 20, 20}.deflate(QRectF(rect())); }

QSize MyContentButton::sizeHint() const
{
    const QSize c = m_child ? m_child->sizeHint() : QSize();
    // Twice the side margin of 50, twice the padding of 30, and twice the 20 above and below; keep
    // these in step with cardRect() and resizeEvent().
    return QSize(int(c.width() + r(100) + r(60)), int(c.height() + r(40)));
}

void MyContentButton::resizeEvent(QResizeEvent *)
{
    if (!m_child)
        return;
    const QRectF inner = cardRect().adjusted(r(30), 0, -r(30), 0);
    // The child gets its hint, cut to the room inside: a hint of 120 x 140 in 300 x 100 gives 120
    // x 100, centred. This is done on resize, so a later change of the hint alone does not move
    // the child.
    const QSize s = m_child->sizeHint().boundedTo(inner.size().toSize());
    m_child->setGeometry(int(inner.center().x() - s.width() / 2.0), int(inner.center().y() - s.height() / 2.0), s.width(), s.height());
}

void MyContentButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    MyBoxDecoration_c d;
    d.color = color();
    d.borderRadius = MyBorderRadius::circular({50});
    MyDecorationPainter::paint(p, cardRect(), d);
}

// ---- the lyric shadow-style chooser

QWidget *MyTextShadowStyle_c::buildSetTextShadowStyle(MyTextShadowStyle_e current, std::function<void(MyTextShadowStyle_e)> onChange,
                                                      QWidget *parent)
{
    QList<QWidget *> row;
    row << new MySizedBox(30, std::nullopt);
    for (MyTextShadowStyle_e e : values()) {
        MyBtnParams p;
        p.text = toName(e);
        p.shadow = true;
        p.isInContentBlock = true;
        // Fixed when the row is built: a tap reports the choice but does not move the mark, so the
        // owner has to build the row again with the new current style.
        p.selected = e == current;
        p.onTap = [onChange, e] { onChange(e); };
        auto *b = new MyBtn(std::move(p));
        b->setObjectName(QString::number(toCode(e)));
        row << b << new MySizedBox(30, std::nullopt);
    }
    return new MyScrollView({}, Qt::Horizontal, row, false, parent);
}
