/*
 * Paints one karaoke line whose highlight follows a word controller. Each position notice runs
 * onUpdate(), which hands the line to the controller; its channelChanged signal comes back and
 * asks for a repaint, and paintEvent() reads the value of that moment. The text is laid out again
 * only when the font or the wanted width changes.
 */
#include "lyrics/word_lyric_line.h"

#include "kit/ticker.h"
#include "lyrics/word_lyric_controller.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

WordLyricLine::WordLyricLine(LyricSrcItemEntity_c content, WordLyricController *controller, QFont font,
                             QColor baseColor, QColor highlightColor, bool isTranslate, bool multiLine,
                             bool scrollable, Qt::AlignmentFlag textAlign, QWidget *parent)
    : QWidget(parent), m_content(std::move(content)), m_controller(controller), m_font(std::move(font)),
      m_base(baseColor), m_highlight(highlightColor), m_isTranslate(isTranslate), m_multiLine(multiLine),
      m_scrollable(scrollable), m_align(textAlign)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (m_controller) {
        m_positionListener = m_controller->position.addListener(
            [this](const qint64 &, std::optional<bool>) { onUpdate(std::nullopt); });
        // The cached fraction may belong to the line shown before. The preset 0 keeps this one
        // unsung until the first accepted update removes it.
        m_controller->clearCache(m_isTranslate);
        m_controller->setPresetValue(0, m_isTranslate);
        connect(m_controller, &WordLyricController::channelChanged, this, [this](bool tr) {
            if (tr != m_isTranslate)
                return;
            MyTicker_c::to().wake(this, MyTicker_c::to().now() + 220);
            update();
        });
    }
    // This layout without a width gives sizeHint() a text size before the first resize.
    m_painter.layout(m_content.content, m_font, m_align, m_multiLine, std::nullopt);
    // Runs from the event loop, and not at all if the widget is gone by then. The reset makes the
    // channel start from 0 instead of the previous line's value.
    QTimer::singleShot(0, this, [this] { onUpdate(true); });
}

WordLyricLine::~WordLyricLine() = default;

void WordLyricLine::onUpdate(std::optional<bool> reset)
{
    if (m_controller)
        m_controller->updateValue(m_content, m_isTranslate, m_scrollable, reset, m_multiLine);
}

void WordLyricLine::setLook(QFont font, QColor baseColor, QColor highlightColor)
{
    // Colours enter only while painting, so the font alone calls for a new layout.
    const bool relay = font != m_font;
    m_font = std::move(font);
    m_base = baseColor;
    m_highlight = highlightColor;
    if (relay)
        relayout();
    update();
}

std::optional<double> WordLyricLine::wantedWidth() const
{
    // A scrollable one-line text keeps its natural width, so resizing does not change its layout.
    if (m_multiLine || !m_scrollable)
        return double(width());
    return std::nullopt;
}

void WordLyricLine::relayout()
{
    m_painter.layout(m_content.content, m_font, m_align, m_multiLine, m_layoutWidth);
    updateGeometry();
}

void WordLyricLine::resizeEvent(QResizeEvent *)
{
    const std::optional<double> w = wantedWidth();
    // Without m_laidOut the first resize of a scrollable one-line text would be skipped, as its
    // wanted width equals the initial empty m_layoutWidth.
    if (!m_laidOut || w != m_layoutWidth) {
        m_laidOut = true;
        m_layoutWidth = w;
        relayout();
    }
}

double WordLyricLine::paintedValue() const
{
    return m_controller ? m_controller->getValue(m_isTranslate) : 0.0;
}

QSize WordLyricLine::sizeHint() const
{
    const QSizeF s = m_painter.textSize();
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

int WordLyricLine::heightForWidth(int w) const
{
    // A separate painter measures the trial width, leaving the layout used for painting untouched.
    WordLyricPainter_c probe;
    probe.layout(m_content.content, m_font, m_align, true, double(w));
    return int(std::ceil(probe.textSize().height()));
}

void WordLyricLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QSizeF s = m_painter.textSize();
    double x = 0;
    if (!m_multiLine) {
        const double free = width() - s.width();
        if (free >= 0) {
            if (m_align & Qt::AlignHCenter)
                x = free / 2;
            else if (m_align & Qt::AlignRight)
                x = free;
        } else if (m_scrollable && m_controller) {
            // Here `free` is negative: -200 at fraction 0.25 shifts the text 50 to the left.
            x = free * m_controller->getScrollFraction(m_isTranslate);
        }
    }
    // Text taller than the widget starts at the top, so its first row stays visible.
    const double y = std::max(0.0, (height() - s.height()) / 2);
    m_painter.paint(p, QPointF(x, y), m_base, m_highlight, paintedValue());
}
