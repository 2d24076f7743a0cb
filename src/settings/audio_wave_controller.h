#pragma once
// The music animation's controller: turns the play position into the values the now-playing
// screen draws (a Siri-style wave of two looks, or a swelling song image) from the current
// song's waveform (one column per 100 ms). One controller lives while the plugin is enabled
// (held()); its type and the progress-bar spectrum flag are settings rows:
//   1130026  the type's code as decimal text (row removed for None)
//   1130028  showProgressWave ("true"; row removed when false)
//
// The tick, on every position change: only while the now-playing screen is shown, the player
// plays and a waveform of at least one column is held: x = column[(ms / 100) % n] / maxPoint;
// x <= 0 feeds 0, else min(x + 0.3, 1). Feeding v (setValue):
//   IconScale   v <= 0 becomes 0.5; the scale animates to v in 100 ms
//   IOS_Siri_9  v > 0: amplitude min(0.3 + v, 1), else amplitude 0 and v = 0; speed min(v / 6, 0.16)
//   IOS_Siri_7  v < 0 counts as 0; amplitude v / 2; speed min(v / 10, 0.1)

#include "core/stream.h"
#include "kit/ticker.h"
#include "playback/audio_wave_image.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

enum class AudioWaveType_e { None, IOS_Siri_7, IOS_Siri_9, IconScale };

struct AudioWaveType_c
{
    static QList<AudioWaveType_e> values();
    // 1 IOS_Siri_7, 2 IOS_Siri_9, 3 IconScale, 4 None; any other code: None.
    static AudioWaveType_e fromCode(std::optional<qint64> code);
    static int toCode(AudioWaveType_e type);
    static QString toName(AudioWaveType_e type);
    static std::optional<QString> toDepict(AudioWaveType_e type);
};

// The values of one voice-wave look.
struct AudioSiriWave_c
{
    double amplitude = 0;
    double speed = 0.2;
    std::optional<QColor> color;
    std::optional<double> frequency;
};

class AudioWaveController : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 rowType = 1130026;
    static constexpr qint64 rowShowProgressWave = 1130028;

    explicit AudioWaveController(QObject *parent = nullptr);
    ~AudioWaveController() override;

    AudioWaveType_e type = AudioWaveType_e::None;
    std::optional<AudioSiriWave_c> ios9Controller;
    std::optional<AudioSiriWave_c> ios7Controller;
    std::unique_ptr<MyAnimValue_c> scaleController;
    bool showProgressWave = false;

    bool hasPositionWorker() const { return m_positionWorker.has_value(); }

    // Reads rows 1130026 and 1130028 into type and showProgressWave.
    QCoro::Task<void> initDatabase();
    // Replaces the type's controllers, subscribes to the position (every type but None) and, with
    // doSave, writes row 1130026.
    void init(AudioWaveType_e type, bool doSave);
    void disposeController();
    void setValue(double v);
    void setShowProgressWave();
    // One tick for the position `ms` with `wave` (see the header comment); `shown` and `playing`
    // are the now-playing screen's and the player's state.
    void tick(qint64 ms, const std::optional<SnvAudioWaveImage_c> &wave, bool shown, bool playing);
    // The scale animation's value now (none without it).
    std::optional<double> scaleValue() const;

    // The plugin's controller while it is enabled (null otherwise), and the plugin's switch: on
    // drops any earlier controller, makes a new one, reads its rows and runs init with the stored
    // type without storing it; off drops it.
    static AudioWaveController *held();
    static QCoro::Task<void> setEnabled(bool on);
    // Announces a change of the held controller (its type, its flag, its presence).
    static Streamzq_c<int> &changed();

private:
    void onPosition(qint64 ms);
    std::optional<StreamzqSubscription_c> m_positionWorker;
    StreamzqSubscriptions_c m_stateWorker;
};
