#pragma once
// The large cover of the now-playing screen (WarpIcon): the song's picture, round and turning
// while it plays (or a rounded square), or the song's video when the audio store shows one; a
// tap plays or pauses, a tap on the video opens the full-screen video page.

#include "core/stream.h"

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <optional>

class MyVideoBase;
class MyVideoLoading;
class WarpCoverLayer;

class WarpIcon : public QWidget
{
    Q_OBJECT
public:
    explicit WarpIcon(QWidget *parent = nullptr);
    ~WarpIcon() override;

    // Sizes: the wide layout's cover in a slot, the narrow cover page's cover, a video's box
    // (height = size, 16:9, at most 0.9 of the width), the square cover's corner radius.
    static double rowIconSize(double maxWidth, double maxHeight, double unit500);
    static double columnCoverSize(double pageHeight, double windowWidth, double unit120);
    static QSizeF videoBox(double size, double width);
    static int squareRadius(int size);

    bool showsVideo() const { return m_video != nullptr; }
    // A square cover with this flag draws the turning outline when the waves are on.
    void setSquareWave(bool on);
    bool squareWave() const { return m_squareWave; }
    // The state flash's opacity now (0: none), and whether it shows the paused icon.
    double flashOpacity() const;
    bool flashPaused() const { return m_flashPaused; }
    // The cover's turn (0..1) now.
    double turn() const;
    // Reloads the picture of the audio store's icon.
    void reloadIcon();
    // The child that draws and repaints what moves (none while the video shows).
    WarpCoverLayer *layer() const { return m_layer; }
    // The cover's box in this widget's coordinates.
    QRectF coverRect() const;
    // A cover of this side at the bottom centre (the narrow cover page); none: the slot's size.
    void setCoverSide(std::optional<double> side);
    // Puts the layer on the ticker while something on it moves (also when its picture changes).
    void syncTicker();

protected:
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    void syncKind();
    void placeLayer();
    bool m_squareWave = false;
    std::optional<double> m_coverSide;
    std::optional<QPointF> m_pressAt; // where the left button went down, for telling taps from drags
    qint64 m_flashStart = -1;
    bool m_flashPaused = false;
    QString m_coverPath;
    bool m_coverRead = false; // m_coverPath's picture was read (it may be written after it is named)
    WarpCoverLayer *m_layer = nullptr;
    MyVideoBase *m_video = nullptr;
    MyVideoLoading *m_loading = nullptr;
    StreamzqSubscriptions_c m_subs;
};
