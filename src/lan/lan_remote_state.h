#pragma once
// The mirrored player of a peer under remote control: every value the peer pushes over its event
// socket (commands 11 to 23), the update ids the views rebuild on, and the arithmetic of the
// remote-control page (seek fractions, the progress value, the lyric line tap, the menu's rows).

#include "lan/my_available_lan_client.h"
#include "lan/snv_event_socket.h"

#include "core/media_src/my_src.h"
#include "core/stream.h"
#include "data/lyric_entity.h"
#include "data/song_entity.h"
#include "kit/rx_controller.h"
#include "kit/rx_obj.h"
#include "lyrics/lyric_src_entity.h"
#include "playback/play_enums.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class _LanServerController : public MyRxControllerAdapt<_LanServerController>
{
public:
    static inline const QString idIsConnect = QStringLiteral("isConnect");
    static inline const QString idSong = QStringLiteral("remoteData_song");
    static inline const QString idLyric = QStringLiteral("remoteData_lyric");
    static inline const QString idLyricSelectIndex = QStringLiteral("remoteData_lyricSelectIndex");
    static inline const QString idLyricSrc = QStringLiteral("remoteData_lyricSrc");
    static inline const QString idNight = QStringLiteral("isNightTheme");
    static inline const QString idAppVolume = QStringLiteral("appVolume");
    static inline const QString idSystemVolume = QStringLiteral("systemVolume");
    static inline const QString idSpeed = QStringLiteral("speed");

    _LanServerController();

    Streamzq_c<bool> isConnect{true};
    MyRxObj_c<bool> isLoading{true};
    MyRxObj_c<SnvPlayState_e> playerState{SnvPlayState_e::Stop};
    Streamzq_c<SongEntity_c> currentSong;
    MyRxObj_c<qint64> duration{0}; // milliseconds
    // The play position in milliseconds (a stream: the word lyric and the lyric chooser follow it).
    Streamzq_c<qint64> current{0};
    Streamzq_c<std::shared_ptr<const LyricEntity_c>> lyric;
    bool lyricHasTranslate = false;
    Streamzq_c<int> lyricSelectIndex{-1};
    Streamzq_c<std::optional<MySrc_c>> lyricSrc;
    Streamzq_c<bool> isNightTheme{false};
    Streamzq_c<double> appVolume{1.0};
    Streamzq_c<double> systemVolume{1.0};
    Streamzq_c<double> speed{1.0};
    bool isDisposed = false;

    // The parsed lyric carried inside `lyric` (none without a lyric).
    std::shared_ptr<const LyricSrcEntity_c> parsedLyric() const { return m_parsed; }
    int lyricLineCount() const { return m_parsed ? int(m_parsed->lrc.size()) : 0; }
    // The offset in seconds of the mirrored lyric source (0 without one).
    double lyricOffset() const;

    // Hooks of the page: the peer's list arrived (command 16), the current line was set by an
    // integer (command 18), the current song changed (command 12).
    std::function<void(const QList<SongEntity_c> &)> onSongList;
    std::function<void()> onLyricIndex;
    std::function<void()> onSongChanged;

    // Applies one message; a message without data, an unknown command or unreadable data changes
    // nothing.
    void onMessage(const SnvEventSocketMsg_c &msg);

    void dispose() { isDisposed = true; }

private:
    void handle(int cmd, const QString &data);
    std::shared_ptr<const LyricSrcEntity_c> m_parsed;
    StreamzqSubscriptions_c m_subs;
};

// The arithmetic of the page, free of widgets.
class LanRemoteMath_c
{
public:
    // The fraction of a seek by a signed step: whole ms of (current + step) over whole ms of the
    // duration; not clamped. None while the duration is zero.
    static std::optional<double> seekStepFraction(qint64 currentMs, qint64 durationMs, double stepSeconds, bool forward);
    // The bar's value: the drag preview when >= 0; under one whole second of duration 0 while
    // loading, else 0.5; else whole seconds of current over whole seconds of duration.
    static double progressValue(double viewValue, qint64 currentMs, qint64 durationMs, bool isLoading);
    // The fraction a tap on a lyric line seeks to (an untimed line takes the nearest earlier timed
    // line), clamped to 0..1; none while the duration has no whole second.
    static std::optional<double> lineTapFraction(const QList<LyricSrcItemEntity_c> &lines, int index, double offsetSeconds,
                                                 qint64 durationMs);
    // The line lyricScrollToNow scrolls to.
    static int scrollLine(int selectIndex, int lineCount);
    // Command 101 (pause) while the peer plays, else 100.
    static int playPauseCommand(SnvPlayState_e state) { return state == SnvPlayState_e::Play ? 101 : 100; }
};

// The rows of the "更多" menu for a peer at a moment.
class LanRemoteMenuRows_c
{
public:
    struct Row_c
    {
        QString title;
        QString svgName;
        std::optional<int> minVersion;
    };
    static const QList<Row_c> &all();
    // The rows present for the peer now (a row with a version limit needs the peer available with
    // that limit).
    static QStringList titlesFor(const MyAvailableLanClient_c &peer, std::optional<qint64> nowMs = std::nullopt);
    // The info text of "对方信息".
    static QString peerInfo(const MyAvailableLanClient_c &peer, std::optional<quint16> eventLocalPort);
};
