#pragma once
// A player over the real libmpv (ao=null) with its audio store, settings rows kept in a map (the
// rows the shell would write to the database) and recording playback hooks.

#include "core/my_store.h"
#include "core/system/app_hooks.h"
#include "playback/audio_store.h"
#include "playback/my_player_mpvlink.h"
#include "playback/playback_hooks.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include "support/memory_row_hooks.h"

using RowHooks = sonvia::test::MemoryRowHooks;

class RecordingHooks : public PlaybackHooks_c
{
public:
    std::optional<qint64> songId = 1;
    bool nextDisabled = false;
    bool restored = false;
    int nextSongCalls = 0;
    int nextAfterError = 0;
    int succ = 0;
    int fail = 0;
    QStringList toasts;

    // Answers of mediaSrcToUrl by raw string (others need no resolution).
    QMap<QString, PlaybackUrlAnswer_c> answers;

    std::optional<qint64> currentSongId() const override { return songId; }
    QCoro::Task<PlaybackUrlAnswer_c> mediaSrcToUrl(MySrc_c src) override
    {
        co_return answers.value(src.src, PlaybackUrlAnswer_c{});
    }
    void mustToNextSong(bool afterError) override
    {
        ++nextSongCalls;
        if (afterError)
            ++nextAfterError;
    }
    void songSrcAvailableShift(int s, int f) override
    {
        succ += s;
        fail += f;
    }
    bool switchNextWhenPlayFaildDisabled() const override { return nextDisabled; }
    bool restoredSongAtStart() const override { return restored; }
    void showToast(const QString &text) override { toasts << text; }
};

class PlayerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the player and the audio store the way the start-up does, with the rows given.
    void start();
    // Makes a tone file (mp3 unless the name says otherwise).
    QString makeSong(const QString &name, double seconds = 2.0);
    MySrc_c localSrc(const QString &path) const;
    bool resetTo(const QList<MySrc_c> &sources, qint64 sid = 1);
    bool waitState(SnvPlayState_e s, int ms = 8000);

    QTemporaryDir dir;
    RowHooks rowHooks;
    RecordingHooks hooks;
    std::unique_ptr<AppHooksGuard_c> rowGuard;
    std::unique_ptr<PlaybackHooksGuard_c> hookGuard;
    MyPlayerMpvlink_c *player = nullptr;
    std::unique_ptr<AudioStore> store;
};
