#pragma once
// The audio-wave overlay of the now-playing screen: a Siri-style wave (the iOS 7 or iOS 9 look)
// whose height follows the song's waveform at the play position, drawn on the kit's ticker while
// playing; nothing without the audio-wave plugin's wave type or without a waveform.

#include "core/stream.h"
#include "nowplaying/nowplaying_asks.h"
#include "playback/audio_wave_image.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

class _BuildAudioWave : public QWidget
{
    Q_OBJECT
public:
    explicit _BuildAudioWave(QWidget *parent = nullptr);
    ~_BuildAudioWave() override;

    // The current song's waveform ("audioWave"): none until drawn.
    static Streamzq_c<std::optional<SnvAudioWaveImage_c>> &wave();
    // Loads the waveform of what plays now (when the plugin shows a wave).
    static void follow();
    // The amplitude (0..1) at a fraction of the song.
    static double amplitudeAt(const SnvAudioWaveImage_c &wave, double fraction);
    // Whether the overlay draws anything now.
    bool shown() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    void sync();
    StreamzqSubscriptions_c m_subs;
    // The frame's picture and the box it was made for; at each sample: its place along the wave
    // (0..1), the attenuation (NaN outside the wave) and one curve's y.
    QImage m_picture;
    QRectF m_pictureBox;
    std::vector<double> m_position;
    std::vector<double> m_attenuation;
    std::vector<double> m_curve;
};
