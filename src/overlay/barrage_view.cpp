/*
 * Draws the overlay from the store's state and decides when a new frame is needed. Store signals
 * reach onLinesChanged, onSelectChanged and onPosition, which bring the caches, the status bar
 * rows and the desktop list up to date and ask for a repaint. Flying lines are moved by m_ticker:
 * onTick first tries spritesFrame, which sends pictures straight to the window, and otherwise goes
 * through update and paintEvent. Both ways share the cached pictures, the pixel rounding and
 * m_barragePainted, the record of where lines stand on the window. While opaque, the window is cut
 * to contentShape.
 */
#include "overlay/barrage_view.h"

#include "kit/design_units.h"
#include "kit/theme.h"
#include "kit/ticker.h"
#include "lyrics/lyric_list_base.h"
#include "lyrics/lyric_scroll_controller.h"
#include "lyrics/lyric_text_shadow.h"
#include "lyrics/lyric_view_style.h"
#include "lyrics/word_lyric_controller.h"
#include "lyrics/word_lyric_painter.h"
#include "overlay/barrage_store.h"
#include "overlay/lyric_scroll_style.h"
#include "platform/compositor.h"
#include "platform/overlay_window.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QTimer>
#include <QWindow>

#include <cmath>

using namespace Qt::StringLiterals;

// One laid-out row of the status bar. Whether it is drawn as karaoke is settled when the row is
// built, so a change of the word setting needs a rebuild to show.
struct BarrageOverlayView_c::StatuPart_c
{
    LyricSrcItemEntity_c line;
    bool isTranslation = false;
    bool karaoke = false;
    WordLyricPainter_c painter;
};

namespace {

// Both in milliseconds: the fade of a flying line's highlight, and the switch from one status bar
// line to the next.
constexpr int barrageLookMs = 300;
constexpr int barrageStatuSwitchMs = 500;

struct BarrageTextLook_c
{
    QFont font;
    QColor color;
    MyTextShadowStyle_e shadow = MyTextShadowStyle_e::None;
};

// Must round as BarrageStore::measureLine does, since lines are placed and culled by the width
// measured there.
QFont barrageFont(double size, bool bold)
{
    QFont f;
    f.setPixelSize(std::max(1, int(std::lround(std::min(size, 100000.0)))));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

QColor barrageColorOr(const MyLyricColor &c, const QColor &def)
{
    return c ? QColor::fromRgba(*c) : def;
}

// Text with the style's shadow.
void barrageDrawText(QPainter &p, const QPointF &baseline, const QString &text, const BarrageTextLook_c &look)
{
    p.setFont(look.font);
    const LyricTextShadow_c shadow = LyricTextShadow_c::of(look.shadow);
    p.setPen(shadow.color);
    for (const QPointF &d : shadow.offsets)
        p.drawText(baseline + d, text);
    p.setPen(look.color);
    p.drawText(baseline, text);
}

// A karaoke text with the style's shadow: the whole text in `base`, the sung part in `high`.
void barrageDrawKaraoke(QPainter &p, const QPointF &topLeft, const WordLyricPainter_c &text, const QColor &base,
                        const QColor &high, double value, MyTextShadowStyle_e shadow)
{
    // The shadow copies go underneath, with one colour for both parts and a value of 0, so the
    // shadow does not show how far the song has come.
    const LyricTextShadow_c s = LyricTextShadow_c::of(shadow);
    for (const QPointF &d : s.offsets)
        text.paint(p, topLeft + d, s.color, s.color, 0);
    text.paint(p, topLeft, base, high, value);
}

// The width a line's pixmap keeps for its shadow.
double barrageShadowPad() { return std::max(2.0, r(6)); }

// Undefined is ruled out by name, so its numeric value plays no part in the comparison.
bool barrageLevelAtLeast(MyAnimatedLevel_e have, MyAnimatedLevel_e need)
{
    return have != MyAnimatedLevel_e::Undefined && int(have) >= int(need);
}

} // namespace

BarrageOverlayView_c::BarrageOverlayView_c(BarrageStore &store, QWidget *parent)
    : QWidget(parent), m_store(store), m_ticker(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    m_ticker->setTimerType(Qt::PreciseTimer);
    connect(m_ticker, &QTimer::timeout, this, &BarrageOverlayView_c::onTick);
    connect(&m_store, &BarrageStore::lyricListChanged, this, &BarrageOverlayView_c::onLinesChanged);
    connect(&m_store, &BarrageStore::selectIdChanged, this, &BarrageOverlayView_c::onSelectChanged);
    connect(&m_store, &BarrageStore::positionChanged, this, &BarrageOverlayView_c::onPosition);
    connect(&m_store, &BarrageStore::overlayRebuild, this, [this] {
        // Pictures and karaoke layouts hold the old font and colours, so they must go before the
        // lines are synced. The looks stay, which keeps a highlight or a running fade across the
        // rebuild.
        m_pixmaps.clear();
        m_karaoke.clear();
        m_statuCur.tag = -2; // the style may have changed: build the status bar line again
        onLinesChanged();
    });
    connect(&m_store, &BarrageStore::themeChanged, this, [this] {
        // The theme is used just for the background of the opaque mode, so otherwise no repaint is
        // needed.
        if (m_opaque)
            update();
    });
}

BarrageOverlayView_c::~BarrageOverlayView_c() { MyTicker_c::to().unwatch(this); }

void BarrageOverlayView_c::makeOverlayWindow()
{
    PlatformOverlayWindow_c::prepare(this);
    // The watch keeps these callbacks, so they hold a guarded pointer instead of a bare this. The
    // state at start is read separately at the end.
    QPointer<BarrageOverlayView_c> self(this);
    m_compositorWatch = std::make_unique<PlatformCompositorWatch_c>(
        [self] {
            if (self)
                self->setOpaque(true);
        },
        [self] {
            if (self)
                self->setOpaque(false);
        });
    setOpaque(!PlatformCompositor_c::isActive());
}

void BarrageOverlayView_c::setOpaque(bool opaque)
{
    if (opaque == m_opaque)
        return;
    m_opaque = opaque;
    // Forgetting the old shape makes syncShape set the mask again. Otherwise a shape equal to the
    // one from before clearMask would be taken as already in place.
    m_shape = QRegion();
    if (m_opaque)
        syncShape();
    else
        clearMask();
    update();
}

QRegion BarrageOverlayView_c::contentShape() const
{
    if (!m_store.isWindowReady) {
        // The placeholder's name.
        QFont f;
        // Same text and font size as the placeholder in paintEvent; change both together or the
        // name gets cut.
        f.setPixelSize(std::max(10, int(r(40))));
        const QFontMetricsF fm(f);
        const double pad = std::max(4.0, r(20));
        QRectF name(QPointF(), QSizeF(std::min<double>(width(), fm.horizontalAdvance(u"Sonvia"_s)), fm.height()));
        name.moveCenter(QRectF(rect()).center());
        return QRegion(name.adjusted(-pad, -pad, pad, pad).toAlignedRect());
    }
    // Nothing is to be shown; syncShape turns the empty region into a single pixel.
    if (!m_store.enableShow)
        return {};
    const QRectF area = kindArea();
    if (m_store.enableRangeMask)
        return QRegion(area.toAlignedRect());
    QRegion out;
    switch (m_store.lyricOverlayType) {
    case MyLyricOverlayType_e::Barrage: {
        // Where the lines are now and over the next frames.
        const double now = m_store.controllerValue();
        // Four frames ahead as a share of the cycle: at 16 ms that is 64 / 12000, about 0.0053.
        // The modulo wraps it, so 0.998 becomes about 0.0033.
        const double later = std::fmod(now + 4.0 * frameIntervalMs() / BarrageStore::controllerCycleMs, 1.0);
        for (const auto &item : m_store.barrageShowList)
            if (item.lane && !item.content.content.isEmpty())
                out += barrageItemRect(item, area, now).united(barrageItemRect(item, area, later));
        break;
    }
    case MyLyricOverlayType_e::StatuBar: {
        // The lines' rows, with room for the entering line's larger scale.
        double total = 0;
        // During a switch two contents are on screen at once, so the taller one counts. The second
        // pointer is null when no line is leaving.
        for (const StatuContent_c *c : {&m_statuCur, m_statuOld ? &*m_statuOld : nullptr}) {
            double h = 0;
            if (c)
                for (const auto &part : c->parts)
                    h += part->painter.textSize().height();
            total = std::max(total, h);
        }
        if (total > 0) {
            // An entering line starts at scale 1.5 about its centre, so it reaches a quarter of
            // its height beyond each edge: 40 pixels of rows need 10 above and 60 in all, plus the
            // shadow.
            const double pad = barrageShadowPad();
            out += QRectF(area.left(), area.top() - total * 0.25 - pad, area.width(), total * 1.5 + 2 * pad)
                       .toAlignedRect()
                       .intersected(rect());
        }
        break;
    }
    case MyLyricOverlayType_e::Desktop:
        // The info row under the list is painted only while the list is visible, so the list alone
        // decides here.
        if (m_desktopList && !m_desktopList->isHidden())
            out += area.toAlignedRect();
        break;
    case MyLyricOverlayType_e::Gradient: break;
    }
    return out;
}

void BarrageOverlayView_c::syncShape()
{
    if (!m_opaque)
        return;
    QRegion shape = contentShape();
    // An empty cut would be none (the whole window): one pixel of background instead.
    if (shape.isEmpty())
        shape = QRegion(0, 0, 1, 1);
    if (shape == m_shape)
        return;
    // paintEvent fills this same region with background, so the field and the mask have to change
    // together.
    m_shape = shape;
    setMask(shape);
}

int BarrageOverlayView_c::frameIntervalMs() const
{
    // About 60 frames a second for the two upper levels and 30 for the rest, Undefined included.
    switch (m_store.animatedLevel) {
    case MyAnimatedLevel_e::Max:
    case MyAnimatedLevel_e::High: return 16;
    default: return 33;
    }
}

LyricListBase *BarrageOverlayView_c::desktopList() const { return m_desktopList.data(); }

// 0 is the plain look, 1 the highlighted one, and values between are a fade under way. An unknown
// key counts as plain.
double BarrageOverlayView_c::lineLook(qint64 itemKey) const
{
    const auto it = m_looks.constFind(itemKey);
    return it == m_looks.constEnd() ? 0.0 : it->value();
}

// Status bar switches, the marquee and word motion are driven through MyTicker_c, so m_ticker runs
// for flying lines alone.
bool BarrageOverlayView_c::needsFrames() const
{
    return m_store.lyricOverlayType == MyLyricOverlayType_e::Barrage && !m_store.barrageShowList.empty();
}

void BarrageOverlayView_c::onTick()
{
    // With item timers off, this tick is what ages the lines. It comes first so that expired ones
    // are not drawn again.
    if (!m_store.useItemTimers)
        m_store.expireItems();
    if (m_store.lyricOverlayType == MyLyricOverlayType_e::Barrage && m_store.isWindowReady && m_store.enableShow) {
        // Only where the lines were and where they will be drawn: the window is the whole
        // screen, and clearing all of it each frame costs more than the lines do. The frame may
        // come a little later than now; the lines' sweep over the next frames is included.
        m_store.buildItems();
        // Kept for the whole frame, because inkTopLeft, barrageInkRect and spritesFrame must round
        // with the same ratio.
        m_frameDpr = devicePixelRatioF();
        const QRectF band = kindArea();
        const double now = m_store.controllerValue();
        // True means the frame is already on the window, so update() must not follow. The ticker
        // check is repeated here because this branch returns early.
        if (spritesFrame(band, now)) {
            if (!needsFrames())
                m_ticker->stop();
            return;
        }
        const double later = std::fmod(now + 4.0 * frameIntervalMs() / BarrageStore::controllerCycleMs, 1.0);
        // Starts from where lines were last painted, so that their old ink is erased.
        QRegion dirty = m_barragePainted;
        for (const auto &item : m_store.barrageShowList) {
            if (!item.lane || item.content.content.isEmpty())
                continue;
            // Pictures know their exact ink; a karaoke line has no such record and takes its whole
            // text box.
            if (drawnFromPictures(item))
                dirty += barrageInkRect(item, band, now).united(barrageInkRect(item, band, later));
            else
                dirty += barrageItemRect(item, band, now).united(barrageItemRect(item, band, later));
        }
        // Without a compositor the whole cut shows background, not only the lines' ink.
        syncShape();
        update(m_opaque ? dirty + m_shape : dirty);
    } else {
        syncShape();
        update();
    }
    if (!needsFrames())
        m_ticker->stop();
}

void BarrageOverlayView_c::onLinesChanged()
{
    // Keep only the pixmaps, karaoke texts and looks of lines still shown; a new line takes its
    // look at once.
    QHash<qint64, LinePixmap_c> kept;
    QHash<qint64, std::shared_ptr<WordLyricPainter_c>> keptKaraoke;
    QHash<qint64, LyricTimedValue_c> keptLooks;
    for (const auto &item : m_store.barrageShowList) {
        // Each line may have two pictures: key 5 owns 10 for the plain look and 11 for the
        // highlighted one, as linePixmap numbers them.
        for (qint64 k : {item.key * 2, item.key * 2 + 1})
            if (auto it = m_pixmaps.constFind(k); it != m_pixmaps.constEnd())
                kept.insert(k, *it);
        if (auto it = m_karaoke.constFind(item.key); it != m_karaoke.constEnd())
            keptKaraoke.insert(item.key, *it);
        auto look = m_looks.constFind(item.key);
        keptLooks.insert(item.key, look != m_looks.constEnd() ? *look : LyricTimedValue_c(m_store.selectId == item.id ? 1 : 0));
    }
    m_pixmaps.swap(kept);
    m_karaoke.swap(keptKaraoke);
    m_looks.swap(keptLooks);
    // A running ticker is left alone, as starting it again would put off the next frame. The
    // interval is therefore taken from the animation level when the ticker starts.
    if (needsFrames() && !m_ticker->isActive())
        m_ticker->start(frameIntervalMs());
    else if (!needsFrames())
        m_ticker->stop();
    // The shape comes after both syncs because contentShape reads the status bar rows and whether
    // the desktop list is hidden.
    syncStatuBar();
    syncDesktopList();
    syncShape();
    update();
}

void BarrageOverlayView_c::onSelectChanged()
{
    // Just the top level fades; the others jump to the new look.
    const bool animate = m_store.animatedLevel == MyAnimatedLevel_e::Max;
    for (const auto &item : m_store.barrageShowList) {
        const double target = m_store.selectId == item.id ? 1 : 0;
        auto it = m_looks.find(item.key);
        if (it == m_looks.end()) {
            m_looks.insert(item.key, LyricTimedValue_c(target));
            continue;
        }
        // A line already heading for this look is left alone, so a repeated signal does not
        // restart its fade.
        if (it->target() == target)
            continue;
        if (animate)
            it->animateTo(target, barrageLookMs, LyricCurves::standardEase());
        else
            it->jumpTo(target);
    }
    // Gives the newly selected line its word progress now instead of at the next position.
    onPosition();
    update();
}

void BarrageOverlayView_c::onPosition()
{
    if (!m_store.enableLyricWord)
        return;
    WordLyricController &words = m_store.wordLyricController();
    bool moved = false;
    switch (m_store.lyricOverlayType) {
    case MyLyricOverlayType_e::Barrage:
        // The call stands left of the || so that it runs for each matching line; the other way
        // round, the first movement would keep the translation from being updated. Fewer than two
        // time marks leave nothing to animate.
        for (const auto &item : m_store.barrageShowList)
            if (m_store.selectId == item.id && item.content.timelist.size() >= 2)
                moved = words.updateValue(item.content, item.isTranslate, false, std::nullopt, false).has_value() || moved;
        break;
    case MyLyricOverlayType_e::StatuBar:
        for (const auto &part : m_statuCur.parts)
            if (part->karaoke)
                moved = words.updateValue(part->line, part->isTranslation, true, std::nullopt, false).has_value() || moved;
        break;
    default: break;
    }
    if (moved) {
        // Asks for frames until 220 ms from now, so the words keep moving between two positions.
        MyTicker_c::to().wake(this, MyTicker_c::to().now() + 220);
        update();
    }
}

// ---- status bar ----

void BarrageOverlayView_c::buildStatuContent(StatuContent_c &c)
{
    c.parts.clear();
    const auto &s = m_store.lyricStatuBarStyle;
    const QFont font = barrageFont(m_store.fontSize(), s.isBlod);
    const auto add = [&](const MyBarrageItem_c &item, bool isTr) {
        auto part = std::make_shared<StatuPart_c>();
        part->line = item.content;
        part->isTranslation = isTr;
        part->karaoke = m_store.enableLyricWord && item.content.timelist.size() >= 2;
        part->painter.layout(item.content.content, font, Qt::AlignHCenter, false, std::nullopt);
        c.parts << part;
    };
    if (m_store.stateBarShowMain)
        add(*m_store.stateBarShowMain, false);
    if (s.showTranslate && m_store.stateBarShowTranslate)
        add(*m_store.stateBarShowTranslate, true);
    // The marquee counts its 3 seconds of rest from here, so a rebuild of the rows starts that
    // rest again.
    c.shownAt = MyTicker_c::to().now();
}

void BarrageOverlayView_c::syncStatuBar()
{
    const auto &s = m_store.lyricStatuBarStyle;
    const bool visible = m_store.lyricOverlayType == MyLyricOverlayType_e::StatuBar
                         && s.type != MyLyricStatuBarStyleType_e::SystemStyle && m_store.enableShowLines
                         && m_store.stateBarShowMain && !(s.hideWhenPause && !m_store.isPlaying);
    // Real tags start at 1, because getAdditionTag raises the counter from 0 before returning it.
    // That leaves -1 for hidden and -2 for a forced rebuild.
    const qint64 tag = visible ? m_store.stateBarShowMain->tag : -1;
    if (tag == m_statuCur.tag) {
        // The same line: only a translation may have come or gone.
        const qsizetype want = visible ? 1 + ((s.showTranslate && m_store.stateBarShowTranslate) ? 1 : 0) : 0;
        // With only the main row built and a translation now present, 2 is wanted against 1, so
        // the rows are rebuilt in place without an entry animation.
        if (want != m_statuCur.parts.size())
            buildStatuContent(m_statuCur);
        return;
    }
    const bool restyle = m_statuCur.tag == -2;
    const bool animate = !restyle && barrageLevelAtLeast(m_store.animatedLevel, MyAnimatedLevel_e::Low);
    const auto wordy = [](const std::optional<MyBarrageItem_c> &i) { return i && i->content.timelist.size() >= 2; };
    // Rows read their progress from one shared word controller, by main or translation. A karaoke
    // line kept for its exit would be coloured by the new line's progress, so the old content goes
    // at once.
    const bool leaveAtOnce = m_store.enableLyricWord && (wordy(m_store.stateBarShowMain) || wordy(m_store.stateBarShowTranslate));
    if (animate && !leaveAtOnce && !m_statuCur.parts.isEmpty()) {
        // Moved out before m_statuCur is replaced below. m_statuOut is the old content's opacity,
        // running from 1 to 0.
        m_statuOld = std::move(m_statuCur);
        m_statuOut.jumpTo(1);
        m_statuOut.animateTo(0, barrageStatuSwitchMs, LyricCurves::easeOutBack());
    } else {
        m_statuOld.reset();
        m_statuOut.jumpTo(0);
    }
    m_statuCur = StatuContent_c{};
    // Set for a hidden bar too, so that the next sync with nothing to show ends at the comparison
    // above.
    m_statuCur.tag = tag;
    if (visible)
        buildStatuContent(m_statuCur);
    if (animate && visible) {
        m_statuCur.in.jumpTo(0);
        m_statuCur.in.animateTo(1, barrageStatuSwitchMs, LyricCurves::easeOutBack());
    }
    // The 20 ms beyond the switch leave time for a last frame with the final values.
    if (animate)
        MyTicker_c::to().wake(this, MyTicker_c::to().now() + barrageStatuSwitchMs + 20);
    onPosition();
}

void BarrageOverlayView_c::paintStatuContent(QPainter &p, const QRectF &area, const StatuContent_c &c, double opacity,
                                             double scale)
{
    if (c.parts.isEmpty() || opacity <= 0)
        return;
    const auto &s = m_store.lyricStatuBarStyle;
    const QColor full = barrageColorOr(s.fontColor, BarrageStore::defaultSelectColor());
    QColor faded = full;
    // The unsung part of a karaoke row is the same colour at 40 percent of its alpha.
    faded.setAlphaF(full.alphaF() * 0.4f);
    double total = 0;
    for (const auto &part : c.parts)
        total += part->painter.textSize().height();
    p.save();
    // easeOutBack overshoots its end values, so the opacity is clamped to what the painter
    // accepts.
    p.setOpacity(std::clamp(opacity, 0.0, 1.0));
    const QPointF centre(area.center().x(), area.top() + total / 2);
    // Shifting to the centre, scaling and shifting back makes the rows grow about their own middle
    // instead of the window's corner.
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);
    WordLyricController *words = m_store.enableLyricWord ? &m_store.wordLyricController() : nullptr;
    const double speed = r(50); // the marquee, pixels per second
    double y = area.top();
    for (const auto &part : c.parts) {
        const QSizeF ts = part->painter.textSize();
        double x = area.left() + (area.width() - ts.width()) / 2;
        const bool wide = ts.width() > area.width();
        if (wide && !(part->karaoke && words)) {
            // Marquee: 3 s still at the start, then running left, looping with a gap.
            m_statuMarquee = true;
            // With a width of 1000, a gap of 200 and a speed of 50, a row shown 7 seconds ago has
            // run for 4 and stands 200 pixels to the left. After 1200 pixels the offset wraps to
            // 0.
            const double gap = r(200);
            const double cycle = ts.width() + gap;
            const double elapsed = double(std::max<qint64>(0, MyTicker_c::to().now() - c.shownAt - 3000)) / 1000.0;
            x = area.left() - std::fmod(elapsed * speed, cycle);
            p.save();
            // Cuts at the sides only: the clip reaches one area height above and below, so shadows
            // and further rows are not cut.
            p.setClipRect(area.adjusted(0, -area.height(), 0, area.height()));
            barrageDrawKaraoke(p, QPointF(x, y), part->painter, full, full, 0, s.textShadowStyle);
            // The second copy trails by one cycle. When the offset wraps it stands exactly at the
            // start, so the jump back does not show.
            barrageDrawKaraoke(p, QPointF(x + cycle, y), part->painter, full, full, 0, s.textShadowStyle);
            p.restore();
            y += ts.height();
            continue;
        }
        if (part->karaoke && words) {
            // The difference is negative for a wide row: in an area of 800 a text of 1000 gives
            // -200, so fraction 0 shows its left end and fraction 1 its right end.
            if (wide)
                x = area.left() + (area.width() - ts.width()) * words->getScrollFraction(part->isTranslation);
            barrageDrawKaraoke(p, QPointF(x, y), part->painter, faded, full, words->getValue(part->isTranslation),
                               s.textShadowStyle);
        } else {
            barrageDrawKaraoke(p, QPointF(x, y), part->painter, full, full, 0, s.textShadowStyle);
        }
        y += ts.height();
    }
    p.restore();
}

void BarrageOverlayView_c::paintStatuBar(QPainter &p, const QRectF &area)
{
    // paintStatuContent sets the flag again if it meets a running row. Comparing it with the old
    // value lets the ticker be released once, when the last such row is gone.
    const bool wasMarquee = m_statuMarquee;
    m_statuMarquee = false;
    // The leaving content is painted first, under the new one, and dropped when it has all but
    // faded out.
    if (m_statuOld && m_statuOut.value() > 0.001)
        paintStatuContent(p, area, *m_statuOld, m_statuOut.value(), 1.0);
    else
        m_statuOld.reset();
    const double in = m_statuCur.in.value();
    // The scale falls from 1.5 at 0 to 1.0 at 1. The overshoot may take it to 0.9 at most, at 1.2,
    // before it settles.
    paintStatuContent(p, area, m_statuCur, in, 1.5 - 0.5 * std::clamp(in, 0.0, 1.2));
    // A wide line keeps running; the ticker stops once none does.
    if (m_statuMarquee)
        MyTicker_c::to().watch(this);
    else if (wasMarquee)
        MyTicker_c::to().unwatch(this);
}

// ---- desktop ----

double BarrageOverlayView_c::desktopInfoHeight() const
{
    const auto &s = m_store.lyricDesktopStyle;
    // Zero stands for no info row. paintDesktopInfo relies on this: a height above zero means
    // appendInfo holds a value and can be dereferenced.
    if (!s.showAppendInfo || !m_store.appendInfo)
        return 0;
    return QFontMetricsF(barrageFont(m_store.fontSize() / 1.5, s.isBlod)).height();
}

void BarrageOverlayView_c::syncDesktopList()
{
    const auto &s = m_store.lyricDesktopStyle;
    const bool visible = m_store.lyricOverlayType == MyLyricOverlayType_e::Desktop && m_store.isWindowReady
                         && m_store.enableShow && m_store.sharedLyricSrc && m_store.enableShowLines
                         && !(s.hideWhenPause && !m_store.isPlaying);
    if (!visible) {
        if (m_desktopList)
            m_desktopList->hide();
        return;
    }
    // Made at first need, which also creates the store's scroll controller; before that,
    // desktopScrollToNowIndex has nothing to scroll.
    if (!m_desktopList) {
        m_desktopList = new LyricListBase(&m_store.desktopScrollController(), this);
        m_desktopList->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_desktopList->enableTap = false;
        m_desktopList->useAnimate = false;
        m_desktopList->offsetTime = 0;
        m_desktopList->hide();
    }
    LyricViewStyle_c v;
    v.fontSize = s.fontSize;
    v.selectFontColor = barrageColorOr(s.selectFontColor, BarrageStore::defaultSelectColor());
    v.fontColor = barrageColorOr(s.fontColor, BarrageStore::defaultLineColor());
    v.textShadowStyle = s.textShadowStyle;
    v.isBlod = s.isBlod;
    v.itemLinePadding = s.itemLinePadding;
    v.enableMuiltLine = s.enableMuiltLine;
    v.textAlign = s.textAlign;
    v.showTrLyric = s.showTranslate;
    v.enableWordAnimate = m_store.enableLyricWord;
    m_desktopList->setLyricScrollStyle(v);
    // The list's font units are design units; its scale makes them the overlay's pixel size.
    const double unit = sp(std::max(1.0, s.fontSize));
    // If the store's font size is 60 pixels and the unit comes to 30, the scale is 2.
    m_desktopList->setScale(unit > 0 ? std::optional<double>(m_store.fontSize() / unit) : std::nullopt);
    m_desktopList->enableMask = barrageLevelAtLeast(m_store.animatedLevel, MyAnimatedLevel_e::Medium);
    m_desktopList->setLyric(m_store.sharedLyricSrc);
    m_desktopList->setSlrcShowIndex(int(m_store.desktopSelectIndex()));
    QRectF area = kindArea();
    // The info row's height is taken off the bottom of the list, and paintDesktopInfo draws into
    // that strip.
    area.setBottom(area.bottom() - desktopInfoHeight());
    m_desktopList->setGeometry(area.toAlignedRect());
    // Just the step from hidden to shown needs a scroll of its own. It waits 50 ms, so that it
    // runs from the event loop after the list has been shown. The scroll comes back here through
    // lyricListChanged, and a list visible by then arms no further timer.
    if (!m_desktopList->isVisible()) {
        m_desktopList->show();
        if (m_store.sharedLyricSrc->lrc.size() > 1) {
            QPointer<BarrageOverlayView_c> self(this);
            QTimer::singleShot(50, this, [self] {
                if (self)
                    self->m_store.desktopScrollToNowIndex();
            });
        }
    }
}

void BarrageOverlayView_c::paintDesktopInfo(QPainter &p, const QRectF &area)
{
    const auto &s = m_store.lyricDesktopStyle;
    if (!m_desktopList || !m_desktopList->isVisible() || desktopInfoHeight() <= 0)
        return;
    BarrageTextLook_c info;
    info.font = barrageFont(m_store.fontSize() / 1.5, s.isBlod);
    info.color = barrageColorOr(s.fontColor, BarrageStore::defaultLineColor());
    info.shadow = s.textShadowStyle;
    const QFontMetricsF fm(info.font);
    // The elided text is measured, so the alignment below does not push a long text past the left
    // edge.
    const QString text = fm.elidedText(*m_store.appendInfo, Qt::ElideRight, area.width());
    const double w = fm.horizontalAdvance(text);
    double x = area.left();
    if (s.appendInfoTextAlign == Qt::AlignHCenter || s.appendInfoTextAlign == Qt::AlignCenter)
        x += (area.width() - w) / 2;
    else if (s.appendInfoTextAlign == Qt::AlignRight)
        x += area.width() - w;
    // drawText wants the baseline: with a bottom of 300, a height of 24 and an ascent of 19 it
    // lies at 295.
    barrageDrawText(p, QPointF(x, area.bottom() - fm.height() + fm.ascent()), text, info);
}

void BarrageOverlayView_c::resizeEvent(QResizeEvent *)
{
    // The list's area and the cut both depend on the window's size. The flying lines read it anew
    // for each frame.
    syncDesktopList();
    syncShape();
}

// ---- barrage ----

BarrageOverlayView_c::LinePixmap_c &BarrageOverlayView_c::linePixmap(qint64 key, const QString &text, bool highlight)
{
    // Key 7 gives 14 for the plain picture and 15 for the highlighted one. The returned reference
    // points into the hash, and a later insert may move its entries, so use it before asking for
    // another picture.
    const qint64 k = key * 2 + (highlight ? 1 : 0);
    if (auto it = m_pixmaps.find(k); it != m_pixmaps.end())
        return *it;
    const auto &s = m_store.lyricBarrageStyle;
    BarrageTextLook_c look;
    look.font = barrageFont(m_store.fontSize(), s.isBlod);
    look.color = highlight ? barrageColorOr(s.selectFontColor, BarrageStore::defaultSelectColor())
                           : barrageColorOr(s.fontColor, BarrageStore::defaultLineColor());
    look.shadow = s.textShadowStyle;
    const QFontMetricsF fm(look.font);
    const double pad = barrageShadowPad();
    const double dpr = devicePixelRatioF();
    // The image is sized in device pixels: a text 100 wide with a pad of 6 at ratio 1.5 needs 112
    // * 1.5 = 168. Setting the ratio on the image lets the painter below work in logical units.
    QImage img(QSize(int(std::ceil((fm.horizontalAdvance(text) + 2 * pad) * dpr)),
                     int(std::ceil((fm.height() + 2 * pad) * dpr))),
               QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing);
        barrageDrawText(p, QPointF(pad, pad + fm.ascent()), text, look);
    }
    // The rows and columns that hold ink: a frame clears and draws only those.
    int top = img.height(), bottom = -1, left = img.width(), right = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    LinePixmap_c line;
    line.pixmap = QPixmap::fromImage(img);
    // Kept in the image's device pixels, with right and bottom inclusive. A text without visible
    // pixels leaves bottom at -1 and gets an empty rectangle, which the drawing code skips.
    line.ink = bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    return *m_pixmaps.insert(k, line);
}

bool BarrageOverlayView_c::drawnFromPictures(const MyBarrageItem_c &item) const
{
    // Only a selected line with word timing changes inside its text from frame to frame; the
    // others can reuse a finished picture.
    return !(m_store.enableLyricWord && m_store.selectId == item.id && item.content.timelist.size() >= 2);
}

double BarrageOverlayView_c::barrageLineHeight() const
{
    const double size = m_store.fontSize();
    const bool bold = m_store.lyricBarrageStyle.isBlod;
    const QString key = QString::number(size) + (bold ? u'b' : u'n');
    // Called for each line rect, so the height is worked out again only when the size or the
    // weight changes.
    if (key != m_lineHeightKey) {
        m_lineHeightKey = key;
        m_lineHeight = QFontMetricsF(barrageFont(size, bold)).height();
    }
    return m_lineHeight;
}

QPointF BarrageOverlayView_c::inkTopLeft(const MyBarrageItem_c &item, const QRectF &band, double phase,
                                         const QRect &ink) const
{
    const double pad = barrageShadowPad();
    const double dpr = m_frameDpr;
    // Snapped to a whole device pixel, so the picture is not resampled: at ratio 2, with the band
    // at 0, a line at 100.3, a pad of 6 and ink at 3, x is 94.3 * 2 + 3 = 191.6, which rounds to
    // 192 and returns 96. floor(x + 0.5) rounds halves the same way on both sides of zero, so
    // lines do not stutter at the left edge.
    const double x = (band.left() + item.xAt(phase) - pad) * dpr + ink.x();
    const double y = (band.top() + item.yOffset() - pad) * dpr + ink.y();
    return QPointF(std::floor(x + 0.5) / dpr, std::floor(y + 0.5) / dpr);
}

QRect BarrageOverlayView_c::barrageInkRect(const MyBarrageItem_c &item, const QRectF &band, double phase)
{
    const double look = lineLook(item.key);
    const double dpr = m_frameDpr;
    QRect at;
    // The limits 0.001 and 0.999 pick the plain picture, the highlighted one or, during a fade,
    // both. spritesFrame and paintBarrage use the same limits; if they part, ink is drawn outside
    // the area that gets repainted.
    for (const bool highlight : {false, true}) {
        if (highlight ? look <= 0.001 : look >= 0.999)
            continue;
        const QRect ink = linePixmap(item.key, item.content.content, highlight).ink;
        if (!ink.isEmpty())
            at |= QRectF(inkTopLeft(item, band, phase, ink), QSizeF(ink.size()) / dpr).toAlignedRect();
    }
    if (at.isEmpty())
        return {};
    // On a fractional pixel ratio a device pixel may straddle two of the window's.
    if (dpr != 1)
        at.adjust(-1, -1, 1, 1);
    return at.intersected(rect());
}

bool BarrageOverlayView_c::spritesFrame(const QRectF &band, double phase)
{
    // Only the flying lines over nothing, drawn from their pictures, at one device pixel a pixel.
    if (m_opaque || m_store.maskOn() || m_store.enableRangeMask || m_frameDpr != 1 || !isVisible()
        || !testAttribute(Qt::WA_WState_Created) || !windowHandle())
        return false;
    // A single karaoke line sends the whole frame to the painter, since the two ways are not mixed
    // within a frame.
    for (const auto &item : m_store.barrageShowList)
        if (item.lane && !item.content.content.isEmpty() && !drawnFromPictures(item))
            return false;
    if (m_sprites && m_sprites->windowId() != quint32(winId())) {
        // The native window was made again: its pictures go with the old one.
        for (LinePixmap_c &line : m_pixmaps)
            line.server.reset();
        m_sprites.reset();
        m_spritesTried = false;
    }
    if (!m_spritesTried) {
        // Set before the attempt, so a window without sprite support is not asked again on each
        // tick.
        m_spritesTried = true;
        m_sprites = PlatformWindowSprites_c::forWindow(this);
        // An exposed window shows what Qt's backing store holds: it is repainted first.
        windowHandle()->installEventFilter(this);
    }
    if (!m_sprites)
        return false;
    const double pad = barrageShadowPad();
    QRegion drawn;
    QList<PlatformWindowSprites_c::Draw_c> draws;
    for (const auto &item : m_store.barrageShowList) {
        if (!item.lane || item.content.content.isEmpty())
            continue;
        const double x = band.left() + item.xAt(phase);
        if (x - pad > band.right() || x + item.textWidth + pad < band.left())
            continue;
        const double look = lineLook(item.key);
        for (const bool highlight : {false, true}) {
            if (highlight ? look <= 0.001 : look >= 0.999)
                continue;
            LinePixmap_c &line = linePixmap(item.key, item.content.content, highlight);
            if (line.ink.isEmpty())
                continue;
            // Uploaded once per picture and cut to its ink; later frames reuse the handle.
            if (!line.server)
                line.server = m_sprites->upload(line.pixmap.toImage().copy(line.ink));
            // Nothing has been sent yet at this point, so the caller can still paint the frame the
            // usual way. Handles made so far stay with their pictures.
            if (!line.server)
                return false;
            const QPoint at = inkTopLeft(item, band, phase, line.ink).toPoint();
            // The plain picture goes in first at full opacity and the highlighted one over it: at
            // a look of 0.25 they are drawn at 1.0 and 0.25.
            draws.append({line.server, QRect(QPoint(), line.ink.size()), at, highlight ? std::min(1.0, look) : 1.0});
            drawn += QRect(at, line.ink.size()).intersected(rect());
        }
    }
    // The first region joins the places the lines leave with the ones they take, so old ink is
    // covered in the same frame. The record is replaced only after that.
    m_sprites->frame(m_barragePainted + drawn, draws);
    m_barragePainted = drawn;
    frameDone();
    return true;
}

void BarrageOverlayView_c::frameDone()
{
    // Both drawing ways end here, so the signal goes out once, whichever comes first.
    if (++m_frames == 1)
        emit firstFramePainted();
}

bool BarrageOverlayView_c::eventFilter(QObject *watched, QEvent *event)
{
    // The event is looked at, not consumed; the base class still decides whether it goes on to the
    // window.
    if (event->type() == QEvent::Expose && watched == windowHandle())
        update();
    return QWidget::eventFilter(watched, event);
}

// The layout is kept until the line leaves the list or a rebuild clears the cache. The reference
// is to the shared object, not to the hash entry, so further inserts do not move it.
WordLyricPainter_c &BarrageOverlayView_c::karaokePainter(qint64 key, const QString &text)
{
    auto it = m_karaoke.find(key);
    if (it == m_karaoke.end()) {
        auto painter = std::make_shared<WordLyricPainter_c>();
        painter->layout(text, barrageFont(m_store.fontSize(), m_store.lyricBarrageStyle.isBlod), Qt::AlignLeft, false,
                        std::nullopt);
        it = m_karaoke.insert(key, painter);
    }
    return **it;
}

QRect BarrageOverlayView_c::barrageItemRect(const MyBarrageItem_c &item, const QRectF &band, double phase) const
{
    const double pad = barrageShadowPad() + 2;
    const double x = band.left() + item.xAt(phase);
    const double y = band.top() + item.yOffset();
    // The item's height was measured when it was made, and the style may have changed since, so
    // the taller of the two is used.
    const double high = std::max(item.textHeight, barrageLineHeight());
    return QRectF(x - pad, y - pad, item.textWidth + 2 * pad, high + 2 * pad).toAlignedRect().intersected(rect());
}

void BarrageOverlayView_c::paintBarrage(QPainter &p, const QRectF &band, const QRegion &region)
{
    m_store.buildItems();
    m_frameDpr = devicePixelRatioF();
    // Lines outside this paint stay where they are on the window.
    m_barragePainted -= region;
    const auto &s = m_store.lyricBarrageStyle;
    const double phase = m_store.controllerValue();
    const double pad = barrageShadowPad();
    // Null while word lyrics are off. The karaoke branch below can still use it unchecked, because
    // drawnFromPictures returns true for each line in that case.
    WordLyricController *words = m_store.enableLyricWord ? &m_store.wordLyricController() : nullptr;
    for (const auto &item : m_store.barrageShowList) {
        if (!item.lane || item.content.content.isEmpty())
            continue;
        const double x = band.left() + item.xAt(phase);
        const double y = band.top() + item.yOffset();
        if (x - pad > band.right() || x + item.textWidth + pad < band.left())
            continue;
        if (!drawnFromPictures(item)) {
            // Karaoke: the base look with the sung part in the highlight colour.
            m_barragePainted += barrageItemRect(item, band, phase);
            const WordLyricPainter_c &text = karaokePainter(item.key, item.content.content);
            barrageDrawKaraoke(p, QPointF(x, y), text, barrageColorOr(s.fontColor, BarrageStore::defaultLineColor()),
                               barrageColorOr(s.selectFontColor, BarrageStore::defaultSelectColor()),
                               words->getValue(item.isTranslate), s.textShadowStyle);
            continue;
        }
        // Only the part of each picture that holds ink is drawn.
        m_barragePainted += barrageInkRect(item, band, phase);
        const auto draw = [&](const LinePixmap_c &line) {
            if (!line.ink.isEmpty())
                p.drawPixmap(inkTopLeft(item, band, phase, line.ink), line.pixmap, QRectF(line.ink));
        };
        const double look = lineLook(item.key);
        if (look < 0.999)
            draw(linePixmap(item.key, item.content.content, false));
        if (look > 0.001) {
            p.save();
            p.setOpacity(std::min(1.0, look));
            draw(linePixmap(item.key, item.content.content, true));
            p.restore();
        }
    }
}

// ---- window ----

QRectF BarrageOverlayView_c::kindArea() const
{
    // Without the mask the window itself was sized for the kind, so its whole area counts. With
    // the mask it covers the display, and the band has to be cut out of it; for flying lines this
    // mirrors BarrageStore::windowRectFor.
    const QRectF all = rect();
    if (!m_store.maskOn())
        return all;
    const SnvBarrageContext_c c = m_store.context();
    const double W = SnvBarrageScheduling_c::screenWidth(c);
    const double H = SnvBarrageScheduling_c::screenHeight(c);
    switch (c.type) {
    case MyLyricOverlayType_e::Barrage:
        return QRectF(0, H * SnvBarrageScheduling_c::barrageDy(c), width(), H * SnvBarrageScheduling_c::barrageHeight(c));
    case MyLyricOverlayType_e::StatuBar:
        return QRectF(SnvBarrageScheduling_c::barrageDx(c) * W, SnvBarrageScheduling_c::barrageDy(c),
                      W * SnvBarrageScheduling_c::barrageWidth(c), height());
    case MyLyricOverlayType_e::Desktop:
        return QRectF(W * SnvBarrageScheduling_c::barrageDx(c), H * SnvBarrageScheduling_c::barrageDy(c),
                      W * SnvBarrageScheduling_c::barrageWidth(c), H * SnvBarrageScheduling_c::barrageHeight(c));
    default: return all;
    }
}

void BarrageOverlayView_c::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A translucent window's backing store clears what is repainted before the paint: clearing
    // it again here doubled the cost of every frame of the flying lines.
    if (!isWindow() || !testAttribute(Qt::WA_TranslucentBackground)) {
        // Source mode overwrites the pixels; blending a transparent colour over them would leave
        // the old frame in place.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (m_opaque) {
        // The colour of the main window's blocks in its theme.
        const QColor bg = m_store.theme().contentDecoration.blockColor;
        // Painted first, so the mask, the range preview and the lines lie on top of it.
        for (const QRect &r : m_shape)
            p.fillRect(r, bg);
    }
    const QRectF all = rect();
    if (m_store.maskOn()) {
        QColor c = m_store.screenMaskConfig->color;
        // Replaces the alpha the colour came with: "#80336699" at opacity 0.5 is drawn at 0.5.
        c.setAlphaF(float(m_store.screenMaskConfig->opacity));
        p.fillRect(all, c);
    }
    if (!m_store.isWindowReady) {
        p.fillRect(all, QColor(255, 255, 255, 3));
        QFont f;
        f.setPixelSize(std::max(10, int(r(40))));
        p.setFont(f);
        p.setPen(QColor::fromRgba(0x662F363E));
        p.drawText(all, Qt::AlignCenter, QFontMetricsF(f).elidedText(u"Sonvia"_s, Qt::ElideRight, all.width()));
        // The placeholder counts as a frame, so firstFramePainted does not wait for a lyric.
        frameDone();
        return;
    }
    if (!m_store.enableShow) {
        frameDone();
        return;
    }
    const QRectF area = kindArea();
    if (m_store.enableRangeMask) {
        QPainterPath path;
        path.addRoundedRect(area, r(50), r(50));
        p.fillPath(path, QColor::fromRgba(0x33000000));
    }
    switch (m_store.lyricOverlayType) {
    // The repaint region goes along because paintBarrage renews its record of painted places just
    // for that part of the window.
    case MyLyricOverlayType_e::Barrage: paintBarrage(p, area, event->region()); break;
    case MyLyricOverlayType_e::StatuBar: paintStatuBar(p, area); break;
    case MyLyricOverlayType_e::Desktop: paintDesktopInfo(p, area); break;
    case MyLyricOverlayType_e::Gradient: break;
    }
    frameDone();
}
