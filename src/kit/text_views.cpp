/*
 * Measures and paints text for a family of widgets: plain and wrapping labels, underlined titles,
 * scrolling lines and tags. The widgets go through one text painter both for size hints and for
 * painting, so the two agree on what fits. The painter works on per-thread caches keyed by font,
 * text, width or resolution, which turns a repaint of unchanged text into lookups. One-line text
 * takes a separate path from wrapped text, with its own shaping and eliding. Wrapping widgets ask
 * for a new layout when their width changes, because their height depends on it.
 */
#include "kit/text_views.h"

#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/marquee_run.h"
#include "kit/painted_texts.h"
#include "kit/theme.h"
#include "kit/ticker.h"

#include <QCache>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

// ---- painter

namespace {

// What one line of a text in a font measures and how it is shaped, kept for the texts painted
// lately so that a repaint shapes nothing: `dpi` is the resolution of the painted device (0 for
// measures, which use the screen's).
struct TextKey_c
{
    QFont font;
    int dpi = 0;
    QString text;
    double width = -1; // the elided text's width, else -1
    bool operator==(const TextKey_c &o) const
    {
        return dpi == o.dpi && width == o.width && text == o.text && font == o.font;
    }
};

size_t qHash(const TextKey_c &k, size_t seed = 0)
{
    // Covers the same four fields as operator==. A new field belongs in both, or texts that differ
    // would share an entry or equal ones would miss theirs.
    return qHashMulti(seed, k.font, k.dpi, k.text, k.width);
}

struct ShapedLine_c
{
    QTextLayout layout;
    double advance = 0; // the laid-out line's
    double height = 0;
};

// Texts kept per thread, oldest dropped first.
constexpr int kKeptTexts = 2048;

QCache<TextKey_c, double> &advances()
{
    // One cache per thread, as QCache does no locking of its own. Entries are inserted at the
    // default cost of 1, so the limit counts texts: the 2049th insert drops the one used longest
    // ago.
    thread_local QCache<TextKey_c, double> c(kKeptTexts);
    return c;
}

QCache<TextKey_c, QString> &elisions()
{
    thread_local QCache<TextKey_c, QString> c(kKeptTexts);
    return c;
}

QCache<TextKey_c, ShapedLine_c> &shapedLines()
{
    thread_local QCache<TextKey_c, ShapedLine_c> c(kKeptTexts);
    return c;
}

// The one-line advance of `text` as QFontMetricsF gives it.
double advanceOf(const QString &text, const QFont &font)
{
    TextKey_c key{font, 0, text};
    if (const double *a = advances().object(key))
        return *a;
    const double a = QFontMetricsF(font).horizontalAdvance(text);
    advances().insert(std::move(key), new double(a));
    return a;
}

// The tight bounding rectangle of `text`'s ink as QFontMetricsF gives it.
QRectF inkOf(const QString &text, const QFont &font)
{
    thread_local QCache<TextKey_c, QRectF> kept(kKeptTexts);
    TextKey_c key{font, 0, text};
    if (const QRectF *r = kept.object(key))
        return *r;
    const QRectF r = QFontMetricsF(font).tightBoundingRect(text);
    kept.insert(std::move(key), new QRectF(r));
    return r;
}

// `text` laid out on one line as QPainter::drawText lays out a single line, on the painter's
// device.
const ShapedLine_c &shapedLine(const QString &text, const QFont &font, const QPaintDevice *device)
{
    // The resolution is part of the key because the same font is shaped differently for a screen
    // and for a device with another DPI. Without a device it is 0.
    TextKey_c key{font, device ? device->logicalDpiY() : 0, text};
    if (const ShapedLine_c *l = shapedLines().object(key))
        return *l;
    auto *l = new ShapedLine_c;
    QString t = text;
    // A line feed counts as a space here, as it does with Qt::TextSingleLine.
    t.replace(u'\n', u' ');
    l->layout.setText(t);
    l->layout.setFont(device ? QFont(font, device) : font);
    l->layout.setCacheEnabled(true);
    l->layout.beginLayout();
    QTextLine line = l->layout.createLine();
    if (line.isValid()) {
        // Far wider than a real box, so the first line takes the whole text and nothing wraps.
        // Alignment is left to drawShapedLine(), which works from the advance and the height.
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        l->advance = line.horizontalAdvance();
        l->height = line.ascent() + line.descent(); // as drawText places it, without the leading
    }
    l->layout.endLayout();
    // The cache owns the line from here on. At cost 1 it is accepted, so the reference holds until
    // later inserts push the entry out; a caller should draw with it before asking for many
    // others.
    const ShapedLine_c &kept = *l;
    shapedLines().insert(std::move(key), l);
    return kept;
}

// Draws a shaped line in `rect` as QPainter::drawText(rect, align | Qt::TextSingleLine) does:
// aligned in the box, clipped to it where it does not fit.
void drawShapedLine(QPainter &p, const QRectF &rect, const ShapedLine_c &l, Qt::Alignment align)
{
    if (l.layout.lineCount() == 0)
        return;
    double xoff = 0;
    double yoff = 0;
    if (align & Qt::AlignBottom)
        yoff = rect.height() - l.height;
    else if (align & Qt::AlignVCenter)
        yoff = (rect.height() - l.height) / 2;
    if (align & Qt::AlignRight)
        xoff = rect.width() - l.advance;
    else if (align & Qt::AlignHCenter)
        xoff = (rect.width() - l.advance) / 2;
    const QTextLine line = l.layout.lineAt(0);
    const QRectF bounds(rect.x() + xoff, rect.y() + yoff, line.naturalTextWidth(), l.height);
    const bool clip = !rect.contains(bounds);
    if (clip) {
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
    }
    line.draw(&p, QPointF(rect.x() + xoff, rect.y() + yoff));
    if (clip)
        p.restore();
}

} // namespace

QString MyTextPainter::elided(const QString &text, const MyTextStyle &style, double width)
{
    const QFont font = style.font();
    TextKey_c key{font, 0, text, width};
    if (const QString *e = elisions().object(key))
        return *e;
    QString e = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
    elisions().insert(std::move(key), new QString(e));
    return e;
}

namespace {
// `text` laid out in lines of `width`: broken at word boundaries, a word longer than a line
// anywhere; "\n" starts a new line.
struct WrappedText
{
    // QTextLayout cannot be copied; held by pointer, the whole struct can still be moved into the
    // cache.
    std::unique_ptr<QTextLayout> layout;
    double width = 0;  // the widest line
    double height = 0; // all lines
    double heightOf(int lines) const
    {
        double h = 0;
        // Stops at the real line count: with three lines of 20, a limit of 2 gives 40 and a limit
        // of 5 gives 60.
        for (int i = 0; i < std::min(lines, layout->lineCount()); ++i)
            h += layout->lineAt(i).height();
        return h;
    }
};

WrappedText wrapText(const QString &text, const QFont &font, double width)
{
    WrappedText w;
    QString t = text;
    // QTextLayout breaks a line at U+2028, not at a line feed, so the breaks are translated first.
    t.replace(u'\n', QChar::LineSeparator);
    w.layout = std::make_unique<QTextLayout>(t, font);
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    w.layout->setTextOption(o);
    w.layout->beginLayout();
    for (QTextLine line = w.layout->createLine(); line.isValid(); line = w.layout->createLine()) {
        // The width has to be set before the next createLine(), because it decides where this line
        // ends and the next begins. Each line is placed at the height summed so far: lines of 20
        // land at 0, 20 and 40. The loop ends with the invalid line returned once the text is used
        // up.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, w.height));
        w.height += line.height();
        w.width = std::max(w.width, line.naturalTextWidth());
    }
    w.layout->endLayout();
    return w;
}

// The same, kept for the texts painted lately.
const WrappedText &wrappedOf(const QString &text, const QFont &font, double width)
{
    thread_local QCache<TextKey_c, WrappedText> kept(kKeptTexts);
    TextKey_c key{font, 0, text, width};
    if (const WrappedText *w = kept.object(key))
        return *w;
    auto *w = new WrappedText(wrapText(text, font, width));
    kept.insert(std::move(key), w);
    return *w;
}
} // namespace

QSizeF MyTextPainter::measure(const QString &text, const MyTextStyle &style, int maxLines, double width)
{
    const QFont font = style.font();
    // A limit of one line ignores the given width and reports the natural one. So does a width of
    // 0 or less, for which wrapping has no meaning.
    if (maxLines == 1 || width <= 0)
        return {advanceOf(text, font), QFontMetricsF(font).height()};
    const WrappedText &w = wrappedOf(text, style.font(), width);
    // A limit of 0 or less means the full height counts; otherwise the lines past the limit add
    // nothing.
    const double h = maxLines > 0 ? w.heightOf(maxLines) : w.height;
    return {std::min(width, w.width), h};
}

void MyTextPainter::paint(QPainter &p, const QRectF &rect, const QString &text, const MyTextStyle &style,
                          Qt::Alignment align, int maxLines, bool elide)
{
    const QFont font = style.font();
    const QFontMetricsF fm(font);
    bool cut = false;
    QString oneLine;
    QRectF wrapRect = rect;
    const WrappedText *wrapped = nullptr;
    QSizeF needed;  // within the line limit
    if (maxLines == 1) {
        // Half a pixel of slack: a text measured to its box is never cut by rounding.
        const double advance = advanceOf(text, font);
        // In a box 100 wide a text of 100.4 is drawn whole, one of 100.6 is over.
        const bool over = advance > rect.width() + 0.5;
        oneLine = elide && over ? elided(text, style, rect.width()) : text;
        // Text shortened by eliding is reported as cut too, and so is a line whose box is lower
        // than the font's ascent.
        cut = over || rect.height() < fm.ascent();
        needed = QSizeF(advance, fm.height());
    } else {
        wrapped = &wrappedOf(text, font, rect.width());
        // The box is lowered to the allowed lines, so the clip set below hides the rest: with
        // lines of 20 and a limit of 2, a box of 100 becomes 40.
        if (maxLines > 0)
            wrapRect.setHeight(std::min(wrapRect.height(), wrapped->heightOf(maxLines)));
        cut = wrapped->height > wrapRect.height() + 1;
        needed = QSizeF(std::min(rect.width(), wrapped->width),
                        maxLines > 0 ? wrapped->heightOf(maxLines) : wrapped->height);
    }
    p.save();
    p.setFont(font);
    // The full text is recorded, not the elided one, together with the size it would have needed.
    MyPaintedTexts_c::record(p, rect, text, needed, cut, align);
    const QColor color = style.color();
    if (maxLines == 1) {
        const ShapedLine_c &shaped = shapedLine(oneLine, p.font(), p.device());
        for (const MyShadow &s : style.shadows) {
            p.setPen(s.color);
            drawShapedLine(p, rect.translated(s.offset.px()), shaped, align);
        }
        p.setPen(color);
        drawShapedLine(p, rect, shaped, align);
        p.restore();
        return;
    }
    // Lines that do not fit are cut at the box; a block lower than the box follows the
    // vertical alignment.
    p.setClipRect(wrapRect, Qt::IntersectClip);
    double top = wrapRect.top();
    if (wrapped->height < wrapRect.height()) {
        if (align & Qt::AlignVCenter)
            top += (wrapRect.height() - wrapped->height) / 2;
        else if (align & Qt::AlignBottom)
            top += wrapRect.height() - wrapped->height;
    }
    auto drawLines = [&](QPointF offset) {
        for (int i = 0; i < wrapped->layout->lineCount(); ++i) {
            const QTextLine line = wrapped->layout->lineAt(i);
            double dx = 0;
            if (align & Qt::AlignHCenter)
                dx = (rect.width() - line.naturalTextWidth()) / 2;
            else if (align & Qt::AlignRight)
                dx = rect.width() - line.naturalTextWidth();
            line.draw(&p, QPointF(rect.left() + dx, top) + offset);
        }
    };
    for (const MyShadow &s : style.shadows) {
        p.setPen(s.color);
        drawLines(s.offset.px());
    }
    p.setPen(color);
    drawLines({});
    p.restore();
}

// ---- MyText

MyText::MyText(QString text, MyTextStyle style, QWidget *parent) : QWidget(parent), text(std::move(text)), style(std::move(style))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MyText::setText(const QString &t)
{
    text = t;
    updateGeometry();
    update();
}

QSize MyText::sizeHint() const
{
    const QSizeF s = MyTextPainter::measure(text, style, 1);
    // A wrapping text gets its height from its width. Once the widget is sized, the hint follows
    // the current width, and resizeEvent() makes the layout ask again.
    if (maxLines != 1 && width() > 0)
        return QSize(int(std::ceil(s.width())), heightForWidth(width()));
    // The spare pixel keeps a box of exactly this width from eliding the text.
    return QSize(int(std::ceil(s.width())) + 1, int(std::ceil(s.height())));
}

QSize MyText::minimumSizeHint() const
{
    return QSize(0, int(std::ceil(QFontMetricsF(style.font()).height())));
}

int MyText::heightForWidth(int w) const
{
    return int(std::ceil(MyTextPainter::measure(text, style, maxLines, w).height()));
}

void MyText::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Only a new width can change the wrapping. Reacting to height as well would let the hint and
    // the resize trigger each other.
    if (maxLines != 1 && e->oldSize().width() != width())
        updateGeometry();
}

void MyText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    MyTextPainter::paint(p, QRectF(rect()), text, style, align, maxLines, elide);
}

QWidget *MyTextCross::buildDefEmpty(QWidget *parent)
{
    auto *t = new MyTextCross(u"『空空如也』"_s);
    t->align = Qt::AlignCenter;
    auto *box = new MySizedBox(std::nullopt, 400, t, parent);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

// ---- MyTextInnerLine

MyTextInnerLine::MyTextInnerLine(QString text, int padding, Qt::Alignment align, std::optional<MyTextStyle> style,
                                 QString leadingSvgImg, QWidget *parent)
    : QWidget(parent), style(std::move(style)), padding(padding), text(std::move(text)), align(align),
      leadingSvgImg(std::move(leadingSvgImg))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

namespace {
MyTextStyle innerStyle(const std::optional<MyTextStyle> &s) { return s.value_or(MyTextStyle::innerLine()); }
}

double MyTextInnerLine::textWidthIn(double width) const
{
    // The padding is the sum of both sides; paintTo() takes half of it on each. With a unit of one
    // pixel, a width of 300, a padding of 20 and an image leave 210 for the text.
    return width - r(padding) - (leadingSvgImg.isEmpty() ? 0 : r(70));
}

int MyTextInnerLine::linesIn(double textWidth) const
{
    // Half a pixel of slack, as for one line: a title measured to its box stays on one line.
    if (maxLines == 1 || MyTextPainter::measure(text, innerStyle(style)).width() <= textWidth + 0.5)
        return 1;
    return maxLines;
}

QRectF MyTextInnerLine::contentRect(const QRectF &rect) const
{
    const MyTextStyle st = innerStyle(style);
    const int lines = linesIn(textWidthIn(rect.width()));
    // Wrapped lines keep a pixel of slack: drawn in exactly their measured width, a rounded-down
    // line would wrap once more and leave the box.
    const double measured = MyTextPainter::measure(text, st, lines, lines == 1 ? 0 : textWidthIn(rect.width())).width();
    const double textW = (lines == 1 ? measured : std::ceil(measured) + 1) + r(padding);
    const double imgW = leadingSvgImg.isEmpty() ? 0 : r(70);
    // The title shrinks to its content but stays within the given box. With one pixel per unit, a
    // text of 200 with padding 20 and an image is 290 wide; centred in 500 it starts at 105.
    double w = std::min(rect.width(), textW + imgW);
    double x = rect.left();
    if (align & Qt::AlignHCenter)
        x = rect.center().x() - w / 2;
    else if (align & Qt::AlignRight)
        x = rect.right() - w;
    return QRectF(x, rect.top(), w, rect.height());
}

namespace {
// The underline lies 16 units above the text box's bottom and is 40 thick: its lower 4 units
// hang below the text, inside the widget's extra room.
double innerLineOverhang() { return r(4); }
}

void MyTextInnerLine::paintTo(QPainter &p, const QRectF &rect) const
{
    const QRectF c = contentRect(rect.adjusted(0, 0, 0, -innerLineOverhang()));
    MyLinePainter::paint(p, c);
    QRectF textRect = c;
    if (!leadingSvgImg.isEmpty()) {
        const double s = r(70);
        MySvgImage::paint(p, QRectF(c.left(), c.center().y() - s / 2, s, s), leadingSvgImg, MyBoxFit_e::contain);
        textRect.setLeft(c.left() + s);
    }
    // Taking the padding off leaves the measured text width again, so linesIn() below comes to the
    // same answer as in contentRect(); its half pixel absorbs the rounding in between.
    textRect.adjust(r(padding) / 2, 0, -r(padding) / 2, 0);
    const int lines = linesIn(textRect.width());
    // A centred line is centred by its ink: a text that opens with a full-width bracket ("『")
    // carries a blank half em on its left, which centring by the advance shows as a title
    // pushed right. The text stays inside the title.
    if ((align & Qt::AlignHCenter) && lines == 1) {
        const QFont font = innerStyle(style).font();
        const double advance = advanceOf(text, font);
        if (advance <= textRect.width() + 0.5) {
            const QRectF ink = inkOf(text, font);
            // Evens out the blank left and right of the ink. With an advance of 200 and ink from
            // 20 to 196, dx is (4 - 20) / 2 = -8, and 12 stay free on both sides. The clamp keeps
            // the advance inside the title, so a long text may end up less than centred.
            const double dx = std::clamp(((advance - ink.right()) - ink.left()) / 2, rect.left() - textRect.left(),
                                         rect.right() - textRect.left() - advance);
            textRect.translate(dx, 0);
        }
    }
    // Wrapped lines of a centred title are centred one by one.
    const Qt::Alignment h = (align & Qt::AlignHCenter) && lines != 1 ? Qt::AlignHCenter : Qt::AlignLeft;
    MyTextPainter::paint(p, textRect, text, innerStyle(style), h | Qt::AlignVCenter, lines);
}

QSize MyTextInnerLine::sizeHint() const
{
    const MyTextStyle st = innerStyle(style);
    const QSizeF t = MyTextPainter::measure(text, st);
    const double imgW = leadingSvgImg.isEmpty() ? 0 : r(70);
    const double h = std::max(t.height(), imgW) + innerLineOverhang();
    const int w = int(std::ceil(t.width() + r(padding) + imgW));
    if (maxLines != 1 && width() > 0)
        return QSize(w, heightForWidth(width()));
    return QSize(w, int(std::ceil(h)));
}

QSize MyTextInnerLine::minimumSizeHint() const
{
    if (maxLines == 1)
        return QWidget::minimumSizeHint();
    // A wrapping title can be as narrow as its padding, the image and one character.
    const MyTextStyle st = innerStyle(style);
    const QFontMetricsF fm(st.font());
    const double imgW = leadingSvgImg.isEmpty() ? 0 : r(70);
    return QSize(int(std::ceil(r(padding) + imgW + fm.maxWidth())), int(std::ceil(std::max(fm.height(), imgW) + innerLineOverhang())));
}

int MyTextInnerLine::heightForWidth(int w) const
{
    const MyTextStyle st = innerStyle(style);
    const double imgW = leadingSvgImg.isEmpty() ? 0 : r(70);
    // Kept at 1 or more, because measure() treats a width of 0 as a single line and would report
    // too little height for a very narrow widget.
    const double room = std::max(1.0, textWidthIn(w));
    const int lines = linesIn(room);
    const double t = MyTextPainter::measure(text, st, lines, lines == 1 ? 0 : room).height();
    return int(std::ceil(std::max(t, imgW) + innerLineOverhang()));
}

void MyTextInnerLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintTo(p, QRectF(rect()));
}

void MyTextInnerLine::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // A wrapping title's height follows its width.
    if (maxLines != 1 && e->oldSize().width() != width())
        updateGeometry();
}

// ---- MyTextMarquee

MyTextMarquee::MyTextMarquee(QString text, Qt::Alignment align, std::optional<double> velocity,
                             std::optional<MyTextStyle> style, std::optional<int> pauseMs, QWidget *parent)
    : QWidget(parent), text(std::move(text)), align(align), velocity(velocity), style(std::move(style)), pauseMs(pauseMs)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The offset is worked out from the time since m_start, so no position is stored between
    // frames and a skipped frame does not slow the text.
    m_start = MyTicker_c::to().now();
}

bool MyTextMarquee::needsScroll() const
{
    return MyTextPainter::measure(text, effectiveStyle()).width() > width();
}

double MyTextMarquee::offsetAt(qint64 elapsedMs) const
{
    const MyTextStyle st = effectiveStyle();
    // The length passed is text plus gap, the same distance paintEvent() puts between its copies.
    // If the two differed, the text would jump when a round starts over.
    return MyMarqueeRun::offset(advanceOf(text + MyMarqueeRun::gap(), st.font()), r(velocity.value_or(100)),
                                pauseMs.value_or(3000), elapsedMs);
}

void MyTextMarquee::restart()
{
    m_start = MyTicker_c::to().now();
    syncTicker();
    update();
}

void MyTextMarquee::syncTicker()
{
    // Ticks are wanted only while the widget is visible and its text is too long; a text that fits
    // is drawn without them.
    if (isVisible() && needsScroll())
        MyTicker_c::to().watch(this);
    else
        MyTicker_c::to().unwatch(this);
}

void MyTextMarquee::showEvent(QShowEvent *) { syncTicker(); }
void MyTextMarquee::hideEvent(QHideEvent *) { MyTicker_c::to().unwatch(this); }
void MyTextMarquee::resizeEvent(QResizeEvent *) { syncTicker(); }

QSize MyTextMarquee::sizeHint() const
{
    const QSizeF s = MyTextPainter::measure(text, effectiveStyle());
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

void MyTextMarquee::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const MyTextStyle st = effectiveStyle();
    const QRectF box(rect());
    if (!needsScroll()) {
        MyTextPainter::paint(p, box, text, st, (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, 1, false);
        return;
    }
    // Draw into a layer so the edges can fade.
    QImage layer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    // The image holds device pixels but is painted in widget coordinates: 200 x 30 at a ratio of 2
    // is 400 x 60 pixels, which keeps the text sharp.
    layer.setDevicePixelRatio(devicePixelRatioF());
    layer.fill(Qt::transparent);
    {
        // lp lives in its own block so that it has finished with the layer before drawImage()
        // reads it.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::TextAntialiasing);
        const double off = offsetAt(MyTicker_c::to().now() - m_start);
        const double distance = advanceOf(text + MyMarqueeRun::gap(), st.font());
        // Copies are laid end to end from the scrolled-out left edge. With a distance of 300, an
        // offset of 150 and a box of 200 they start at -150 and 150, and the next at 450 is
        // already outside.
        for (double x = -off; x < box.width(); x += distance)
            MyTextPainter::paint(lp, QRectF(x, 0, distance + 1, box.height()), text, st, Qt::AlignLeft | Qt::AlignVCenter, 1, false);
        // DestinationIn keeps what is drawn and multiplies it by the gradient's alpha; only the
        // alpha matters, not the black. In a box of 200 the text fades over 10 at each end.
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient g(0, 0, box.width(), 0);
        g.setColorAt(0, Qt::transparent);
        g.setColorAt(0.05, Qt::black);
        g.setColorAt(0.95, Qt::black);
        g.setColorAt(1, Qt::transparent);
        lp.fillRect(box, g);
    }
    p.drawImage(0, 0, layer);
    // The running text shows whole in turn, inside its box: recorded as the widget's, not cut.
    p.setFont(st.font());
    MyPaintedTexts_c::record(p, box, text, box.size(), false);
}

// ---- MyTag

MyTag::MyTag(QString text, std::optional<double> width, QWidget *leading, std::optional<QColor> textColor,
             std::optional<QColor> bgColor, std::optional<MyEdgeInsets> margin, std::optional<int> fontSize, QWidget *parent)
    : QWidget(parent), text(std::move(text)), width(width), leading(leading), textColor(textColor), bgColor(bgColor),
      margin(margin), fontSize(fontSize)
{
    if (leading)
        leading->setParent(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

MyTag *MyTag::leadSvg(const QString &svgName, const QString &text, QWidget *parent)
{
    auto *t = new MyTag(text, std::nullopt, nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt, parent);
    t->leadSvgName = svgName;
    return t;
}

// The gap separates icon and text, so a tag with only one of them has none.
double MyTag::leadingGap() const { return (!leadSvgName.isEmpty() && !text.isEmpty()) ? r(7) : 0; }

namespace {
MyTextStyle tagStyle(const MyTag &t)
{
    return MyTextStyle::cross(t.fontSize.value_or(34), t.textColor.value_or(QColor(Qt::white)));
}
} // namespace

QRectF MyTag::boxRect() const { return effectiveMargin().deflate(QRectF(rect())); }

QSize MyTag::sizeHint() const
{
    const QSizeF ts = MyTextPainter::measure(text, tagStyle(*this));
    double lead = 0;
    double h = ts.height();
    if (!leadSvgName.isEmpty()) {
        lead = r(30) + leadingGap();
        h = std::max(h, r(30));
    } else if (leading) {
        lead = leading->sizeHint().width();
        h = std::max(h, double(leading->sizeHint().height()));
    }
    const MyEdgeInsets m = effectiveMargin();
    // The 20 here and the 10 added to the height are the insets of 10 and 5 on both sides that
    // paintEvent() and resizeEvent() take off again, so they must change together. At one pixel
    // per unit, an icon and a text of 60 x 20 give 30 + 7 + 60 + 20 = 117 by 30 + 10 = 40, plus
    // margins. A given width replaces the whole sum.
    const double w = width ? *width : lead + ts.width() + r(20);
    return QSize(int(std::ceil(w + m.horizontal())), int(std::ceil(h + r(10) + m.vertical())));
}

void MyTag::resizeEvent(QResizeEvent *)
{
    if (leading) {
        const QRectF b = boxRect().adjusted(r(10), r(5), -r(10), -r(5));
        const QSize s = leading->sizeHint();
        leading->setGeometry(int(b.left()), int(b.center().y() - s.height() / 2.0), s.width(), s.height());
    }
}

void MyTag::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    MyBoxDecoration_c d;
    d.color = bgColor.value_or(QColor::fromRgba(0xFF66CCFF));
    d.borderRadius = MyBorderRadius::circular({12});
    const QRectF box = boxRect();
    MyDecorationPainter::paint(p, box, d);
    QRectF inner = box.adjusted(r(10), r(5), -r(10), -r(5));
    if (!leadSvgName.isEmpty()) {
        const double s = r(30);
        MySvg::paint(p, QRectF(inner.left(), inner.center().y() - s / 2, s, s), leadSvgName, Qt::white);
        inner.setLeft(inner.left() + s + leadingGap());
    } else if (leading) {
        // Relies on resizeEvent() having given the leading widget its size.
        inner.setLeft(inner.left() + leading->width());
    }
    MyTextPainter::paint(p, inner, text, tagStyle(*this), Qt::AlignCenter);
}

// ---- MyTagContent

MyTagContent::MyTagContent(QString text, QColor background, MyTextStyle style, MyEdgeInsets padding, MyEdgeInsets margin,
                           double width, QWidget *parent)
    : QWidget(parent), text(std::move(text)), background(background), style(std::move(style)), padding(padding), margin(margin),
      width(width)
{
}

QSize MyTagContent::sizeHint() const
{
    const QSizeF ts = MyTextPainter::measure(text, style);
    // The width is that of the box, so the horizontal padding comes out of the text's room instead
    // of adding to the hint.
    return QSize(int(std::ceil(width + margin.horizontal())), int(std::ceil(ts.height() + padding.vertical() + margin.vertical())));
}

void MyTagContent::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF box = margin.deflate(QRectF(rect()));
    MyBoxDecoration_c d;
    d.color = background;
    d.borderRadius = MyBorderRadius::circular({15});
    MyDecorationPainter::paint(p, box, d);
    MyTextPainter::paint(p, padding.deflate(box), text, style, Qt::AlignCenter);
}

// ---- MyTextShadowStyle_c

int MyTextShadowStyle_c::toCode(MyTextShadowStyle_e e)
{
    // toEnum() reverses these codes, so they must stay distinct. Their order is not parallel: the
    // dark shadow is numbered below its shimmer, 10 and 11, the light one above, 21 and 20.
    switch (e) {
    case MyTextShadowStyle_e::None: return 1;
    case MyTextShadowStyle_e::BlackShadow: return 10;
    case MyTextShadowStyle_e::BlackShimmer: return 11;
    case MyTextShadowStyle_e::LightShadow: return 21;
    case MyTextShadowStyle_e::LightShimmer: return 20;
    }
    return 10;
}

std::optional<MyTextShadowStyle_e> MyTextShadowStyle_c::toEnum(std::optional<int> code)
{
    // An absent code equals none of them and falls through like an unknown one: 21 gives
    // LightShadow, 12 gives none.
    for (MyTextShadowStyle_e e : values())
        if (code == toCode(e))
            return e;
    return std::nullopt;
}

QString MyTextShadowStyle_c::toName(MyTextShadowStyle_e e)
{
    switch (e) {
    case MyTextShadowStyle_e::None: return u" 无 "_s;
    case MyTextShadowStyle_e::BlackShadow: return u"暗色阴影"_s;
    case MyTextShadowStyle_e::BlackShimmer: return u"暗色微光"_s;
    case MyTextShadowStyle_e::LightShadow: return u"亮色阴影"_s;
    case MyTextShadowStyle_e::LightShimmer: return u"亮色微光"_s;
    }
    return {};
}

std::optional<MyShadow> MyTextShadowStyle_c::toShadow(MyTextShadowStyle_e e)
{
    switch (e) {
    case MyTextShadowStyle_e::None: return std::nullopt;
    case MyTextShadowStyle_e::BlackShadow: return MyShadow{QColor::fromRgba(0xB3000000), {4, 4}, 6};
    case MyTextShadowStyle_e::BlackShimmer: return MyShadow{QColor::fromRgba(0xFF000000), {0, 0}, 6};
    case MyTextShadowStyle_e::LightShadow: return MyShadow{QColor::fromRgba(0xFFFFFFFF), {4, 4}, 6};
    case MyTextShadowStyle_e::LightShimmer: return MyShadow{QColor::fromRgba(0xFFFFFFFF), {0, 0}, 6};
    }
    return std::nullopt;
}

const QList<MyTextShadowStyle_e> &MyTextShadowStyle_c::values()
{
    // toEnum() searches this list, so a kind missing here could not be found by its code.
    static const QList<MyTextShadowStyle_e> v{MyTextShadowStyle_e::None, MyTextShadowStyle_e::BlackShadow,
                                              MyTextShadowStyle_e::BlackShimmer, MyTextShadowStyle_e::LightShadow,
                                              MyTextShadowStyle_e::LightShimmer};
    return v;
}
