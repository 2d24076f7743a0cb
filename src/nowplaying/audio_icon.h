#pragma once
// AudioIcon: the current song's cover in page headers and footers, the side bar, the main tabs
// and the clock screen. Its layers, bottom to top: the playing wave (a ripple around a round
// cover, a turning outline around a square one), a disc of the image background (round covers),
// the cover picture (turning with the shared rotation when round) with its frame, and the
// loading veil. The statics are what every cover view shares: the icon file, the settings of
// the turn and the waves, the animations started by the player's state, the one-time cover
// extraction and the debounced loading flag.
//
//   AudioIcon::Params p;
//   p.size = 160;
//   p.circle = false;
//   p.borderRadius = 30;
//   auto *cover = new AudioIcon(p);

#include "core/stream.h"
#include "kit/ticker.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CoverWaveLayer;
class MyVideoLoading;
class SnvAudioIcon;
class QTimer;

class AudioIcon : public QWidget
{
    Q_OBJECT
public:
    // Given the wave layer (none when the waves are off), the cover layer and the loading layer
    // (none without the loading flag): the layers to stack, bottom first.
    using LayerBuilder = std::function<QList<QWidget *>(QWidget *wave, QWidget *cover, QWidget *loading)>;
    struct Params
    {
        double size = 160; // design units
        std::optional<QColor> borderColor; // none: the theme's accent colour
        bool border = false;
        bool circle = true;
        bool open = false; // a tap or long press opens the now-playing screen
        bool loading = false;
        bool squareWave = false; // a square cover shows the outline when the waves are on
        double borderRadius = 0; // design units, square covers
        LayerBuilder layerBuilder;
    };
    explicit AudioIcon(Params params, QWidget *parent = nullptr);
    ~AudioIcon() override;

    const Params &params() const { return m_p; }
    // A new side in design units (a holder that sizes in whole pixels sets it).
    void setSide(double units);
    // The picture view of the current icon (rebuilt for every new icon).
    SnvAudioIcon *image() const;
    QWidget *coverLayer() const;
    CoverWaveLayer *waveLayer() const;
    MyVideoLoading *loadingLayer() const { return m_loading; }
    // The cover turns now (round, the rotate setting on, the turn running or settling).
    bool turning() const;
    // The file shown now ("" for the placeholder).
    QString shownPath() const;
    // Forgets a press in progress (a drag took it over): no tap, no long press.
    void cancelPress();

    // The file of the audio store's icon ("" when none or not a local picture).
    static QString iconPath();
    static bool isSquare();
    // Round covers turn (setting on and the animation level allows it).
    static bool rotates();
    // The cover waves show (setting on and the animation level allows it).
    static bool waves();
    // Starts or settles the shared cover animations from the player's state.
    static void ctrlAnimation();
    // Extracts or finds the current song's cover, once per song.
    static void tryLoadIcon();
    // A new current song: the extraction may run again.
    static void resetTried();
    static bool tried();
    // The player's loading flag through a 700 ms debounce both ways.
    static Streamzq_c<bool> &isLoading();
    static void followPlayer();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void moveEvent(QMoveEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    bool event(QEvent *e) override;

private:
    void applySize();
    void placeLayers();
    void placeHalo();
    void openScreen();

    Params m_p;
    QWidget *m_cover = nullptr;
    QPointer<CoverWaveLayer> m_wave;
    MyVideoLoading *m_loading = nullptr;
    QList<QWidget *> m_built; // the layer builder's stack
    QTimer *m_longPress = nullptr;
    bool m_pressed = false;
    QImage m_disc; // the round background as last drawn, and what for
    QString m_discKey;
};
