/*
 * Turns one lyric text into a Qt text layout with one box per UTF-16 unit, then paints it twice:
 * whole in the base colour, and again in the highlight colour clipped to the sung part. layout()
 * has to run before paint(), which draws nothing without it. measure() uses the same line-breaking
 * code on a temporary layout, so both arrive at the same size. Progress is spread evenly over the
 * units of the text, not over pixel width.
 */
#include "lyrics/word_lyric_painter.h"

#include "kit/painted_texts.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLine>

#include <algorithm>
#include <limits>

QString WordLyricPainter_c::laidOutText(const QString &text)
{
    if (text.size() <= maxLaidOutUnits)
        return text;
    // One unit is kept free for the ellipsis: 1001 units become 999 plus "…", 1000 in all. If unit
    // 998 is the first half of a surrogate pair, only 998 units are kept, so no half character is
    // left before the ellipsis.
    qsizetype cut = maxLaidOutUnits - 1;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

namespace {

// Lays `text` out into `layout`; answers the size.
QSizeF wordLyricLayout(QTextLayout &layout, Qt::Alignment align, bool multiLine, std::optional<double> maxWidth,
                       double &inkWidth)
{
    // One line starts at 0 (its view places it); wrapped lines are aligned inside the width.
    QTextOption opt(maxWidth && multiLine ? (align & Qt::AlignHorizontal_Mask) : Qt::AlignLeft);
    opt.setTextDirection(Qt::LeftToRight);
    opt.setWrapMode(multiLine && maxWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(opt);
    double y = 0;
    double contentWidth = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (maxWidth)
            line.setLineWidth(std::max(1.0, *maxWidth));
        else
            line.setLineWidth(1e6);
        line.setPosition(QPointF(0, y));
        y += line.height();
        contentWidth = std::max(contentWidth, line.naturalTextWidth());
        if (!multiLine)
            break;
    }
    layout.endLayout();
    inkWidth = contentWidth;
    // With a maxWidth of 300 and a widest line of 180, wrapped text reports 300, because its lines
    // are aligned in that width, and a single line reports 180. A single line of 420 reports 300,
    // while inkWidth still gives 420.
    return QSizeF(maxWidth && multiLine ? *maxWidth : (maxWidth ? std::min(*maxWidth, contentWidth) : contentWidth), y);
}

} // namespace

void WordLyricPainter_c::layout(const QString &text, const QFont &font, Qt::Alignment align, bool multiLine,
                                std::optional<double> maxWidth)
{
    // The boxes and the progress are counted per unit of m_text, so it has to be the very string
    // the layout is built from. calculateCharRects() reads both and therefore comes last.
    m_text = laidOutText(text);
    m_layout = std::make_unique<QTextLayout>(m_text, font);
    m_layout->setCacheEnabled(true);
    m_size = wordLyricLayout(*m_layout, align, multiLine, maxWidth, m_inkWidth);
    calculateCharRects();
}

QSizeF WordLyricPainter_c::measure(const QString &text, const QFont &font, bool multiLine, std::optional<double> maxWidth,
                                   double *inkWidth)
{
    QTextLayout layout(laidOutText(text), font);
    double widest = 0;
    const QSizeF size = wordLyricLayout(layout, Qt::AlignLeft, multiLine, maxWidth, widest);
    if (inkWidth)
        *inkWidth = widest;
    return size;
}

// Adds exactly one entry per unit of m_text, even where nothing is drawn, so sungPath() and
// paint() can use one index for text and box.
void WordLyricPainter_c::calculateCharRects()
{
    m_charRects.clear();
    const int L = int(m_text.size());
    m_charRects.reserve(L);
    if (!m_layout || m_layout->lineCount() == 0) {
        for (int i = 0; i < L; ++i)
            m_charRects << QRectF();
        return;
    }
    for (int i = 0; i < L; ++i) {
        QTextLine line = m_layout->lineForTextPosition(i);
        bool have = false;
        QRectF r;
        if (line.isValid() && i < line.textStart() + line.textLength()) {
            const double x1 = line.cursorToX(i);
            const double x2 = line.cursorToX(i + 1);
            if (x2 != x1 || (i + 1 == line.textStart() + line.textLength())) {
                // In a right-to-left run x2 lies left of x1; sorting the edges keeps the width
                // positive.
                const double left = std::min(x1, x2) + line.position().x();
                const double right = std::max(x1, x2) + line.position().x();
                r = QRectF(left, line.y(), right - left, line.height());
                have = right > left;
            }
        }
        if (!have) {
            // A line break or an unrendered unit: an even share of its line.
            QTextLine l = line.isValid() ? line : m_layout->lineAt(0);
            const double w = L > 0 ? l.naturalTextWidth() / L : 0;
            r = QRectF((i - l.lineNumber()) * w, l.y(), w, l.ascent() + l.descent());
        }
        m_charRects << r;
    }
}

QPainterPath WordLyricPainter_c::sungPath(double value) const
{
    QPainterPath path;
    const int L = int(m_text.size());
    for (int i = 0; i < L && i < m_charRects.size(); ++i) {
        const double b = double(i) / L;
        if (value <= b)
            break;
        // With 4 units and value 0.6, units 0 and 1 are clamped to 1 (whole boxes), unit 2 gets
        // (0.6 - 0.5) * 4 = 0.4 of its width, and unit 3, which starts at 0.75, ends the loop.
        const double c = std::clamp((value - b) * L, 0.0, 1.0);
        const QRectF &r = m_charRects[i];
        path.addRect(QRectF(r.left(), r.top(), r.width() * c, r.height()));
    }
    return path;
}

void WordLyricPainter_c::paint(QPainter &p, QPointF origin, const QColor &base, const QColor &highlight,
                               double value) const
{
    if (!m_layout)
        return;
    p.save();
    p.setPen(base);
    m_layout->draw(&p, origin);
    MyPaintedTexts_c::record(p, QRectF(origin, m_size), m_text);
    if (value > 0) {
        p.setPen(highlight);
        // The sung part of each visual line is one run of boxes from its left: a rectangle clip
        // per line (cheap on the raster engine), the same area as the union of the boxes.
        const int L = int(m_text.size());
        QRectF run;
        auto flush = [&] {
            if (run.isEmpty())
                return;
            p.save();
            // IntersectClip keeps the caller's clip in force. The inner save and restore drop this
            // rectangle again, since the next line's rectangle would otherwise be intersected with
            // it.
            p.setClipRect(run.translated(origin), Qt::IntersectClip);
            m_layout->draw(&p, origin);
            p.restore();
            run = QRectF();
        };
        for (int i = 0; i < L && i < m_charRects.size(); ++i) {
            const double b = double(i) / L;
            if (value <= b)
                break;
            const double c = std::clamp((value - b) * L, 0.0, 1.0);
            const QRectF &r = m_charRects[i];
            const QRectF part(r.left(), r.top(), r.width() * c, r.height());
            // Boxes of one visual line share that line's y, so a clearly different top means that
            // the next line has begun and the collected run must be painted first.
            if (!run.isNull() && std::abs(part.top() - run.top()) > 0.5)
                flush();
            run = run.isNull() ? part : run.united(part);
        }
        flush();
    }
    p.restore();
}
