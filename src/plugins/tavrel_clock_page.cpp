/*
 * Draws a clock page with turning hands, a time chip and a row of buttons that slides in on mouse
 * activity, and builds the clock's settings page. A 100 ms tick stores the current time in the
 * page, and the face reads it back when it paints. The tick, hide and guard timers sit in one
 * struct shared by the process, so the page started last owns the tick. Painting derives one
 * layout from the widget size, the row level and the time, lays down a cached still layer and
 * draws the moving parts over it; mouse releases use the same layout for hit tests.
 */
#include "plugins/tavrel_clock_page.h"

#include "kit/painted_texts.h"
#include "kit/content_blocks.h"
#include "plugins/plugin_page_cards.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/rx_controller.h"
#include "kit/setting_rows.h"
#include "kit/theme_store_base.h"
#include "nowplaying/audio_icon.h"
#include "plugins/plugin_item.h"
#include "plugins/plugins_store.h"
#include "core/detached_task.h"
#include "shell/page_frame.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"
#include "shell/store_setting_rows.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// The three timers every clock page shares.
struct ClockTimers_c
{
    QPointer<QTimer> tick;
    // A QPointer turns null when its page is destroyed, so a timeout that comes later finds no
    // page instead of a dangling pointer.
    QPointer<TavrelClockPage> tickPage;
    // -1 means that no tick has run since loopTime, which makes the second hand jump on the first
    // tick instead of animating.
    int lastSecond = -1;
    QTimer *hide = nullptr;
    QPointer<TavrelClockPage> hidePage;
    QTimer *guard = nullptr;
};

// Creates the hide and guard timers on the first call and keeps them for the life of the process.
// The timeout looks up hidePage when it fires, so it acts on the page that asked last.
ClockTimers_c &clockTimers()
{
    static ClockTimers_c t;
    if (!t.hide) {
        t.hide = new QTimer;
        t.hide->setSingleShot(true);
        QObject::connect(t.hide, &QTimer::timeout, [] {
            if (clockTimers().hidePage)
                clockTimers().hidePage->setIsHideMax(true);
        });
        t.guard = new QTimer;
        t.guard->setSingleShot(true);
    }
    return t;
}

bool clockThemeLight()
{
    // Without a theme store the clock counts as light.
    const MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    return !t || t->isLight();
}

QFont clockFont(double px)
{
    QFont f(MyKit_c::fontFamily());
    // QFont takes no pixel size below 1, so tiny or negative results end at 1.
    f.setPixelSize(std::max(1, int(px)));
    return f;
}

// The clock font of `px`, made smaller where `text` would not fit `room` in one line.
QFont clockFontFitting(double px, const QString &text, double room)
{
    QFont font = clockFont(px);
    const double wide = QFontMetricsF(font).horizontalAdvance(text);
    room = std::max(1.0, room);
    // Width grows about in step with the pixel size: a text 500 wide at 100 px with room for 400
    // gets floor(100 * 400 / 500) = 80 px. Rounding down keeps it from ending just over the room.
    if (wide > room)
        font = clockFont(std::floor(font.pixelSize() * room / wide));
    return font;
}

// A soft copy of `text` in `color` drawn into `box` (blurred by scaling down and up again).
void clockTextShadow(QPainter &p, const QRectF &box, const QString &text, const QFont &font, QColor color, double blurPx,
                     double spreadPx)
{
    if (box.width() < 1 || box.height() < 1)
        return;
    QImage img(box.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter ip(&img);
        ip.setRenderHint(QPainter::TextAntialiasing);
        QFont f = font;
        // The spread is imitated by larger glyphs: a spread of 10 adds 5 px to the font size.
        if (spreadPx > 0)
            f.setPixelSize(f.pixelSize() + int(spreadPx / 2));
        ip.setFont(f);
        ip.setPen(color);
        ip.drawText(QRectF(QPointF(0, 0), box.size()), Qt::AlignCenter, text);
    }
    // A stronger blur means a smaller middle image: blurPx 20 gives a shrink of about 6.67, so
    // 400x200 goes through 60x30 and comes back soft. At blurPx 3 or less the shrink is 1 and
    // nothing is blurred.
    const double shrink = std::clamp(blurPx / 3.0, 1.0, 12.0);
    const QImage small = img.scaled((img.size() / shrink).expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawImage(box, small.scaled(img.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

// Returns a reference, so assigning to it replaces the clock's source of time. The constructor and
// each tick read it.
std::function<QDateTime()> &TavrelClockPage::timeSource()
{
    static std::function<QDateTime()> f = [] { return QDateTime::currentDateTime(); };
    return f;
}

TavrelClockPage::TavrelClockPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"TavrelClockPage"_s);
    isLightStyle = clockThemeLight();
    // The style must be set before the window is made, because the window takes its page colour
    // from it.
    clockStyle = isLightStyle ? MyTavrelClockStyle_c::defLightStyle() : MyTavrelClockStyle_c::defNightStyle();
    nowTime = timeSource()();
    m_face = new TavrelClockFace(this);
    m_window = new MyWindowBase(m_face, false, clockStyle.pageColor, this);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_window);
    m_rowShown.setHost(m_face);
    m_secondTurns.setHost(m_face);
    // Sets the second hand in place at once, so the page doesn't open with a sweep from zero.
    m_secondTurns.jumpTo(TavrelClockTime_c::secondTurns(nowTime));
    if (PluginsStore *s = PluginsStore::to())
        m_subs << s->addWatcher([this] { m_face->update(); });
    if (MyThemeStoreBase *t = MyKit_c::themeStoreOrNull())
        m_subs << t->addWatcher([this] {
            flushTheme();
            update();
        });
    flushTheme();
    loopTime();
    snvDetach(PluginItemTavrelClock_c::initConfig(), "TavrelClockPage.initConfig");
}

TavrelClockPage::~TavrelClockPage()
{
    ClockTimers_c &t = clockTimers();
    // The tick of this page stops with it; a newer page's tick runs on.
    if (t.tickPage == this || !t.tickPage)
        cancelTick();
}

void TavrelClockPage::cancelTick()
{
    ClockTimers_c &t = clockTimers();
    if (t.tick) {
        t.tick->stop();
        // deleteLater lets the timer be dropped even from inside its own timeout. The pointers are
        // cleared right away, so tickRunning answers false before the deletion happens.
        t.tick->deleteLater();
    }
    t.tick = nullptr;
    t.tickPage = nullptr;
}

bool TavrelClockPage::tickRunning()
{
    const ClockTimers_c &t = clockTimers();
    return t.tick && t.tick->isActive();
}

// Stops whatever tick is running before starting its own, so two pages never tick at once and the
// newest takes over.
void TavrelClockPage::loopTime()
{
    cancelTick();
    ClockTimers_c &t = clockTimers();
    t.lastSecond = -1;
    t.tickPage = this;
    t.tick = new QTimer;
    // Ticking ten times a second shows a new second within about 100 ms of its start, without
    // having to align the timer to the clock.
    t.tick->setInterval(100);
    QObject::connect(t.tick.data(), &QTimer::timeout, [] {
        if (TavrelClockPage *page = clockTimers().tickPage)
            page->onTick();
    });
    t.tick->start();
}

void TavrelClockPage::onTick()
{
    nowTime = timeSource()();
    ClockTimers_c &t = clockTimers();
    const int second = nowTime.time().second();
    // About one tick in ten gets past this test, so the vibration and the hand's step come once a
    // second. Testing for inequality also covers the wrap from 59 to 0.
    if (second != t.lastSecond) {
        const bool first = t.lastSecond < 0;
        t.lastSecond = second;
        const PluginsStore *s = PluginsStore::to();
        // A missing store counts as feedback on, the same default as the switch on the settings
        // page.
        if (!s || s->tavrelClockFeedback)
            HapticFeedbackUtil_c::lite();
        const double turns = TavrelClockTime_c::secondTurns(nowTime);
        if (first)
            m_secondTurns.jumpTo(turns);
        else if (!m_secondTurns.animateTo(turns, 200, MyAnimatedLevel_e::Low, QEasingCurve::OutBack))
            m_secondTurns.jumpTo(turns);
    }
    m_face->update();
}

// Runs on theme changes and at the start of every paint, so it must stay cheap when nothing
// changed. The update it asks for from within a paint doesn't loop, since the next call finds the
// flag already equal.
void TavrelClockPage::flushTheme()
{
    const bool light = clockThemeLight();
    if (light == isLightStyle)
        return;
    isLightStyle = light;
    clockStyle = light ? MyTavrelClockStyle_c::defLightStyle() : MyTavrelClockStyle_c::defNightStyle();
    if (m_window) {
        m_window->setColor(clockStyle.pageColor);
    }
    if (m_face)
        m_face->update();
}

QColor TavrelClockPage::minuteHandColor()
{
    if (!m_minColor)
        m_minColor = clockThemeLight() ? QColor(0xFF465A6E) : QColor(0xFF4B555F);
    return *m_minColor;
}

// Moves the row level towards 0 (hidden) or 1 (shown); layoutNow multiplies the row's height by
// it. The early return keeps repeated requests from restarting a running animation.
void TavrelClockPage::setIsHideMax(bool hide)
{
    if (m_hideMax == hide)
        return;
    m_hideMax = hide;
    if (!m_rowShown.animateTo(hide ? 0 : 1, 200, MyAnimatedLevel_e::Low))
        m_rowShown.jumpTo(hide ? 0 : 1);
    m_face->update();
}

// Shows the row and restarts its 3 s countdown, at most once per 500 ms because mouse moves arrive
// in floods. With moves at 0, 200 and 600 ms, the one at 200 is dropped and the one at 600 puts
// the hiding at 3600 ms.
void TavrelClockPage::requestShowRow()
{
    ClockTimers_c &t = clockTimers();
    if (t.guard->isActive())
        return;
    t.hidePage = this;
    t.hide->start(3000);
    t.guard->start(500);
    setIsHideMax(false);
}

// ---- the face

TavrelClockFace::TavrelClockFace(TavrelClockPage *page) : QWidget(nullptr), m_page(page)
{
    setObjectName(u"TavrelClockFace"_s);
    // Without tracking, move events come only while a button is held, and plain hovering would not
    // bring up the row.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

// The upright bar of a hand, measured from the dial's top left corner; paintHand turns it. With
// side 480, r(80) = 80 and factor 0.5, half is 200 and the bar is 100 long. The lower bound of 0
// keeps a tiny dial from giving a negative length.
QRectF TavrelClockFace::handRect(double side, double lengthFactor)
{
    const double half = std::max(0.0, side - r(80)) / 2;
    const double len = half * lengthFactor;
    return QRectF(side / 2 - r(10) / 2, half - len, r(10), len);
}

// Computes every box afresh and stores nothing, so painting and hit testing agree even while the
// row slides.
TavrelClockFace::Layout_c TavrelClockFace::layoutNow() const
{
    Layout_c l;
    const double w = width(), h = height();
    const double rowFull = r(50) * 2 + r(100);
    const double rowH = rowFull * m_page->rowShown();
    const bool column = w < h;
    // A window taller than wide stacks dial, chip and row from top to bottom. Otherwise the dial
    // takes the left half, and the right half holds the row above the chip.
    if (column) {
        const double side = 0.8 * std::min(w, h - r(100));
        l.dial = QRectF((w - side) / 2, r(100), side, side);
        l.row = QRectF(0, h - rowH, w, rowH);
        const double chipTop = l.dial.bottom();
        const double chipSpace = std::max(0.0, l.row.top() - chipTop);
        // The chip is centred between dial and row, so it moves up as the row slides in.
        l.chip = QRectF(w / 4, chipTop + (chipSpace - r(200)) / 2, w / 2, r(200));
    } else {
        const double half = w / 2;
        const double side = 0.7 * std::min(half, h);
        l.dial = QRectF((half - side) / 2, (h - side) / 2, side, side);
        l.row = QRectF(half, 0, half, rowH);
        const double space = h - rowH;
        l.chip = QRectF(half + half / 4, rowH + (space - r(200)) / 2, half / 2, r(200));
    }
    // The chip holds the whole time: wider where the time needs it, up to the room beside the
    // dial (the text shrinks where even that is too narrow, see paintChip).
    const double need = QFontMetricsF(clockFont(sp(100))).horizontalAdvance(TavrelClockTime_c::formatTimeStr(m_page->nowTime))
                        + 2 * chipPadding();
    const double room = column ? w : w / 2;
    if (need > l.chip.width()) {
        // Widens around the same centre: with w = 1000 in a column, a need of 640 turns the chip
        // from 250..750 into 180..820.
        const double cw = std::min(need, room);
        l.chip = QRectF(l.chip.center().x() - cw / 2, l.chip.top(), cw, l.chip.height());
    }
    const QRectF inner = l.row.adjusted(r(50), r(50), -r(50), -r(50));
    // The paddings use up the first half of the slide: at level 0.5 the row is r(100) high and the
    // icons have size 0, at 0.75 they are r(50), at 1 the full r(100).
    const double icon = std::min(r(100), std::max(0.0, inner.height()));
    l.back = QRectF(inner.left(), inner.top() + (inner.height() - icon) / 2, icon, icon);
    l.setting = QRectF(inner.right() - icon, l.back.top(), icon, icon);
    l.date = QRectF(l.back.right(), inner.top(), std::max(0.0, l.setting.left() - l.back.right()), inner.height());
    return l;
}

// Loads the picture again only when the path changes. A file that can't be read is remembered as a
// null image, and paintDial then draws the music symbol.
QImage TavrelClockFace::coverImage()
{
    const QString path = AudioIcon::iconPath();
    if (path != m_coverPath) {
        m_coverPath = path;
        m_cover = path.isEmpty() ? QImage() : QImage(path);
    }
    return m_cover;
}

void TavrelClockFace::paintDial(QPainter &p, const QRectF &dial)
{
    const MyTavrelClockStyle_c &s = m_page->clockStyle;
    MyDecorationPainter::paint(p, dial, s.dialDecoration);
    const double side = dial.width();
    const QRectF face = dial.adjusted(0.15 * side, 0.15 * side, -0.15 * side, -0.15 * side);
    MyDecorationPainter::paint(p, face, s.faceDecoration);
    const PluginsStore *store = PluginsStore::to();
    if (store && store->tavrelClockShowIcon) {
        const QImage cover = coverImage();
        p.save();
        QPainterPath clip;
        clip.addEllipse(face);
        p.setClipPath(clip);
        if (!cover.isNull()) {
            // Scales the cover to fill the circle without distortion: a 400x200 cover on a 280
            // face becomes 560x280, and the clip cuts its sides.
            const QSizeF scaled = QSizeF(cover.size()).scaled(face.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(face.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), cover);
        } else {
            p.fillRect(face, s.markColor);
            MySvg::paint(p, face.adjusted(face.width() / 3, face.height() / 3, -face.width() / 3, -face.height() / 3),
                         u"music"_s, s.textColor);
        }
        // The clip has to go before the ring is drawn, or the outer half of the ring's stroke
        // would be cut off.
        p.restore();
        const QColor ring = s.dialDecoration.border ? s.dialDecoration.border->color : s.markColor;
        p.setPen(QPen(ring, std::max(1.0, r(8))));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(face);
    }
    // Twelve marks: six columns with one mark at each end, turned by k * pi/6.
    p.save();
    p.translate(dial.center());
    p.setPen(Qt::NoPen);
    p.setBrush(s.markColor);
    for (int k = 5; k >= 0; --k) {
        p.save();
        p.rotate(k * 30.0);
        const QRectF top(-r(8), -side / 2 + r(30), r(16), r(40));
        const QRectF bottom(-r(8), side / 2 - r(30) - r(40), r(16), r(40));
        p.drawRoundedRect(top, r(10), r(10));
        p.drawRoundedRect(bottom, r(10), r(10));
        p.restore();
    }
    p.restore();
}

void TavrelClockFace::paintHand(QPainter &p, const QRectF &dial, QColor color, double factor, double radians)
{
    const QRectF bar = handRect(dial.width(), factor);
    p.save();
    // Moving to the centre, turning and moving back makes the bar turn about the dial's centre. An
    // angle of 0 points up and pi/2 becomes 90 degrees clockwise, to the right.
    p.translate(dial.center());
    p.rotate(radians * 180.0 / std::numbers::pi);
    p.translate(-dial.width() / 2, -dial.height() / 2);
    MyBoxDecoration_c d;
    d.color = color;
    d.borderRadius = MyBorderRadius::circular(MyRadius{15});
    d.boxShadow = {MyBoxShadow::units(QColor(0, 0, 0, int(0.1 * 255)), MyOffset{0, 0}, 12, 4)};
    MyDecorationPainter::paint(p, bar, d);
    p.restore();
}

double TavrelClockFace::chipPadding() { return r(40); }

// Draws just the text and its shadow; the chip's background belongs to the layer from paintStill,
// which must be drawn first.
void TavrelClockFace::paintChip(QPainter &p, const QRectF &chip)
{
    const MyTavrelClockStyle_c &s = m_page->clockStyle;
    const QString text = TavrelClockTime_c::formatTimeStr(m_page->nowTime);
    // The time drawn whole inside the chip: its font shrinks where the chip is narrower.
    const QFont font = clockFontFitting(sp(100), text, chip.width() - 2 * chipPadding());
    // The text's soft shadow changes once a minute.
    const QString shadowKey = u"%1|%2x%3|%4|%5"_s.arg(text).arg(chip.width()).arg(chip.height()).arg(s.isLight).arg(font.pixelSize());
    // The key holds the values the shadow is built from. Anything new that affects the shadow must
    // join it, or the old image stays on screen.
    if (shadowKey != m_chipShadowKey) {
        m_chipShadowKey = shadowKey;
        m_chipShadow = QImage(chip.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        m_chipShadow.fill(Qt::transparent);
        // This name hides the size function sp() inside the block, so sizes here go through r().
        QPainter sp(&m_chipShadow);
        const QRectF box(QPointF(0, 0), chip.size());
        if (s.isLight)
            clockTextShadow(sp, box, text, font, QColor(0, 0, 0, int(0.3 * 255)), r(20), r(10));
        else
            clockTextShadow(sp, box, text, font, QColor(0xFF828CAA), r(12), 0);
    }
    p.drawImage(chip.topLeft(), m_chipShadow);
    p.setFont(font);
    p.setPen(s.textColor);
    const QFontMetricsF fm(font);
    const QSizeF needed(fm.horizontalAdvance(text), fm.height());
    p.drawText(chip, Qt::AlignCenter, text);
    // Half a pixel of tolerance keeps rounding in the text width from being recorded as an
    // overflow.
    MyPaintedTexts_c::record(p, chip, text, needed, needed.width() > chip.width() + 0.5, Qt::AlignCenter);
}

void TavrelClockFace::paintRow(QPainter &p, const Layout_c &l)
{
    if (l.row.height() < 1)
        return;
    const MyTavrelClockStyle_c &s = m_page->clockStyle;
    p.save();
    // While the row slides in, the date is taller than the space it has; the clip keeps it from
    // spilling over the rest of the face.
    p.setClipRect(l.row);
    MySvg::paint(p, l.back, u"pointLeft_full_mini"_s, s.textColor);
    MySvg::paint(p, l.setting, u"menu"_s, s.textColor);
    const QString date = TavrelClockTime_c::dateLine(m_page->nowTime.date());
    // One whole line: the font shrinks where the row is narrow (a small window).
    const QFont font = clockFontFitting(sp(50), date, l.date.width());
    p.setFont(font);
    p.setPen(s.textColor);
    const QString shown = QFontMetricsF(font).elidedText(date, Qt::ElideRight, l.date.width());
    p.drawText(l.date, Qt::AlignCenter, shown);
    MyPaintedTexts_c::record(p, l.date, shown, shown != date);
    p.restore();
}

// Refreshes the style first, so all layers use the same theme. The order is the stacking: still
// layer, hands, centre dot over their feet, chip text, and the row on top.
void TavrelClockFace::paintEvent(QPaintEvent *)
{
    m_page->flushTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const Layout_c l = layoutNow();
    paintStill(p, l);
    if (l.dial.width() > 1) {
        const QDateTime &now = m_page->nowTime;
        paintHand(p, l.dial, QColor(0xFFFFC800), 0.5, TavrelClockTime_c::hourAngle(now));
        paintHand(p, l.dial, m_page->minuteHandColor(), 0.6, TavrelClockTime_c::minuteAngle(now));
        paintHand(p, l.dial, QColor(0xFFF44336), 0.95, m_page->m_secondTurns.value() * 2 * std::numbers::pi);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFFF44336));
        p.drawEllipse(l.dial.center(), r(15), r(15));
    }
    if (l.chip.width() > 1 && l.chip.height() > 1)
        paintChip(p, l.chip);
    paintRow(p, l);
}

// Caches the dial and the chip's background in a pixmap, as the face repaints on every tick while
// these rarely change. The key carries size, boxes, theme, cover and pixel ratio; a slide of the
// row that moves the chip therefore rebuilds it.
void TavrelClockFace::paintStill(QPainter &p, const Layout_c &l)
{
    const PluginsStore *store = PluginsStore::to();
    const bool icon = store && store->tavrelClockShowIcon;
    const qreal dpr = devicePixelRatioF();
    auto rectKey = [](const QRectF &rc) { return u"%1,%2,%3,%4"_s.arg(rc.x()).arg(rc.y()).arg(rc.width()).arg(rc.height()); };
    const QString key = u"%1x%2|%3|%4|%5|%6|%7|%8"_s.arg(width())
                            .arg(height())
                            .arg(rectKey(l.dial), rectKey(l.chip))
                            .arg(m_page->isLightStyle)
                            .arg(icon)
                            .arg(icon ? AudioIcon::iconPath() : QString())
                            .arg(dpr);
    if (key != m_stillKey || m_still.isNull()) {
        m_stillKey = key;
        ++stillBuilds;
        // Sized in device pixels to stay sharp: 400x300 at a ratio of 1.5 gives 600x450. Setting
        // the ratio on the pixmap lets the painting below keep using widget coordinates.
        m_still = QPixmap((QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1)));
        m_still.setDevicePixelRatio(dpr);
        m_still.fill(Qt::transparent);
        QPainter sp(&m_still);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.setRenderHint(QPainter::SmoothPixmapTransform);
        if (l.dial.width() > 1)
            paintDial(sp, l.dial);
        if (l.chip.width() > 1 && l.chip.height() > 1)
            MyDecorationPainter::paint(sp, l.chip, m_page->clockStyle.timeDecoration);
    }
    p.drawPixmap(0, 0, m_still);
}

void TavrelClockFace::mousePressEvent(QMouseEvent *) { m_page->requestShowRow(); }

void TavrelClockFace::mouseMoveEvent(QMouseEvent *) { m_page->requestShowRow(); }

void TavrelClockFace::mouseReleaseEvent(QMouseEvent *e)
{
    const Layout_c l = layoutNow();
    if (m_page->isHideMax() || l.row.height() < 1)
        return;
    const QPointF pos = e->position();
    // The margin of r(20) makes the touch target larger than the icon drawn.
    if (l.back.adjusted(-r(20), -r(20), r(20), r(20)).contains(pos))
        SnvRoute_c::back();
    else if (l.setting.adjusted(-r(20), -r(20), r(20), r(20)).contains(pos))
        SnvRoute_c::open(u"/plugins/tavrelClock/setting"_s);
}

// Hides the row at once instead of waiting for the countdown; when that fires later, setIsHideMax
// finds nothing to change.
void TavrelClockFace::leaveEvent(QEvent *) { m_page->setIsHideMax(true); }

// ---- settings page

QWidget *TavrelClockSetting::build()
{
    PluginsStore *s = PluginsStore::to();
    QList<MySettingListItemData_c> rows;
    // The getter looks the store up on each call and answers off without one, which matches what
    // the dial draws in that case.
    auto icon = SnvStoreRows_c::switchRow(
        s, u"显示歌曲图"_s, [] { return PluginsStore::to() && PluginsStore::to()->tavrelClockShowIcon; },
        [] {
            if (PluginsStore *st = PluginsStore::to())
                st->setTavrelClockShowIcon();
        },
        std::nullopt, u"picture_d"_s);
    auto feedback = SnvStoreRows_c::switchRow(
        s, u"跟随指针震动"_s, [] { return !PluginsStore::to() || PluginsStore::to()->tavrelClockFeedback; },
        [] {
            if (PluginsStore *st = PluginsStore::to())
                st->setTavrelClockFeedback();
        },
        std::nullopt, u"ring"_s);
    rows << icon << feedback;
    auto *list = new MySettingList(rows, true);
    list->setObjectName(u"tavrelClockSettingList"_s);
    auto *page = new MyPageBase(u"拟物时钟设置"_s, new MyPageContent({pluginPagesRowsCard(list)}));
    page->setObjectName(u"TavrelClockSetting"_s);
    return page;
}
