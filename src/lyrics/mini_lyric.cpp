/*
 * Shows the current lyric line, with its translation when there is one, and animates the change to
 * the next. refresh() fetches the line, keeps the outgoing content in m_old for its fade and has
 * build() turn the new one into laid-out parts; paintEvent() then draws both through
 * paintContent(). Karaoke parts take their progress from the word controller, which
 * onWordPosition() feeds with the current line at each position and line change. Colours are read
 * from the style at each paint, but fonts and wrapping only in build().
 */
#include "lyrics/mini_lyric.h"

#include "kit/design_units.h"
#include "kit/ticker.h"
#include "lyrics/word_lyric_controller.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QString MiniLyricAuto::toName(MiniLyricAutoType_e t)
{
    switch (t) {
    case MiniLyricAutoType_e::Mini:
        return QStringLiteral("单句");
    case MiniLyricAutoType_e::Scroll:
        return QStringLiteral("多行滚动");
    // Auto leaves the switch for the final return, which also answers for a value outside the
    // enum.
    case MiniLyricAutoType_e::Auto:
        break;
    }
    return QStringLiteral("自动");
}

QString MiniLyricAuto::toDepict(MiniLyricAutoType_e t)
{
    switch (t) {
    case MiniLyricAutoType_e::Mini:
        return QStringLiteral("只显示单句歌词");
    case MiniLyricAutoType_e::Scroll:
        return QStringLiteral("类似于滚动歌词，但会缩小字体");
    case MiniLyricAutoType_e::Auto:
        break;
    }
    return QStringLiteral("当高度足够时使用『多行滚动』，高度不足时使用『单句』");
}

double MiniLyricAuto::defLimitNormalHeight(double fontSize)
{
    return sp(3 * fontSize);
}

double MiniLyricAuto::defLimitMiniHeight(double fontSize)
{
    return sp(2 * fontSize);
}

MiniLyric::MiniLyric(WordLyricController *wordController, bool multiLine, double scale,
                     std::function<MiniLyricLine_c()> getLyricLine, std::function<LyricViewStyle_c()> getStyle,
                     QWidget *parent)
    : QWidget(parent), m_word(wordController), m_multiLine(multiLine), m_scale(scale),
      m_getLine(std::move(getLyricLine)), m_getStyle(std::move(getStyle))
{
    if (m_word) {
        m_wordListener = m_word->position.addListener([this](const qint64 &, std::optional<bool>) { onWordPosition(); });
        connect(m_word, &WordLyricController::channelChanged, this, [this](bool) {
            // The 220 ms deadline outlasts the controller's 200 ms value animation, so its end is
            // still drawn.
            MyTicker_c::to().wake(this, MyTicker_c::to().now() + 220);
            update();
        });
    }
    // The first line skips refresh() and appears without an entrance, because a new Content starts
    // with `in` at 1. getScale cannot be set yet, so this layout uses m_scale.
    m_cur.line = m_getLine ? m_getLine() : MiniLyricLine_c{};
    build(m_cur);
}

MiniLyric::~MiniLyric()
{
    MyTicker_c::to().unwatch(this);
}

MiniLyricLine_c MiniLyric::defGetLyricLine(const LyricSrcEntity_c *lyric, int index, bool showTrLyric)
{
    if (!lyric || lyric->lrc.size() < 3 || index < 0 || index >= lyric->lrc.size())
        return {};
    const LyricSrcItemEntity_c &line = lyric->lrc[index];
    // When the shown index is itself a translation, the line it translates is the entry before it.
    // Index 5 translating entry 4 gives {5, entry 4, entry 5}; with translations off it gives {5,
    // entry 4, none}, so the original is shown either way and the index stays 5.
    if (index >= 1 && LyricSrcEntity_c::isTranslationOf(line, lyric->lrc[index - 1])) {
        if (showTrLyric)
            return {index, lyric->lrc[index - 1], line};
        return {index, lyric->lrc[index - 1], std::nullopt};
    }
    return {index, line, std::nullopt};
}

bool MiniLyric::isSliceChar(QChar c)
{
    static const QString set = QStringLiteral(")]}/|\\~:,;'`>!?@#$%^*：；，。！·、）】》’”？");
    return c.isSpace() || set.contains(c);
}

QString MiniLyric::autoSlice(const QString &text)
{
    const int L = int(text.size());
    if (L <= 8)
        return text;
    // Searching from the right picks the last usable separator, which stays at the end of the
    // first row. For 12 units the search runs from 7 down to 3; with separators at 4 and 6 the
    // text splits after 6, into 7 and 5 units.
    for (int i = L - 5; i >= 3; --i) {
        if (isSliceChar(text[i]))
            return text.left(i + 1) + QLatin1Char('\n') + text.mid(i + 1);
    }
    return text;
}

double MiniLyric::factor() const
{
    if (getScale) {
        // A getScale that returns none falls back to m_scale, just like an unset one.
        if (const auto s = getScale())
            return *s;
    }
    return m_scale;
}

// Needs c.line to be set and rebuilds the rest from it. `in` is left alone, so a rebuild during
// the entrance does not restart it.
void MiniLyric::build(Content &c)
{
    c.parts.clear();
    // The picture key covers size, pixel ratio and colour but neither text nor font, so the
    // picture must be dropped here or paintContent() would go on showing the old text.
    c.picture = QImage();
    c.pictureKey.clear();
    const LyricViewStyle_c style = m_getStyle ? m_getStyle() : LyricViewStyle_c{};
    const QFont font = style.font(factor());
    auto add = [&](const LyricSrcItemEntity_c &line, bool isTr, bool hasTr) {
        auto part = std::make_shared<Part>();
        part->line = line;
        part->isTranslation = isTr;
        // Two stamps is also the minimum that updateValue() accepts; a line with fewer is drawn as
        // plain text.
        part->karaoke = style.enableWordAnimate && line.timelist.size() >= 2;
        QString text = line.content;
        const bool wrap = m_multiLine && !part->karaoke;
        // A line shown above its translation is not split at a separator; a line standing alone
        // and the translation are.
        if (wrap && (isTr || !hasTr))
            text = autoSlice(text);
        // Multi-line text is laid out to the widget width, at least 10. One-line text gets no
        // width, so its size can exceed the widget, which is what makes paintContent() scroll it.
        const std::optional<double> w = wrap || (part->karaoke && m_multiLine) ? std::optional<double>(std::max(10, width()))
                                                                               : std::nullopt;
        part->painter.layout(text, font, Qt::AlignHCenter, m_multiLine, w);
        c.parts << part;
    };
    if (c.line.line)
        add(*c.line.line, false, c.line.trLine.has_value());
    if (c.line.trLine)
        add(*c.line.trLine, true, true);
    // Start of the marquee's still phase. A resize also comes through here, so the marquee then
    // begins again.
    c.shownAt = MyTicker_c::to().now();
}

void MiniLyric::refresh()
{
    MiniLyricLine_c next = m_getLine ? m_getLine() : MiniLyricLine_c{};
    // A repeated call for the same line must not restart the entrance. It also means that a
    // changed font or scale alone is not laid out here.
    if (next.index == m_cur.line.index && next.line == m_cur.line.line && next.trLine == m_cur.line.trLine) {
        return;
    }
    const bool animate = myIsAnimated(MyAnimatedLevel_e::Low);
    const LyricViewStyle_c style = m_getStyle ? m_getStyle() : LyricViewStyle_c{};
    // The controller holds one progress value per channel, and a new karaoke line takes it over.
    // The outgoing content is therefore dropped at once instead of fading with progress that
    // belongs to another line.
    const bool leaveAtOnce = style.enableWordAnimate &&
                             ((next.line && next.line->timelist.size() >= 2) || (next.trLine && next.trLine->timelist.size() >= 2));
    if (animate && !leaveAtOnce && !m_cur.parts.isEmpty()) {
        m_old = std::move(m_cur);
        m_out.jumpTo(1);
        m_out.animateTo(0, 500, LyricCurves::easeOutBack());
    } else {
        m_old.reset();
    }
    // The fresh Content has `in` at 1, so without animation the new line is fully visible straight
    // away.
    m_cur = Content{};
    m_cur.line = std::move(next);
    build(m_cur);
    if (animate) {
        m_cur.in.jumpTo(0);
        m_cur.in.animateTo(1, 500, LyricCurves::easeOutBack());
        MyTicker_c::to().wake(this, MyTicker_c::to().now() + 520);
    }
    onWordPosition();
    update();
}

void MiniLyric::onWordPosition()
{
    if (!m_word)
        return;
    // Only the current content is fed, not the one fading out. With no reset given, the controller
    // itself restarts a channel when its value falls below the last one.
    for (const auto &part : m_cur.parts)
        if (part->karaoke)
            m_word->updateValue(part->line, part->isTranslation, true, std::nullopt, m_multiLine);
}

void MiniLyric::resizeEvent(QResizeEvent *)
{
    build(m_cur);
    if (m_old)
        build(*m_old);
}

bool MiniLyric::scalesAsPicture(const Content &c) const
{
    // A karaoke line changes its colours and a too-wide line moves from frame to frame, so neither
    // can be drawn from a still picture.
    for (const auto &part : c.parts)
        if (part->karaoke || part->painter.textSize().width() > width())
            return false;
    return true;
}

namespace {
// The largest scale of the entrance (it shrinks from 1.5).
constexpr double kPictureScale = 1.5;
} // namespace

void MiniLyric::paintContent(QPainter &p, Content &c, double opacity, double scale)
{
    if (c.parts.isEmpty() || opacity <= 0)
        return;
    const LyricViewStyle_c style = m_getStyle ? m_getStyle() : LyricViewStyle_c{};
    const QColor full = style.fullColor();
    const QColor base = style.baseColor();
    double total = 0;
    for (const auto &part : c.parts)
        total += part->painter.textSize().height();
    // At scale 1.0 the text is painted directly, so the picture serves only while the content is
    // being scaled.
    if (scale != 1.0 && scalesAsPicture(c)) {
        const qreal dpr = devicePixelRatioF();
        const QString key = QString::number(width()) + u'x' + QString::number(height()) + u'@' + QString::number(dpr) +
                            u'#' + QString::number(full.rgba(), 16);
        if (key != c.pictureKey) {
            c.pictureKey = key;
            // A 600 x 200 widget at pixel ratio 2 gets an 1800 x 600 picture, enough for scale 1.5
            // without enlarging its pixels. The 1 x 1 minimum keeps the image valid for QPainter
            // when the widget has no area.
            c.picture = QImage((QSizeF(size()) * kPictureScale * dpr).toSize().expandedTo(QSize(1, 1)),
                               QImage::Format_ARGB32_Premultiplied);
            c.picture.setDevicePixelRatio(dpr);
            c.picture.fill(Qt::transparent);
            QPainter pp(&c.picture);
            pp.setRenderHint(QPainter::TextAntialiasing, true);
            // With this scale the text positions below stay in widget coordinates, the same as in
            // direct painting.
            pp.scale(kPictureScale, kPictureScale);
            double py = (height() - total) / 2;
            for (const auto &part : c.parts) {
                const QSizeF ts = part->painter.textSize();
                part->painter.paint(pp, QPointF((width() - ts.width()) / 2, py), full, full, 0);
                py += ts.height();
            }
        }
        p.save();
        p.setOpacity(std::clamp(opacity, 0.0, 1.0));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF centre(width() / 2.0, height() / 2.0);
        // Moving the centre to the origin and back makes the content scale around the middle of
        // the widget instead of its top left corner.
        p.translate(centre);
        p.scale(scale, scale);
        p.translate(-centre);
        // Drawing into rect() shrinks the enlarged picture back to widget size; the painter's
        // scale then brings it to the size of this frame.
        p.drawImage(QRectF(rect()), c.picture);
        p.restore();
        return;
    }
    double y = (height() - total) / 2;
    p.save();
    p.setOpacity(std::clamp(opacity, 0.0, 1.0));
    const QPointF centre(width() / 2.0, height() / 2.0);
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);
    const double v = r(velocity.value_or(100));
    for (const auto &part : c.parts) {
        const QSizeF ts = part->painter.textSize();
        double x = (width() - ts.width()) / 2;
        if (ts.width() > width()) {
            if (part->karaoke && m_word) {
                // The difference is negative here: width 300, text 500 and fraction 0.5 give x =
                // -100. Fraction 0 shows the start of the text and 1 its end.
                x = (width() - ts.width()) * m_word->getScrollFraction(part->isTranslation);
            } else if (!m_multiLine) {
                // Marquee: 3 s still, then moving left, looping with a gap.
                const double gap = r(10 * 20);
                const double cycle = ts.width() + gap;
                // For a text of 500, a gap of 200 and v = 100, x reaches -500 five seconds after
                // the pause, with the second copy at 200. At seven seconds x wraps to 0, just
                // where the second copy has arrived, so the loop shows no jump.
                const double elapsed = std::max<qint64>(0, MyTicker_c::to().now() - c.shownAt - 3000) / 1000.0;
                x = -std::fmod(elapsed * v, cycle);
                p.save();
                p.setClipRect(rect());
                part->painter.paint(p, QPointF(x, y), full, full, 0);
                part->painter.paint(p, QPointF(x + cycle, y), full, full, 0);
                p.restore();
                // The shared paint call below is skipped, so the row height has to be added here.
                y += ts.height();
                continue;
            }
        }
        // m_word becomes null when the controller is destroyed; karaoke parts are then painted
        // whole in the full colour.
        if (part->karaoke && m_word)
            part->painter.paint(p, QPointF(x, y), base, full, m_word->getValue(part->isTranslation));
        else
            part->painter.paint(p, QPointF(x, y), full, full, 0);
        y += ts.height();
    }
    p.restore();
}

void MiniLyric::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The outgoing content is painted first and lies under the new one. It is released as soon as
    // its opacity is practically zero.
    if (m_old && m_out.value() > 0.001)
        paintContent(p, *m_old, m_out.value(), 1.0);
    else
        m_old.reset();
    const double in = m_cur.in.value();
    // The scale falls from 1.5 at in = 0 to exactly 1.0 at in = 1, where paintContent() switches
    // to direct text. An overshoot counts up to 1.2, which gives 0.9.
    paintContent(p, m_cur, in, 1.5 - 0.5 * std::clamp(in, 0.0, 1.2));
    // A wide one-line text keeps moving.
    if (!m_multiLine)
        for (const auto &part : m_cur.parts)
            if (!part->karaoke && part->painter.textSize().width() > width()) {
                MyTicker_c::to().watch(this);
                break;
            }
}
