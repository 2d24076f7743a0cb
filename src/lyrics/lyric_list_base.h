#pragma once
// The scrolling lyric list: every line of one lyric, the current line (and the source line of a
// current translation) in the full colour with the line-change style in force, karaoke progress
// on the current line when it has word timing, and a tap on a line to seek. It takes everything
// from its creator, so the play pages, the time-adjust sheet and the overlay's desktop lyric use
// the same view. Lines are measured once per lyric, width and style (a long lyric in slices of
// the loop, estimated until then) and laid out only while near the viewport; a frame only paints.

#include "core/stream.h"
#include "kit/row_fade.h"
#include "lyrics/lyric_curves.h"
#include "lyrics/lyric_src_entity.h"
#include "lyrics/lyric_view_style.h"
#include "lyrics/word_lyric_painter.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class LyricScrollController;
struct LyricTextShadow_c;

class LyricListBase : public QWidget
{
    Q_OBJECT
public:
    explicit LyricListBase(LyricScrollController *controller, QWidget *parent = nullptr);
    ~LyricListBase() override;

    LyricScrollController *controller() const;

    void setLyric(std::shared_ptr<const LyricSrcEntity_c> lyric);
    const LyricSrcEntity_c *lyric() const { return m_lyric.get(); }
    void setSlrcShowIndex(int index);
    int slrcShowIndex() const { return m_showIndex; }
    void setLyricScrollStyle(const LyricViewStyle_c &style);
    void setScale(std::optional<double> scale);
    double offsetTime = 0;
    bool enableMask = true;
    bool useAnimate = true;
    bool enableTap = true;
    // When set a tap calls it instead of seeking.
    std::function<void(const LyricSrcItemEntity_c &line, int index)> onTapItem;
    // The local player's seek (milliseconds) and speed, given by the creator.
    std::function<void(qint64 ms)> seek;
    std::function<double()> speed;

    // Whether line i is selected (current, or the source line of a current translation).
    bool isSelected(int i) const;
    // How far line i has taken the current line's look now (0..1; the line-change style animates it).
    double lookOf(int i) const;
    // The scale line i is drawn at now (the Scale line change: 0.9 to 1.0 through ease-out-back).
    double scaleOf(int i) const;
    // Whether line i takes space (a translation with translations hidden does not).
    bool isShown(int i) const;
    // The line under a point of the widget, or -1.
    int indexAt(QPointF pos) const;
    // The top of line i in content pixels, and the scroll offset now.
    double itemTop(int i) const;
    double scrollOffset() const;
    double maxScrollOffset() const;
    // The fraction of the viewport height at which a scrolled-to line's top is placed.
    double placementFraction() const;
    // Where line i's text is in the widget now (empty when it takes no space).
    QRectF textRect(int i) const;

    // Animations of the scroll controller.
    void animateToItem(int index, int durationMs);
    void animateToEnd(int durationMs);
    void animateToTop(int durationMs);
    void jumpTo(double offset);

    // The seek target of a tap on line i (ms): the line's time less the offset (an untimed line
    // takes the nearest earlier timed line), plus a lead of 100 / speed ms, at least 50.
    static qint64 tapSeekMs(const QList<LyricSrcItemEntity_c> &lines, int index, double offsetTime, double speed);

    QSize sizeHint() const override { return QSize(600, 800); }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    struct Item
    {
        std::unique_ptr<WordLyricPainter_c> painter; // only while the line was painted lately
        QSizeF textSize;                             // estimated until `exact`
        double inkWidth = 0; // the widest line's own width, once `exact`
        double top = 0;    // content y of the item box
        double height = 0; // box height (padding included)
        double padTop = 0;
        bool exact = false;
        bool shown = true;
        bool hasTr = false;
        bool isTr = false;
        // Where the line's pixels (its shadow's too) can be about its text's top-left at scale
        // 1, once drawn into a picture (empty until then).
        QRectF ink;
        // The line drawn once in one colour (plain lines are blitted, not laid out, per frame).
        QImage image;
        QRgb imageColor = 0;
        double imageScale = 1;
        bool imageElided = false;
    };
    // The line with its shadow, the text's top-left `shadow.reach()` pixels (x scale) inside;
    // `elided`: cut to the text width with an ellipsis.
    const QImage &lineImage(int index, const QColor &color, double scale, const LyricTextShadow_c &shadow, bool elided);
    // The same drawn anew, kept nowhere.
    QImage renderLine(int index, const QColor &color, double scale, const LyricTextShadow_c &shadow, bool elided);
    // A line while its look changes (colour and scale, a few hundred ms): its two looks drawn once
    // at full size, mixed and scaled per frame, so that no text is laid out or rasterised per
    // frame; only its rows within [yFrom, yTo) are mixed and drawn. `at` is the picture's
    // top-left unscaled, `anchor` the point it scales about.
    void paintChanging(QPainter &p, int index, double t, double scale, QPointF at, QPointF anchor,
                       const LyricTextShadow_c &shadow, bool elided, double yFrom, double yTo);
    // The current one-line text that does not fit, running sideways inside `box`.
    void paintMarquee(QPainter &p, int index, const QRectF &box, QPointF origin, QPointF anchor, double scale,
                      const QColor &color, const LyricTextShadow_c &shadow);
    void paintLines(QPainter &p, double yFrom, double yTo);
    void ensureLayout();
    void invalidateLayout();
    // The line kept where it is on screen when the lines move: the current one, else the one at
    // the top of the viewport; with its top less the scroll offset.
    std::optional<std::pair<int, double>> placeToKeep() const;
    // The padding of a new height, the lines' sizes kept.
    void repad();
    // The width lines are laid out in: none in one-line mode.
    std::optional<double> layoutWidth() const;
    // Line i laid out (kept for the lines painted lately).
    const WordLyricPainter_c &painterOf(int i);
    // Gives line i its exact size; true when its height changed.
    bool measureLine(int i);
    // Measures the lines that meet content y [from, to) and restacks.
    void measureBetween(double from, double to);
    // Measures further lines for one slice of the loop.
    void measureSlice();
    // Computes the tops from the heights.
    void stack();
    // Recomputes the tops, keeping the line at the top of the viewport where it is on screen.
    void restack();
    void onWordPosition();
    void wakeFor(qint64 untilMs);
    // Where line i's pixels can be while the scroll offset is anywhere in lo..hi (empty when it
    // takes no space): its ink at the scales it can take, and across the whole picture of a
    // line drawn scaled (a clip cutting into it would sample it from another start); before it
    // was drawn, its text's width (the text column where that is not known) over its box, with
    // room for its shadow and its scale's overshoot.
    QRect rowRect(int i, double lo, double hi) const;
    // The scale lines that are not current are drawn at.
    double plainScale() const;
    QRect rowRect(int i) const { return rowRect(i, m_scroll.value(), m_scroll.value()); }
    // Where any line's pixels can be while the offset is anywhere in lo..hi.
    QRegion rowsBetween(double lo, double hi) const;
    // Repaints where lines were shown since the last paint that left every line in place and
    // where they are now (all of the list while its layout is pending).
    void updateMoved();
    // The lines whose look changes from frame to frame now: a look that animates, the karaoke
    // sweep, the running one-line text.
    QList<int> liveRows() const;
    // One frame of the ticker: all of the list while it scrolls, else only the rows that change.
    void updateFrame();
    // Repaints lines `rows` where they are drawn (all of the list while its layout is pending).
    void updateRows(const QList<int> &rows);
    double clampOffset(double v) const;
    // `offset`, moved as little as needed for the current line to show whole.
    double withCurrentInView(double offset) const;
    void tapLine(int index);

    QPointer<LyricScrollController> m_controller;
    std::shared_ptr<const LyricSrcEntity_c> m_lyric;
    LyricViewStyle_c m_style;
    std::optional<double> m_scale;
    int m_showIndex = -1;
    qint64 m_marqueeStart = 0; // when the current line became current
    std::vector<Item> m_items;
    double m_contentHeight = 0;
    double m_padding = 0;
    int m_layoutWidth = -1;
    int m_layoutHeight = -1;
    bool m_layoutDirty = true;
    bool m_lyricChanged = true; // since the last layout
    LyricTimedValue_c m_scroll;
    QHash<int, LyricTimedValue_c> m_select; // line -> 0..1 look of the current line
    QList<int> m_imageOrder;                // lines holding an image, oldest first
    QList<int> m_painterOrder;              // lines holding a layout, oldest first
    QFont m_font;
    double m_glyphRoom = 0; // how far glyphs may reach past their advance (a quarter of the line height)
    double m_textWidth = 10;
    double m_linePad = 0;
    int m_measureNext = 0; // lines before it are exact
    bool m_stackStale = false; // sizes measured since the tops were computed
    QTimer m_measureTimer;
    QImage m_layer;                         // the edge-fade layer, kept between frames
    SnvRowFade_c m_topFade, m_bottomFade;   // how the edge layers fade, line by line
    struct Looks
    {
        QImage from, to; // the base and the full colour at scale 1
        QRgb fromColor = 0, toColor = 0;
        bool elided = false;
        QImage mix;      // the two mixed at `weight` (of 256), drawn up to three times a frame
        // Per row of the two, the pixels from its first to past its last one with ink in either
        // (empty: none); the mix is clear outside them at every weight.
        std::vector<std::pair<int, int>> ink;
        int weight = -1;
        int mixedFrom = 0, mixedTo = 0; // the rows of `mix` mixed at `weight`
    };
    QHash<int, Looks> m_changing; // lines whose look changes now
    double m_paintedOffset = -1;  // the scroll offset the last paint showed
    double m_paintedScale = 0;    // the plain lines' scale the last paint showed
    // The offsets lines were drawn at since the last paint that left every line in place (not
    // known once the lines' tops were computed again).
    double m_drawnLo = 0, m_drawnHi = 0;
    bool m_drawnKnown = false;
    QList<int> m_paintedLive;     // the live rows of the last paint
    StreamzqSubscription_c m_wordListener;
    QPointF m_pressPos;
    double m_pressOffset = 0;
    bool m_pressed = false;
    bool m_dragging = false;
};
