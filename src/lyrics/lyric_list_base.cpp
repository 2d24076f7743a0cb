#include "lyrics/lyric_list_base.h"

#include "kit/painted_texts.h"

#include "kit/design_units.h"
#include "kit/marquee_run.h"
#include "kit/ticker.h"
#include "lyrics/lyric_scroll_controller.h"
#include "lyrics/lyric_text_shadow.h"
#include "lyrics/word_lyric_controller.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

LyricListBase::LyricListBase(LyricScrollController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setMouseTracking(false);
    m_measureTimer.setInterval(0);
    connect(&m_measureTimer, &QTimer::timeout, this, &LyricListBase::measureSlice);
    MyTicker_c::to().setFrame(this, [this] { updateFrame(); });
    if (m_controller && m_controller->wordLyricController()) {
        m_wordListener = m_controller->wordLyricController()->position.addListener(
            [this](const qint64 &, std::optional<bool>) { onWordPosition(); });
        connect(m_controller->wordLyricController(), &WordLyricController::channelChanged, this, [this](bool) {
            wakeFor(MyTicker_c::to().now() + 220);
            updateRows(liveRows());
        });
    }
}

LyricListBase::~LyricListBase()
{
    if (m_controller)
        m_controller->detach(this);
    MyTicker_c::to().unwatch(this);
}

LyricScrollController *LyricListBase::controller() const
{
    return m_controller;
}

void LyricListBase::showEvent(QShowEvent *)
{
    if (m_controller)
        m_controller->attach(this);
}

void LyricListBase::hideEvent(QHideEvent *)
{
    if (m_controller)
        m_controller->detach(this);
}

void LyricListBase::setLyric(std::shared_ptr<const LyricSrcEntity_c> lyric)
{
    if (lyric == m_lyric)
        return;
    m_lyric = std::move(lyric);
    m_select.clear();
    m_lyricChanged = true;
    invalidateLayout();
}

void LyricListBase::setLyricScrollStyle(const LyricViewStyle_c &style)
{
    if (style == m_style)
        return;
    m_style = style;
    invalidateLayout();
}

void LyricListBase::setScale(std::optional<double> scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    invalidateLayout();
}

void LyricListBase::invalidateLayout()
{
    m_layoutDirty = true;
    update();
}

bool LyricListBase::isShown(int i) const
{
    if (!m_lyric || i < 0 || i >= m_lyric->lrc.size())
        return false;
    return m_style.showTrLyric || !m_lyric->isTranslateLine(i);
}

bool LyricListBase::isSelected(int i) const
{
    if (!m_lyric || i < 0 || i >= m_lyric->lrc.size())
        return false;
    if (i == m_showIndex)
        return true;
    return m_showIndex - i == 1 && m_lyric->isTranslate_original(i);
}

double LyricListBase::lookOf(int i) const
{
    if (auto s = m_select.constFind(i); s != m_select.constEnd())
        return s->value();
    return isSelected(i) ? 1 : 0;
}

double LyricListBase::scaleOf(int i) const
{
    // 0.9 for other lines, 1.0 for the current one, with the look's timing through an
    // ease-out-back curve (it overshoots a little).
    double t = isSelected(i) ? 1 : 0;
    if (auto s = m_select.constFind(i); s != m_select.constEnd())
        t = s->valueWith(LyricCurves::easeOutBack());
    return 0.9 + 0.1 * std::clamp(t, -0.5, 1.5);
}

void LyricListBase::setSlrcShowIndex(int index)
{
    if (index == m_showIndex)
        return;
    const int before = m_showIndex;
    m_marqueeStart = MyTicker_c::to().now();
    auto wasSelected = [&](int i) { return i == before || (before - i == 1 && m_lyric && m_lyric->isTranslate_original(i)); };
    m_showIndex = index;
    if (m_lyric) {
        const int duration = m_controller && useAnimate ? m_controller->scrollStyle().styleDuration : 0;
        for (int i : {before - 1, before, index - 1, index}) {
            if (i < 0 || i >= m_lyric->lrc.size())
                continue;
            const bool now = isSelected(i);
            if (now == wasSelected(i) && m_select.contains(i))
                continue;
            LyricTimedValue_c &v = m_select[i];
            if (duration > 0 && now != wasSelected(i))
                v.animateTo(now ? 1 : 0, duration, LyricCurves::standardEase());
            else
                v.jumpTo(now ? 1 : 0);
        }
        if (m_select.size() > 99) {
            // Keep only what still moves or is selected.
            for (auto it = m_select.begin(); it != m_select.end();)
                it = (!it->running() && it->target() == 0) ? m_select.erase(it) : std::next(it);
        }
        if (duration > 0)
            wakeFor(MyTicker_c::to().now() + duration + 20);
    }
    onWordPosition();
    updateRows({before - 1, before, index - 1, index});
}

void LyricListBase::onWordPosition()
{
    if (!m_lyric || !m_style.enableWordAnimate || !m_controller || !m_controller->wordLyricController())
        return;
    WordLyricController *w = m_controller->wordLyricController();
    for (int i : {m_showIndex - 1, m_showIndex}) {
        if (!isSelected(i))
            continue;
        const LyricSrcItemEntity_c &line = m_lyric->lrc[i];
        if (line.timelist.size() >= 2)
            w->updateValue(line, m_lyric->isTranslateLine(i), true, std::nullopt, m_style.enableMuiltLine);
    }
}

namespace {

// Lines laid out in one turn of the loop at most this long; the rest wait for later turns.
constexpr qint64 kMeasureSliceMs = 4;
// Layouts kept for painting.
constexpr int kKeptPainters = 256;
// Lines measured with the layout itself; more wait for the slices.
constexpr int kMeasuredAtOnce = 200;
// Lines whose estimate reads their text.
constexpr int kScannedEstimates = 20000;

// The text size of a line before it is laid out: one font line per estimated wrapped line.
struct LineEstimate_c
{
    explicit LineEstimate_c(const QFont &font)
    {
        const QFontMetricsF fm(font);
        lineHeight = fm.height();
        narrow = fm.averageCharWidth();
        wide = fm.horizontalAdvance(QChar(0x4E00));
    }
    // `scan`: weigh each unit; else half the units count as wide (a long lyric, whose lines are
    // measured before they come into view, is not read through to estimate it).
    QSizeF of(const QString &text, bool multiLine, double textWidth, bool scan) const
    {
        const int n = int(std::min<qsizetype>(text.size(), WordLyricPainter_c::maxLaidOutUnits));
        if (!multiLine)
            return QSizeF(n * narrow, lineHeight);
        int wideUnits = n / 2;
        if (scan) {
            const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
            wideUnits = 0;
            for (int k = 0; k < n; ++k)
                wideUnits += u[k] >= 0x1100 ? 1 : 0;
        }
        const double w = wideUnits * wide + (n - wideUnits) * narrow;
        const double lines = std::max(1.0, std::ceil(w / std::max(1.0, textWidth)));
        return QSizeF(textWidth, lines * lineHeight);
    }
    double lineHeight = 0;
    double narrow = 0;
    double wide = 0;
};

} // namespace

std::optional<std::pair<int, double>> LyricListBase::placeToKeep() const
{
    // The current line, else the one at the top of the viewport.
    if (m_items.empty())
        return std::nullopt;
    const double offset = m_scroll.value();
    int anchor = m_showIndex;
    if (anchor < 0 || size_t(anchor) >= m_items.size()) {
        auto at = std::upper_bound(m_items.begin(), m_items.end(), offset, [](double v, const Item &e) { return v < e.top; });
        anchor = std::max(0, int(at - m_items.begin()) - 1);
    }
    return std::pair{anchor, m_items[size_t(anchor)].top - offset};
}

void LyricListBase::ensureLayout()
{
    if (!m_layoutDirty && m_layoutWidth == width()) {
        if (m_layoutHeight != height())
            repad();
        else if (m_stackStale)
            restack();
        return;
    }
    m_layoutDirty = false;
    m_layoutWidth = width();
    m_layoutHeight = height();
    // The same lyric laid out again keeps a line where it is on screen.
    std::optional<std::pair<int, double>> keep;
    if (!m_lyricChanged)
        keep = placeToKeep();
    m_lyricChanged = false;
    m_items.clear();
    m_changing.clear();
    m_imageOrder.clear();
    m_painterOrder.clear();
    m_measureTimer.stop();
    m_measureNext = 0;
    m_padding = m_controller ? m_controller->setPadding(height()) : 0;
    if (!m_lyric) {
        m_contentHeight = 0;
        return;
    }
    m_font = m_style.font(m_scale);
    m_glyphRoom = 0.25 * QFontMetricsF(m_font).height();
    m_textWidth = std::max(10.0, width() - 2 * r(50));
    m_linePad = m_style.linePaddingPx(m_scale);
    const LineEstimate_c estimate(m_font);
    const int n = int(m_lyric->lrc.size());
    m_items.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        Item &it = m_items[size_t(i)];
        it.hasTr = m_lyric->isTranslate_original(i);
        it.isTr = m_lyric->isTranslate(i, it.hasTr);
        it.shown = m_style.showTrLyric || !it.isTr;
        it.padTop = it.isTr ? 0 : m_linePad;
        if (it.shown)
            it.textSize = estimate.of(m_lyric->lrc[i].content, m_style.enableMuiltLine, m_textWidth, n <= kScannedEstimates);
        else
            it.exact = true;
    }
    // A short lyric is measured at once; a long one in slices of later loop turns (the lines in
    // view are measured when painted).
    if (n <= kMeasuredAtOnce)
        while (m_measureNext < n)
            measureLine(m_measureNext++);
    stack();
    if (keep && size_t(keep->first) < m_items.size()) {
        m_scroll.shift(m_items[size_t(keep->first)].top - keep->second - m_scroll.value());
    } else {
        // A new lyric opens at its current line's place, or at its top.
        const bool current = m_showIndex >= 0 && size_t(m_showIndex) < m_items.size();
        m_scroll.jumpTo(current ? m_items[size_t(m_showIndex)].top - placementFraction() * height() : 0);
    }
    if (!m_scroll.running())
        m_scroll.jumpTo(clampOffset(m_scroll.value()));
    if (m_measureNext < n)
        m_measureTimer.start();
}

void LyricListBase::repad()
{
    // Only the height changed (the list grows or shrinks in an animation): the lines keep their
    // sizes, the padding follows the height and the kept line its place on screen.
    m_layoutHeight = height();
    const std::optional<std::pair<int, double>> keep = placeToKeep();
    m_padding = m_controller ? m_controller->setPadding(height()) : 0;
    if (!m_lyric)
        return;
    stack();
    if (keep)
        m_scroll.shift(m_items[size_t(keep->first)].top - keep->second - m_scroll.value());
    if (!m_scroll.running())
        m_scroll.jumpTo(clampOffset(m_scroll.value()));
}

std::optional<double> LyricListBase::layoutWidth() const
{
    // Wrapped lines fill the text width; one line keeps its whole width (it runs or is elided).
    if (m_style.enableMuiltLine)
        return m_textWidth;
    return std::nullopt;
}

const WordLyricPainter_c &LyricListBase::painterOf(int i)
{
    Item &it = m_items[size_t(i)];
    if (!it.painter) {
        it.painter = std::make_unique<WordLyricPainter_c>();
        it.painter->layout(m_lyric->lrc[i].content, m_font, m_style.textAlign, m_style.enableMuiltLine, layoutWidth());
        m_painterOrder.append(i);
        while (m_painterOrder.size() > kKeptPainters) {
            const int old = m_painterOrder.takeFirst();
            if (old != i && old >= 0 && size_t(old) < m_items.size())
                m_items[size_t(old)].painter.reset();
        }
    }
    return *it.painter;
}

bool LyricListBase::measureLine(int i)
{
    Item &it = m_items[size_t(i)];
    if (it.exact)
        return false;
    const double before = it.textSize.height();
    if (it.painter) {
        it.textSize = it.painter->textSize();
        it.inkWidth = it.painter->inkWidth();
    } else {
        it.textSize = WordLyricPainter_c::measure(m_lyric->lrc[i].content, m_font, m_style.enableMuiltLine,
                                                  layoutWidth(), &it.inkWidth);
    }
    it.exact = true;
    return it.textSize.height() != before;
}

void LyricListBase::stack()
{
    m_stackStale = false;
    // Lines drawn before may not be where the new tops and the offsets put them.
    m_drawnKnown = false;
    double y = m_padding;
    for (Item &it : m_items) {
        it.top = y;
        it.height = it.shown ? it.padTop + it.textSize.height() + (it.hasTr ? 0 : m_linePad) : 0;
        y += it.height;
    }
    m_contentHeight = y + m_padding;
}

void LyricListBase::restack()
{
    // The line at the top of the viewport keeps its place on screen.
    const double offset = m_scroll.value();
    auto at = std::upper_bound(m_items.begin(), m_items.end(), offset, [](double v, const Item &e) { return v < e.top; });
    const int anchor = std::max(0, int(at - m_items.begin()) - 1);
    const double anchorTop = m_items.empty() ? 0 : m_items[size_t(anchor)].top;
    stack();
    if (!m_items.empty() && offset > 0) {
        const double moved = m_items[size_t(anchor)].top - anchorTop;
        if (moved != 0)
            m_scroll.shift(moved);
    }
}

void LyricListBase::measureBetween(double from, double to)
{
    // Measuring lines above moves the ones below: a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        auto at = std::upper_bound(m_items.begin(), m_items.end(), from, [](double v, const Item &e) { return v < e.top; });
        bool changed = false;
        for (int i = std::max(0, int(at - m_items.begin()) - 1); size_t(i) < m_items.size(); ++i) {
            if (m_items[size_t(i)].top >= to)
                break;
            changed = measureLine(i) || changed;
        }
        if (!changed)
            return;
        restack();
    }
}

void LyricListBase::measureSlice()
{
    // The tops are computed again when next read (a paint, a scroll), not after every slice;
    // a line whose size changed near the viewport is painted again.
    const int n = int(m_items.size());
    const double near = scrollOffset() - height() / 2.0;
    const double farEnd = scrollOffset() + height() * 1.5;
    QElapsedTimer clock;
    clock.start();
    bool shown = false;
    while (m_measureNext < n && clock.elapsed() < kMeasureSliceMs) {
        const Item &it = m_items[size_t(m_measureNext)];
        const bool inView = it.top < farEnd && it.top + it.height > near;
        if (measureLine(m_measureNext++)) {
            m_stackStale = true;
            shown = shown || inView;
        }
    }
    if (m_measureNext >= n)
        m_measureTimer.stop();
    if (shown)
        update();
}

void LyricListBase::resizeEvent(QResizeEvent *e)
{
    // A new width lays the lines out again; a new height only moves them (ensureLayout).
    if (e->size().width() != e->oldSize().width())
        m_layoutDirty = true;
}

double LyricListBase::itemTop(int i) const
{
    const_cast<LyricListBase *>(this)->ensureLayout();
    if (i < 0 || size_t(i) >= m_items.size())
        return 0;
    return m_items[size_t(i)].top;
}

double LyricListBase::maxScrollOffset() const
{
    const_cast<LyricListBase *>(this)->ensureLayout();
    return std::max(0.0, m_contentHeight - height());
}

double LyricListBase::clampOffset(double v) const
{
    return std::clamp(v, 0.0, maxScrollOffset());
}

double LyricListBase::scrollOffset() const
{
    return m_scroll.value();
}

double LyricListBase::placementFraction() const
{
    const double f = MyScreen_c::factor();
    const double du = f > 0 ? height() / f : 0;
    if (du > 2000)
        return 0.35;
    if (du > 1100)
        return 0.28;
    if (du > 800)
        return 0.20;
    return 0;
}

void LyricListBase::wakeFor(qint64 untilMs)
{
    MyTicker_c::to().wake(this, untilMs);
}

double LyricListBase::plainScale() const
{
    const auto &style = m_controller ? m_controller->scrollStyle() : ScrollLyricAnimateStyle_c::of({});
    return useAnimate && style.scales ? 0.9 : 1.0;
}

QRect LyricListBase::rowRect(int i, double lo, double hi) const
{
    if (i < 0 || size_t(i) >= m_items.size() || !m_items[size_t(i)].shown)
        return {};
    const Item &it = m_items[size_t(i)];
    const double reach = m_style.textShadowStyle ? LyricTextShadow_c::of(*m_style.textShadowStyle).reach() : 0;
    const double side = r(50);
    const double tw = m_textWidth;
    double ax = side;
    if (m_style.textAlign & Qt::AlignHCenter)
        ax = side + tw / 2;
    else if (m_style.textAlign & Qt::AlignRight)
        ax = side + tw;
    const bool oneLine = !m_style.enableMuiltLine;
    if (!it.ink.isEmpty() && !(oneLine && it.textSize.width() > tw)) {
        // Drawn as paintLines places it: the text's top-left at (x, top - offset + padTop),
        // scaled about (ax, the text's middle), blitted at a rounded place or sampled smoothly.
        double x = side;
        if (oneLine) {
            const double free = tw - it.textSize.width();
            if (free > 0 && (m_style.textAlign & Qt::AlignHCenter))
                x += free / 2;
            else if (free > 0 && (m_style.textAlign & Qt::AlignRight))
                x += free;
        }
        const bool varies = m_select.contains(i) || isSelected(i);
        const double plain = plainScale();
        const double scaleLo = varies && plain != 1.0 ? 0.85 : plain, scaleHi = varies && plain != 1.0 ? 1.05 : plain;
        const auto s = m_select.constFind(i);
        const bool sampled = s != m_select.constEnd() && s->running();
        const double mid = it.textSize.height() / 2;
        QRectF box;
        for (double sc : {scaleLo, scaleHi}) {
            const double left = ax + (x + it.ink.left() - ax) * sc, right = ax + (x + it.ink.right() - ax) * sc;
            const double y0 = it.top + it.padTop + mid + (it.ink.top() - mid) * sc;
            const double y1 = it.top + it.padTop + mid + (it.ink.bottom() - mid) * sc;
            box |= QRectF(QPointF(left, y0 - hi), QPointF(right, y1 - lo));
            if (sampled) {
                // The whole picture across: its rows are sampled from its left edge.
                const double pad = reach;
                const double wide = std::max(std::max(1.0, width() - 2 * side), it.textSize.width()) + 2 * pad + 1;
                const double from = ax + (x - pad - ax) * sc;
                box |= QRectF(QPointF(from, box.top()), QPointF(from + wide * sc, box.bottom()));
            }
        }
        // Rounding of the blit, a pixel of smooth sampling, glyphs drawn at another scale.
        return box.adjusted(-3, -3, 3, 3).toAlignedRect() & rect();
    }
    // The scale overshoots to 1.05 about the line's middle.
    const double margin = reach * 1.05 + 0.05 * it.height + 2;
    // Across: the text as the lines are placed when drawn, scaled by up to 1.05 about the
    // alignment anchor (inside the text), with room for glyphs reaching past their advance.
    double x0 = side, x1 = side + tw;
    if (it.exact && it.inkWidth <= tw) {
        // One line is placed by its width, wrapped lines are aligned inside the column.
        const double free = tw - it.inkWidth;
        if (m_style.textAlign & Qt::AlignHCenter)
            x0 += free / 2;
        else if (m_style.textAlign & Qt::AlignRight)
            x0 += free;
        x1 = x0 + it.inkWidth;
    }
    ax = std::clamp(ax, x0, x1);
    const double across = reach * 1.05 + m_glyphRoom + 2;
    const double left = ax + (x0 - ax) * 1.05 - across, right = ax + (x1 - ax) * 1.05 + across;
    return QRectF(QPointF(left, it.top - hi - margin), QPointF(right, it.top - lo + it.height + margin))
               .toAlignedRect() &
           rect();
}

QRegion LyricListBase::rowsBetween(double lo, double hi) const
{
    QRegion region;
    const double reach = m_style.textShadowStyle ? LyricTextShadow_c::of(*m_style.textShadowStyle).reach() : 0;
    const double reachY = reach * 1.05 + 0.05 * height() + 2;
    auto first = std::upper_bound(m_items.begin(), m_items.end(), lo - reachY,
                                  [](double v, const Item &e) { return v < e.top; });
    for (int i = std::max(0, int(first - m_items.begin()) - 1); size_t(i) < m_items.size(); ++i) {
        if (m_items[size_t(i)].top - hi > height() + reachY)
            break;
        if (const QRect box = rowRect(i, lo, hi); !box.isEmpty())
            region += box;
    }
    return region;
}

void LyricListBase::updateMoved()
{
    if (m_layoutDirty || m_layoutWidth != width() || !m_drawnKnown) {
        update();
        return;
    }
    // Every line moves: what changes is where lines were drawn and where they are now; the
    // columns beside the text and the gaps between lines keep the page's pixels. A few pixels
    // on towards the target leave room for the moment until the paint; a paint that comes
    // later asks for the rest.
    const double now = m_scroll.value();
    const double soon = now + std::clamp(m_scroll.target() - now, -8.0, 8.0);
    update(rowsBetween(std::min({m_drawnLo, now, soon}), std::max({m_drawnHi, now, soon})));
}

QList<int> LyricListBase::liveRows() const
{
    QList<int> rows;
    for (auto s = m_select.cbegin(); s != m_select.cend(); ++s)
        if (s->running())
            rows.append(s.key());
    if (!m_lyric)
        return rows;
    const WordLyricController *word = m_controller ? m_controller->wordLyricController() : nullptr;
    for (int i : {m_showIndex - 1, m_showIndex}) {
        if (!isSelected(i) || size_t(i) >= m_items.size())
            continue;
        const bool karaoke = word && m_style.enableWordAnimate && m_lyric->lrc[i].timelist.size() >= 2;
        const bool runs = !m_style.enableMuiltLine && m_items[size_t(i)].textSize.width() > m_textWidth;
        if (karaoke || runs)
            rows.append(i);
    }
    return rows;
}

void LyricListBase::updateRows(const QList<int> &rows)
{
    if (m_layoutDirty || m_layoutWidth != width()) {
        update();
        return;
    }
    QRegion region;
    for (int i : rows)
        if (const QRect box = rowRect(i); !box.isEmpty())
            region += box;
    if (!region.isEmpty())
        update(region);
}

void LyricListBase::updateFrame()
{
    if (std::abs(m_scroll.value() - m_paintedOffset) >= 0.01) {
        updateMoved();
        return;
    }
    // The rows live at the last paint get their settled look once more.
    updateRows(liveRows() + m_paintedLive);
}

void LyricListBase::animateToItem(int index, int durationMs)
{
    ensureLayout();
    if (index >= 0 && size_t(index) < m_items.size())
        measureBetween(m_items[size_t(index)].top - height(), m_items[size_t(index)].top + height());
    const double target = clampOffset(withCurrentInView(itemTop(index) - placementFraction() * height()));
    m_scroll.animateTo(target, durationMs, LyricCurves::standardEase());
    MyTicker_c::to().wake(this, MyTicker_c::to().now() + durationMs + 20, MyTickerMotion_e::Move);
    updateMoved();
}

QRectF LyricListBase::textRect(int i) const
{
    const_cast<LyricListBase *>(this)->ensureLayout();
    if (i < 0 || size_t(i) >= m_items.size() || !m_items[size_t(i)].shown)
        return {};
    const Item &it = m_items[size_t(i)];
    return QRectF(r(50), it.top + it.padTop - m_scroll.value(), m_textWidth, it.textSize.height());
}

double LyricListBase::withCurrentInView(double offset) const
{
    // A line placed at the top may push the current one below a low list (a long line before it,
    // or the line before it kept in sight for translations): the current line, with its source
    // line when it is a translation, shows whole inside the edge fades; in a list lower than it,
    // its top shows.
    double top = 0;
    double bottom = -1;
    for (int i : {m_showIndex - 1, m_showIndex}) {
        if (!isSelected(i) || size_t(i) >= m_items.size() || !m_items[size_t(i)].shown)
            continue;
        const Item &it = m_items[size_t(i)];
        if (bottom < 0)
            top = it.top + it.padTop;
        bottom = it.top + it.padTop + it.textSize.height();
    }
    if (bottom < 0)
        return offset;
    const double fade = enableMask ? std::ceil(height() * 0.1) : 0;
    if (bottom > offset + height() - fade)
        offset = bottom - (height() - fade);
    if (top < offset + fade)
        offset = top - fade;
    return offset;
}

void LyricListBase::animateToEnd(int durationMs)
{
    m_scroll.animateTo(maxScrollOffset(), durationMs, LyricCurves::standardEase());
    MyTicker_c::to().wake(this, MyTicker_c::to().now() + durationMs + 20, MyTickerMotion_e::Move);
    updateMoved();
}

void LyricListBase::animateToTop(int durationMs)
{
    // The list does not scroll above its first line: the top is offset 0.
    ensureLayout();
    measureBetween(0, 2.0 * height());
    m_scroll.animateTo(clampOffset(withCurrentInView(0)), durationMs, LyricCurves::standardEase());
    MyTicker_c::to().wake(this, MyTicker_c::to().now() + durationMs + 20, MyTickerMotion_e::Move);
    updateMoved();
}

void LyricListBase::jumpTo(double offset)
{
    m_scroll.jumpTo(clampOffset(offset));
    update();
}

const QImage &LyricListBase::lineImage(int index, const QColor &color, double scale, const LyricTextShadow_c &shadow,
                                       bool elided)
{
    Item &it = m_items[size_t(index)];
    if (!it.image.isNull() && it.imageColor == color.rgba() && it.imageScale == scale && it.imageElided == elided)
        return it.image;
    it.image = renderLine(index, color, scale, shadow, elided);
    it.imageColor = color.rgba();
    it.imageScale = scale;
    it.imageElided = elided;
    m_imageOrder.removeAll(index);
    m_imageOrder.append(index);
    while (m_imageOrder.size() > 64) {
        const int old = m_imageOrder.takeFirst();
        if (old >= 0 && size_t(old) < m_items.size())
            m_items[size_t(old)].image = QImage();
    }
    return it.image;
}

namespace {

// The box of the pixels that are not clear in a line's picture drawn at `scale` with its text's
// top-left `pad` in (x scale), about that top-left at scale 1.
QRectF inkOf(const QImage &image, double scale, double pad)
{
    int x0 = image.width(), x1 = -1, y0 = -1, y1 = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && row[first] == 0)
            ++first;
        if (first == image.width())
            continue;
        int last = image.width() - 1;
        while (row[last] == 0)
            --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = y0 < 0 ? y : y0;
        y1 = y;
    }
    if (y0 < 0 || scale <= 0)
        return {};
    const double k = 1.0 / (image.devicePixelRatio() * scale);
    return QRectF(QPointF(x0 * k - pad, y0 * k - pad), QPointF((x1 + 1) * k - pad, (y1 + 1) * k - pad));
}

// Rows a picture is drawn in at once at most: under a clip of several boxes the raster engine
// blends a picture span by span and hands more than 96 spans to pool threads, which costs more
// than the rows do.
constexpr int kBandRows = 48;

// `image` drawn at `at` as one drawImage does, in bands of whole rows under clips of their own.
void drawInBands(QPainter &p, QPointF at, const QImage &image)
{
    if (image.height() <= kBandRows || image.devicePixelRatio() != 1 || p.device()->devicePixelRatio() != 1) {
        p.drawImage(at, image);
        return;
    }
    // Whole-pixel bands from a row above where the blit lands (it rounds the place) to one below.
    const int top = int(std::floor(at.y())) - 1;
    const int left = int(std::floor(at.x())) - 1;
    for (int y = top; y < top + image.height() + 2; y += kBandRows) {
        p.save();
        p.setClipRect(QRect(left, y, image.width() + 2, kBandRows), Qt::IntersectClip);
        p.drawImage(at, image);
        p.restore();
    }
}

} // namespace

QImage LyricListBase::renderLine(int index, const QColor &color, double scale, const LyricTextShadow_c &shadow,
                                 bool elided)
{
    const qreal dpr = devicePixelRatioF();
    WordLyricPainter_c cut;
    if (elided)
        cut.layout(QFontMetricsF(m_font).elidedText(WordLyricPainter_c::laidOutText(m_lyric->lrc[index].content),
                                                    Qt::ElideRight, m_textWidth),
                   m_font, Qt::AlignLeft, false, std::nullopt);
    const WordLyricPainter_c &painter = elided ? cut : painterOf(index);
    const QSizeF ts = painter.textSize();
    const double side = r(50);
    const double pad = shadow.reach();
    const double wide = std::max(std::max(1.0, width() - 2 * side), ts.width()) + 2 * pad;
    const double high = std::max(1.0, ts.height()) + 2 * pad;
    const QSize px(int(std::ceil(wide * scale * dpr)) + 1, int(std::ceil(high * scale * dpr)) + 1);
    QImage image(px, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.scale(scale, scale);
        for (const QPointF &d : shadow.offsets)
            painter.paint(p, QPointF(pad, pad) + d, shadow.color, shadow.color, 0);
        painter.paint(p, QPointF(pad, pad), color, color, 0);
    }
    if (!elided)
        m_items[size_t(index)].ink |= inkOf(image, scale, pad);
    return image;
}

namespace {

// Per row of two pictures of one size, the pixels from the first to past the last one that is
// not clear in either ({0, 0}: none).
std::vector<std::pair<int, int>> inkSpans(const QImage &a, const QImage &b)
{
    std::vector<std::pair<int, int>> spans(size_t(a.height()), {0, 0});
    const int w = a.width();
    for (int y = 0; y < a.height(); ++y) {
        const auto *ra = reinterpret_cast<const quint32 *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const quint32 *>(b.constScanLine(y));
        int first = 0;
        while (first < w && (ra[first] | rb[first]) == 0)
            ++first;
        if (first == w)
            continue;
        int last = w;
        while ((ra[last - 1] | rb[last - 1]) == 0)
            --last;
        spans[size_t(y)] = {first, last};
    }
    return spans;
}

// out = (a x (256 - w) + b x w) / 256 per channel, w in 0..256: two premultiplied pictures of
// the same coverage in two colours mix into the picture in the mixed colour. Four pixels at a
// time where SSE2 is there; the rest, and other machines, one at a time with the same result.
// Where both are clear the mix is clear at every weight: `out` is left as it is there (a mix
// starts from a clear picture).
void mixPremultiplied(const quint32 *a, const quint32 *b, quint32 *out, qsizetype n, int w)
{
    const quint32 wa = quint32(256 - w), wb = quint32(w);
    qsizetype k = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i va = _mm_set1_epi16(short(wa)), vb = _mm_set1_epi16(short(wb));
    for (; k + 4 <= n; k += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + k));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + k));
        // Most of a line's picture is empty between its glyphs: four empty pixels stay empty.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(x, y), zero)) == 0xFFFF)
            continue;
        // Each channel times its weight fits 16 bits (255 x 256), and so does the sum.
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), va),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), vb)),
                                          8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), va),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), vb)),
                                          8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + k), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; k < n; ++k) {
        const quint32 x = a[k], y = b[k];
        const quint32 rb = (((x & 0xff00ff) * wa + (y & 0xff00ff) * wb) >> 8) & 0xff00ff;
        const quint32 ag = (((x >> 8) & 0xff00ff) * wa + ((y >> 8) & 0xff00ff) * wb) & 0xff00ff00;
        out[k] = ag | rb;
    }
}

} // namespace

void LyricListBase::paintChanging(QPainter &p, int index, double t, double scale, QPointF at, QPointF anchor,
                                  const LyricTextShadow_c &shadow, bool elided, double yFrom, double yTo)
{
    const QColor base = m_style.baseColor(), full = m_style.fullColor();
    Looks &looks = m_changing[index];
    if (looks.from.isNull() || looks.fromColor != base.rgba() || looks.toColor != full.rgba() || looks.elided != elided) {
        looks.from = renderLine(index, base, 1.0, shadow, elided);
        looks.to = renderLine(index, full, 1.0, shadow, elided);
        looks.fromColor = base.rgba();
        looks.toColor = full.rgba();
        looks.elided = elided;
        looks.weight = -1;
        looks.ink.clear();
    }
    if (looks.to.size() != looks.from.size() || looks.to.bytesPerLine() != looks.from.bytesPerLine()) {
        looks.to = looks.from; // never so (one layout in two colours): keeps the mix below in bounds
        looks.weight = -1;
        looks.ink.clear();
    }
    if (looks.ink.size() != size_t(looks.from.height())) {
        looks.ink = inkSpans(looks.from, looks.to);
        looks.mix = QImage();
    }
    const int w = int(std::lround(std::clamp(t, 0.0, 1.0) * 256));
    QImage &mix = looks.mix;
    const double dpr = looks.from.devicePixelRatio();
    const QSizeF logical = QSizeF(looks.from.size()) / dpr;
    const QRectF target(anchor + (at - anchor) * scale, logical * scale);
    // Only the rows this paint shows are mixed and drawn: a long wrapped line is far taller than
    // the list.
    const double shownTop = std::max(target.top(), yFrom);
    const double shownBottom = std::min(target.bottom(), yTo);
    if (shownBottom <= shownTop || scale <= 0)
        return;
    const int rows = looks.from.height();
    const int rowFrom = std::clamp(int(std::floor((shownTop - target.top()) / scale * dpr)) - 2, 0, rows);
    const int rowTo = std::clamp(int(std::ceil((shownBottom - target.top()) / scale * dpr)) + 2, rowFrom, rows);
    if (mix.size() != looks.from.size()) {
        mix = QImage(looks.from.size(), QImage::Format_ARGB32_Premultiplied);
        mix.fill(0);
        looks.weight = -1;
    }
    mix.setDevicePixelRatio(dpr);
    if (looks.weight != w || rowFrom < looks.mixedFrom || rowTo > looks.mixedTo) {
        if (looks.weight != w)
            looks.mixedFrom = looks.mixedTo = rowFrom;
        // The same coverage in two colours: their weighted sum is the line in the mixed colour
        // (premultiplied, so every channel mixes alike). Mixed here rather than by the painter,
        // which hands the rows of a tall image to pool threads. Rows already mixed at this
        // weight are kept.
        // Each row only across its ink: the rest stays clear.
        const auto mixRows = [&](int from, int to) {
            for (int y = from; y < to; ++y) {
                const auto [first, last] = looks.ink[size_t(y)];
                if (last <= first)
                    continue;
                const quint32 *a = reinterpret_cast<const quint32 *>(looks.from.constScanLine(y)) + first;
                const quint32 *b = reinterpret_cast<const quint32 *>(looks.to.constScanLine(y)) + first;
                quint32 *out = reinterpret_cast<quint32 *>(mix.scanLine(y)) + first;
                mixPremultiplied(a, b, out, last - first, w);
            }
        };
        mixRows(rowFrom, std::min(rowTo, looks.mixedFrom));
        mixRows(std::max(rowFrom, looks.mixedTo), rowTo);
        looks.mixedFrom = std::min(looks.mixedFrom, rowFrom);
        looks.mixedTo = std::max(looks.mixedTo, rowTo);
        looks.weight = w;
    }
    // Drawn in bands of a few rows: a taller smooth transformed image would have the raster
    // engine hand its rows to pool threads, which costs more than the rows do.
    const double band = kBandRows / std::max(1.0, dpr);
    double first = std::floor(target.top());
    if (shownTop - first > band)
        first += std::floor((shownTop - first) / band) * band;
    for (double y = first; y < shownBottom; y += band) {
        p.save();
        p.setClipRect(QRectF(target.left() - 1, y, target.width() + 2, band), Qt::IntersectClip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(anchor);
        p.scale(scale, scale);
        p.translate(-anchor);
        p.drawImage(at, mix);
        p.restore();
    }
}

int LyricListBase::indexAt(QPointF pos) const
{
    const_cast<LyricListBase *>(this)->ensureLayout();
    const double y = pos.y() + scrollOffset();
    auto it = std::upper_bound(m_items.begin(), m_items.end(), y, [](double v, const Item &e) { return v < e.top; });
    if (it == m_items.begin())
        return -1;
    const int i = int(it - m_items.begin()) - 1;
    const Item &item = m_items[size_t(i)];
    if (!item.shown || y >= item.top + item.height)
        return -1;
    return i;
}

qint64 LyricListBase::tapSeekMs(const QList<LyricSrcItemEntity_c> &lines, int index, double offsetTime, double speed)
{
    if (index < 0 || index >= lines.size())
        return 0;
    double t = lines[index].time - offsetTime;
    if (t < 0) {
        for (int k = index - 1; k >= 0; --k) {
            if (lines[k].time >= 0) {
                t = lines[k].time - offsetTime;
                break;
            }
        }
    }
    double lead = speed > 0 ? 100.0 / speed : 100.0;
    lead = std::max(50.0, lead);
    const double target = std::trunc(t * 1000 + lead);
    return target < 0 ? 0 : qint64(target);
}

void LyricListBase::tapLine(int index)
{
    if (!m_lyric || index < 0 || index >= m_lyric->lrc.size())
        return;
    if (onTapItem) {
        onTapItem(m_lyric->lrc[index], index);
        return;
    }
    if (m_controller)
        m_controller->resumeAutoScroll();
    if (seek)
        seek(tapSeekMs(m_lyric->lrc, index, offsetTime, speed ? speed() : 1.0));
}

void LyricListBase::wheelEvent(QWheelEvent *e)
{
    if (m_controller)
        m_controller->pauseAutoScroll();
    const double dy = e->pixelDelta().isNull() ? -e->angleDelta().y() / 120.0 * r(150) : -e->pixelDelta().y();
    jumpTo(scrollOffset() + dy);
    e->accept();
}

void LyricListBase::mousePressEvent(QMouseEvent *e)
{
    m_pressed = true;
    m_dragging = false;
    m_pressPos = e->position();
    m_pressOffset = scrollOffset();
}

void LyricListBase::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_pressed)
        return;
    const QPointF d = e->position() - m_pressPos;
    if (!m_dragging && std::abs(d.y()) > std::abs(d.x()) && std::abs(d.y()) > 4) {
        m_dragging = true;
        if (m_controller)
            m_controller->pauseAutoScroll();
    }
    if (m_dragging)
        jumpTo(m_pressOffset - d.y());
}

void LyricListBase::mouseReleaseEvent(QMouseEvent *e)
{
    const bool wasTap = m_pressed && !m_dragging;
    m_pressed = false;
    m_dragging = false;
    if (wasTap && enableTap)
        tapLine(indexAt(e->position()));
}

void LyricListBase::paintLines(QPainter &p, double yFrom, double yTo)
{
    const double offset = scrollOffset();
    const int w = width();
    const QColor full = m_style.fullColor();
    const QColor base = m_style.baseColor();
    const double side = r(50);
    const double textWidth = std::max(10.0, w - 2 * side);
    const auto &style = m_controller ? m_controller->scrollStyle() : ScrollLyricAnimateStyle_c::of({});
    const bool scales = useAnimate && style.scales;
    WordLyricController *word = m_controller ? m_controller->wordLyricController() : nullptr;
    const LyricTextShadow_c shadow = m_style.textShadowStyle ? LyricTextShadow_c::of(*m_style.textShadowStyle)
                                                             : LyricTextShadow_c();
    const double pad = shadow.reach();

    auto first = std::upper_bound(m_items.begin(), m_items.end(), offset + yFrom,
                                  [](double v, const Item &e) { return v < e.top; });
    int i = std::max(0, int(first - m_items.begin()) - 1);
    for (; size_t(i) < m_items.size(); ++i) {
        const Item &it = m_items[size_t(i)];
        const double y = it.top - offset;
        if (y > yTo)
            break;
        if (!it.shown || y + it.height < yFrom)
            continue;
        const bool selected = isSelected(i);
        double t = selected ? 1 : 0;
        if (auto s = m_select.constFind(i); s != m_select.constEnd())
            t = s->value();
        QColor c;
        c.setRgbF(base.redF() + (full.redF() - base.redF()) * t, base.greenF() + (full.greenF() - base.greenF()) * t,
                  base.blueF() + (full.blueF() - base.blueF()) * t,
                  base.alphaF() + (full.alphaF() - base.alphaF()) * t);
        const QSizeF ts = it.textSize;
        const bool oneLine = !m_style.enableMuiltLine;
        const bool overflows = oneLine && ts.width() > textWidth;
        QPointF origin(side, y + it.padTop);
        if (oneLine) {
            const double free = textWidth - ts.width();
            if (free > 0 && (m_style.textAlign & Qt::AlignHCenter))
                origin.rx() += free / 2;
            else if (free > 0 && (m_style.textAlign & Qt::AlignRight))
                origin.rx() += free;
        }
        // Scale about the alignment anchor.
        const double sc = scales ? scaleOf(i) : 1.0;
        double ax = side;
        if (m_style.textAlign & Qt::AlignHCenter)
            ax = side + textWidth / 2;
        else if (m_style.textAlign & Qt::AlignRight)
            ax = side + textWidth;
        const double ay = y + it.padTop + ts.height() / 2;
        const bool karaoke = selected && word && m_style.enableWordAnimate && m_lyric->lrc[i].timelist.size() >= 2;
        if (karaoke) {
            const WordLyricPainter_c &painter = painterOf(i);
            // A one-line karaoke line that does not fit runs sideways with the sung part.
            if (overflows)
                origin.rx() = side + (textWidth - ts.width()) * word->getScrollFraction(it.isTr);
            p.save();
            if (sc != 1.0) {
                p.translate(ax, ay);
                p.scale(sc, sc);
                p.translate(-ax, -ay);
            }
            if (!m_style.enableMuiltLine)
                p.setClipRect(QRectF(side, y, textWidth, it.height), Qt::IntersectClip);
            for (const QPointF &d : shadow.offsets)
                painter.paint(p, origin + d, shadow.color, shadow.color, 0);
            painter.paint(p, origin, base, full, word->getValue(it.isTr));
            p.restore();
            continue;
        }
        if (overflows && selected) {
            paintMarquee(p, i, QRectF(side, y, textWidth, it.height), origin, QPointF(ax, ay), sc, c, shadow);
            continue;
        }
        // Plain lines are blitted from their image, drawn once per colour and scale; in one line a
        // line that does not fit ends in an ellipsis. A line whose look is changing mixes its
        // two looks.
        const double imageX = m_style.enableMuiltLine ? side : origin.x();
        const auto changing = m_select.constFind(i);
        const bool mixes = changing != m_select.constEnd() && changing->running();
        const double drawX = ax + (imageX - ax) * sc - pad * sc;
        const double drawY = ay + (origin.y() - ay) * sc - pad * sc;
        if (!m_style.enableMuiltLine) {
            p.save();
            p.setClipRect(QRectF(side, y, textWidth, it.height), Qt::IntersectClip);
        }
        if (mixes)
            paintChanging(p, i, t, sc, QPointF(imageX - pad, origin.y() - pad), QPointF(ax, ay), shadow, overflows,
                          yFrom, yTo);
        else
            drawInBands(p, QPointF(drawX, drawY), lineImage(i, c, sc, shadow, overflows));
        if (!m_style.enableMuiltLine)
            p.restore();
        MyPaintedTexts_c::record(p, QRectF(drawX + pad * sc, drawY + pad * sc, ts.width() * sc, ts.height() * sc),
                                 m_lyric->lrc[i].content);
    }
}

void LyricListBase::paintMarquee(QPainter &p, int index, const QRectF &box, QPointF origin, QPointF anchor,
                                 double scale, const QColor &color, const LyricTextShadow_c &shadow)
{
    const WordLyricPainter_c &painter = painterOf(index);
    const double distance = painter.textSize().width() + QFontMetricsF(m_font).horizontalAdvance(MyMarqueeRun::gap());
    const qint64 now = MyTicker_c::to().now();
    const double off = MyMarqueeRun::offset(distance, r(100), 3000, now - m_marqueeStart);
    const qreal dpr = devicePixelRatioF();
    QImage layer(QSize(int(std::ceil(box.width() * dpr)) + 1, int(std::ceil(box.height() * dpr)) + 1),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::TextAntialiasing, true);
        lp.translate(-box.topLeft());
        if (scale != 1.0) {
            lp.translate(anchor);
            lp.scale(scale, scale);
            lp.translate(-anchor);
        }
        for (double x = -off; x < box.width(); x += distance) {
            const QPointF at(origin.x() + x, origin.y());
            for (const QPointF &d : shadow.offsets)
                painter.paint(lp, at + d, shadow.color, shadow.color, 0);
            painter.paint(lp, at, color, color, 0);
        }
        // The edges fade, as the kit's running text does.
        lp.resetTransform();
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient g(0, 0, box.width(), 0);
        g.setColorAt(0, Qt::transparent);
        g.setColorAt(0.05, Qt::black);
        g.setColorAt(0.95, Qt::black);
        g.setColorAt(1, Qt::transparent);
        lp.fillRect(QRectF(QPointF(0, 0), box.size()), g);
    }
    p.drawImage(box.topLeft(), layer);
    // Keep the frames coming while it is on show.
    wakeFor(now + 100);
}

void LyricListBase::paintEvent(QPaintEvent *e)
{
    ensureLayout();
    if (!m_lyric || m_items.empty())
        return;
    const int w = width();
    const int h = height();
    const double heightBefore = m_contentHeight;
    measureBetween(scrollOffset() - h / 2.0, scrollOffset() + h * 1.5);
    // A paint of some rows draws the lines there where they are now. It leaves every line in
    // place when it covers all of the list, or where lines were drawn since the last such paint
    // and where they are now; else the rest follows.
    const double offset = scrollOffset();
    m_drawnLo = std::min(m_drawnLo, offset);
    m_drawnHi = std::max(m_drawnHi, offset);
    const bool moved = std::abs(offset - m_paintedOffset) >= 0.01;
    bool whole = e->rect().contains(rect());
    if (!whole && m_contentHeight != heightBefore)
        update();
    else if (!whole && moved && m_drawnKnown)
        whole = (rowsBetween(m_drawnLo, m_drawnHi) - e->region()).isEmpty();
    if (!whole && moved && m_contentHeight == heightBefore)
        updateMoved();
    // The lines' boxes follow the plain lines' scale: a new one shows on all of them.
    if (!whole && plainScale() != m_paintedScale)
        update();
    if (whole) {
        m_paintedScale = plainScale();
        m_paintedOffset = offset;
        m_drawnLo = m_drawnHi = offset;
        m_drawnKnown = true;
    }
    m_paintedLive = liveRows();
    // Lines are drawn only around the rows asked for (a scaled line and its shadow reach a little
    // past its box); the painter is clipped to them.
    const double reach = m_style.textShadowStyle ? LyricTextShadow_c::of(*m_style.textShadowStyle).reach() : 0;
    const double around = std::ceil(reach * 1.05 + 0.05 * h) + 2;
    const double from = e->rect().top() - around;
    const double to = e->rect().bottom() + 1 + around;
    // The two looks of lines are kept only while their look changes.
    for (auto it = m_changing.begin(); it != m_changing.end();) {
        const auto s = m_select.constFind(it.key());
        it = s == m_select.constEnd() || !s->running() ? m_changing.erase(it) : std::next(it);
    }
    QPainter wp(this);
    wp.setRenderHint(QPainter::TextAntialiasing, true);
    if (!enableMask) {
        paintLines(wp, std::max(0.0, from), std::min(double(h), to));
        return;
    }
    // Only the top and bottom tenth fade: they go through a small layer each, the middle is drawn
    // straight.
    const int band = std::max(1, int(std::ceil(h * 0.1)));
    wp.save();
    wp.setClipRect(QRect(0, band, w, h - 2 * band));
    if (from < h - band && to > band)
        paintLines(wp, std::max(double(band), from), std::min(double(h - band), to));
    wp.restore();
    const qreal dpr = devicePixelRatioF();
    const QSize px = QSize(w, band) * dpr;
    if (m_layer.size() != px)
        m_layer = QImage(px, QImage::Format_ARGB32_Premultiplied);
    m_layer.setDevicePixelRatio(dpr);
    for (bool top : {true, false}) {
        const int y0 = top ? 0 : h - band;
        if (to <= y0 || from >= y0 + band)
            continue;
        m_layer.fill(Qt::transparent);
        QPainter lp(&m_layer);
        lp.setRenderHint(QPainter::TextAntialiasing, true);
        lp.translate(0, -y0);
        paintLines(lp, y0, y0 + band);
        lp.resetTransform();
        const int from = top ? 0 : 255, till = top ? 255 : 0;
        if (dpr == 1) {
            // The same fade line by line, only over what the lines drew.
            lp.end();
            SnvRowFade_c &fade = top ? m_topFade : m_bottomFade;
            if (!fade.fits(band, from, till))
                fade = SnvRowFade_c(band, from, till);
            fade.apply(m_layer);
        } else {
            lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            QLinearGradient g(0, 0, 0, band);
            g.setColorAt(0, QColor(0, 0, 0, from));
            g.setColorAt(1, QColor(0, 0, 0, till));
            lp.fillRect(QRectF(0, 0, w, band), g);
            lp.end();
        }
        drawInBands(wp, QPoint(0, y0), m_layer);
    }
}
