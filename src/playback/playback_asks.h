#pragma once
// What the player and the audio store ask of the modules above them (see core/provider.h). Each
// names the module that answers; until it lands the default here answers.

#include "core/media_src/my_src.h"
#include "core/provider.h"

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// The answer of the playlist store's mediaSrcToUrl: failure, success without a value (the source
// needs no resolution), or success with resolved audio and video lists.
struct PlaybackUrlAnswer_c
{
    bool success = true;
    bool hasValue = false;
    qint64 deadline = 0;
    QList<MySrc_c> audioList;
    QList<MySrc_c> videoList;
};

// Video by the file extension.
inline bool snvDefaultIsFileVideo(const QString &fileName)
{
    static const QStringList videoExt{QStringLiteral("mp4"), QStringLiteral("mkv"), QStringLiteral("webm"),
                                      QStringLiteral("avi"), QStringLiteral("mov"), QStringLiteral("flv"),
                                      QStringLiteral("wmv"), QStringLiteral("m4v"), QStringLiteral("ts"),
                                      QStringLiteral("3gp"), QStringLiteral("mpg"), QStringLiteral("mpeg")};
    return videoExt.contains(QFileInfo(fileName).suffix().toLower());
}

// The screen mask's button of the system media controls: whether the mask is on, and opening or
// closing the mask's overlay user.
struct PlaybackScreenMaskButton_c
{
    std::function<bool()> isEnabled;
    std::function<void()> show;
    std::function<void()> close;
};

struct PlaybackAsks
{
    // The current song's id (nothing when there is none).
    static inline SnvProvider_c<std::optional<qint64>()> currentSongId{
        "currentSongId", "library", [] { return std::optional<qint64>(); }};
    // The playlist store's mediaSrcToUrl.
    static inline SnvProvider_c<QCoro::Task<PlaybackUrlAnswer_c>(MySrc_c)> mediaSrcToUrl{
        "mediaSrcToUrl", "library", [](MySrc_c) -> QCoro::Task<PlaybackUrlAnswer_c> { co_return PlaybackUrlAnswer_c{}; }};
    // The playlist store's switchNextWhenPlayFaild is Disable.
    static inline SnvProvider_c<bool()> switchNextWhenPlayFaildDisabled{
        "switchNextWhenPlayFaildDisabled", "library", [] { return false; }};
    // The program did not start from a song request and restored the previous run's song.
    static inline SnvProvider_c<bool()> restoredSongAtStart{"restoredSongAtStart", "library",
                                                            [] { return false; }};
    // A file name names a video (by its extension).
    static inline SnvProvider_c<bool(const QString &)> isFileVideo{"isFileVideo", "library",
                                                                  &snvDefaultIsFileVideo};
    // The quality word ("upper", "sq", ...) new audio cache files are named for (the playlist
    // store's useAudioQuality).
    static inline SnvProvider_c<QString()> preferredAudioQuality{
        "preferredAudioQuality", "library", [] { return QStringLiteral("upper"); }};
    // The media coder's cover queue read a cover (the playlist store tells its watchers of
    // "MediaCoderCurrentLoadIconLine").
    static inline SnvProvider_c<void()> coverQueueStep{"coverQueueStep", "library", [] {}};
    // A LAN peer's address of the source, within 3 s.
    static inline SnvProvider_c<QCoro::Task<std::optional<QString>>(MySrc_c)> lanParseSrc{
        "lanParseSrc", "lan", [](MySrc_c) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }};
    // The media controls take the screen mask's button (none removes it) and publish the playback
    // state again; the screen mask offers it while its notify button is on.
    static inline SnvProvider_c<void(std::optional<PlaybackScreenMaskButton_c>)> setScreenMaskButton{
        "setScreenMaskButton", "librarypages", [](std::optional<PlaybackScreenMaskButton_c>) {}};
};
