#pragma once
// The overlay window's content for each kind: the flying lines (Barrage), the one-line lyric
// (StatuBar), the lyric list (Desktop), nothing (Gradient); under them the screen mask, over them
// the range preview while a style page is open, and a placeholder while the window is placed.
// The window ignores all pointer input.
//
// The highlighted flying line takes its look over 300 ms at the highest animation level; with
// word lyrics on, a highlighted line (flying or in the status bar) shows its sung part. A status
// bar line wider than its area runs as a marquee; a new status bar line enters with a 500 ms
// fade-and-shrink. The Desktop kind is the lyric module's scrolling list.
//
// On X with Render, a frame of the flying lines alone (no mask, range preview or karaoke line)
// is drawn by the display server from pictures of the lines it keeps, without a repaint.
//
// Without a compositor a transparent pixel shows black: the window is then cut to what it shows
// (each flying line, the status bar line, the desktop list, the placeholder's name), drawn on the
// colour of the main window's blocks in its theme, and the windows around it stay in sight.

#include "lyrics/lyric_curves.h"
#include "lyrics/lyric_src_entity.h"
#include "platform/window_sprites.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>

class BarrageStore;
class PlatformCompositorWatch_c;
class MyBarrageItem_c;
class LyricListBase;
class QTimer;
class WordLyricPainter_c;

class BarrageOverlayView_c : public QWidget
{
    Q_OBJECT
public:
    explicit BarrageOverlayView_c(BarrageStore &store, QWidget *parent = nullptr);
    ~BarrageOverlayView_c() override;

    // Makes this widget the overlay window: frameless, on top, click-through, no taskbar entry,
    // translucent, shown without taking the focus.
    void makeOverlayWindow();

    // Frames drawn so far, painted or drawn by the display server (the process reports its
    // first painted frame).
    qint64 paintedFrames() const { return m_frames; }
    // Flying-line frame interval for the animation level (ms).
    int frameIntervalMs() const;
    // The area of the kind's content in the window (the whole window without the mask).
    QRectF kindArea() const;
    // The Desktop kind's list (null until that kind shows first).
    LyricListBase *desktopList() const;
    // The look of a flying line now: 0 its base look, 1 the highlight look (tests).
    double lineLook(qint64 itemKey) const;
    // Whether the status bar line scrolls now as a marquee (tests).
    bool statuBarMarquee() const { return m_statuMarquee; }
    // Whether the window is cut to its content on the theme's block colour (no compositor).
    bool opaque() const { return m_opaque; }
    void setOpaque(bool opaque);

signals:
    void firstFramePainted();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct StatuPart_c;
    struct StatuContent_c
    {
        qint64 tag = -1;
        QList<std::shared_ptr<StatuPart_c>> parts;
        LyricTimedValue_c in{1};
        qint64 shownAt = 0;
    };

    void onLinesChanged();
    // Without a compositor: cuts the window to what it shows now and over the next frames.
    void syncShape();
    QRegion contentShape() const;
    void onSelectChanged();
    void onPosition();
    void onTick();
    bool needsFrames() const;
    void syncStatuBar();
    void buildStatuContent(StatuContent_c &c);
    void syncDesktopList();
    // `region`: the part of the window this paint covers.
    void paintBarrage(QPainter &p, const QRectF &band, const QRegion &region);
    // Where a flying line is drawn at the controller value `phase`, its shadow included.
    QRect barrageItemRect(const MyBarrageItem_c &item, const QRectF &band, double phase) const;
    void paintStatuBar(QPainter &p, const QRectF &area);
    void paintStatuContent(QPainter &p, const QRectF &area, const StatuContent_c &c, double opacity, double scale);
    void paintDesktopInfo(QPainter &p, const QRectF &area);
    double desktopInfoHeight() const;
    // A flying line drawn once in one look, and the part of it that holds ink (device pixels).
    struct LinePixmap_c
    {
        QPixmap pixmap;
        QRect ink;
        PlatformWindowSprites_c::Picture server; // the inked part kept by the display server
    };
    LinePixmap_c &linePixmap(qint64 key, const QString &text, bool highlight);
    // Where the inked part of a line's picture lands at `phase`: on a whole device pixel, the
    // same for both ways of drawing.
    QPointF inkTopLeft(const MyBarrageItem_c &item, const QRectF &band, double phase, const QRect &ink) const;
    // A frame of the flying lines drawn by the display server from the lines' pictures; false
    // when this frame cannot be drawn so (then the window repaints as usual).
    bool spritesFrame(const QRectF &band, double phase);
    // Counts a frame drawn either way (the first one is announced).
    void frameDone();
    // Where a line drawn from its pictures puts ink at `phase`: the ink of the looks it shows
    // now (made here when missing), placed as paintBarrage places them.
    QRect barrageInkRect(const MyBarrageItem_c &item, const QRectF &band, double phase);
    // Whether the item is drawn from its pictures (not as a karaoke line laid out each frame).
    bool drawnFromPictures(const MyBarrageItem_c &item) const;
    // The height of a line in the flying lines' font, measured once per font.
    double barrageLineHeight() const;
    WordLyricPainter_c &karaokePainter(qint64 key, const QString &text);

    BarrageStore &m_store;
    QTimer *m_ticker;
    QHash<qint64, LinePixmap_c> m_pixmaps; // key * 2 + highlight
    double m_frameDpr = 1; // the window's pixel ratio, read once per frame
    mutable QString m_lineHeightKey;
    mutable double m_lineHeight = 0;
    QRegion m_barragePainted;         // where the window shows flying lines now
    std::unique_ptr<PlatformWindowSprites_c> m_sprites;
    bool m_spritesTried = false;
    QHash<qint64, std::shared_ptr<WordLyricPainter_c>> m_karaoke;
    QHash<qint64, LyricTimedValue_c> m_looks; // key -> 0..1 highlight look
    StatuContent_c m_statuCur;
    std::optional<StatuContent_c> m_statuOld;
    LyricTimedValue_c m_statuOut{0};
    bool m_statuMarquee = false;
    QPointer<LyricListBase> m_desktopList;
    std::shared_ptr<const LyricSrcEntity_c> m_desktopLyric;
    qint64 m_frames = 0;
    bool m_opaque = false;
    QRegion m_shape; // the window's cut while opaque
    std::unique_ptr<PlatformCompositorWatch_c> m_compositorWatch;
};
