#pragma once
// The overlay window's content for each kind: the flying lines (Barrage), the one-line lyric
// (StatuBar), the lyric list (Desktop), nothing (Gradient); under them the screen mask, over them
// the range preview while a style page is open, and a placeholder while the window is placed.
// The window ignores all pointer input.

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class BarrageStore;
class QTimer;

class BarrageOverlayView_c : public QWidget
{
    Q_OBJECT
public:
    explicit BarrageOverlayView_c(BarrageStore &store, QWidget *parent = nullptr);

    // Makes this widget the overlay window: frameless, on top, click-through, no taskbar entry,
    // translucent, shown without taking the focus.
    void makeOverlayWindow();

    // Frames painted so far (the process reports its first painted frame).
    qint64 paintedFrames() const { return m_frames; }
    // Flying-line frame interval for the animation level (ms).
    int frameIntervalMs() const;

signals:
    void firstFramePainted();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void onLinesChanged();
    void paintBarrage(QPainter &p, const QRectF &band);
    void paintStatuBar(QPainter &p, const QRectF &area);
    const QPixmap &linePixmap(qint64 key, const QString &text, bool highlight, bool translate);

    BarrageStore &m_store;
    QTimer *m_ticker;
    QHash<qint64, QPixmap> m_pixmaps; // key * 2 + highlight
    qint64 m_frames = 0;
};

// The Desktop kind's lyric list: the lyric's lines around the highlighted one in the desktop
// style, with the song line below when shown. One function so another list can take its place.
void paintBarrageDesktopList(QPainter &p, const QRectF &area, const BarrageStore &store);
