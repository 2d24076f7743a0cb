#pragma once
// A player over the real libmpv (ao=null) with its audio store, settings rows kept in a map (the
// rows the shell would write to the database), the playback questions answered by a recorder and
// the playback events it hears.

#include "core/my_store.h"
#include "core/provider.h"
#include "core/system/app_hooks.h"
#include "playback/audio_store.h"
#include "playback/my_player_mpvlink.h"
#include "playback/playback_asks.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include "support/memory_row_hooks.h"

using RowHooks = sonvia::test::MemoryRowHooks;

// Answers the playback questions and counts what the player and the audio store publish, for
// its lifetime.
class RecordingHooks
{
public:
    // `toasts`: where the raised toasts are kept (the row hooks record them).
    explicit RecordingHooks(QStringList &toasts);

    std::optional<qint64> songId = 1;
    bool nextDisabled = false;
    bool restored = false;
    int nextSongCalls = 0;
    int nextAfterError = 0;
    int succ = 0;
    int fail = 0;
    int played = 0;
    QStringList &toasts;

    // Answers of mediaSrcToUrl by raw string (others need no resolution).
    QMap<QString, PlaybackUrlAnswer_c> answers;

private:
    SnvProviderGuard_c<std::optional<qint64>()> m_songId;
    SnvProviderGuard_c<QCoro::Task<PlaybackUrlAnswer_c>(MySrc_c)> m_urls;
    SnvProviderGuard_c<bool()> m_nextDisabled;
    SnvProviderGuard_c<bool()> m_restored;
    StreamzqSubscriptions_c m_subs;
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
    RecordingHooks hooks{rowHooks.toasts};
    std::unique_ptr<AppHooksGuard_c> rowGuard;
    MyPlayerMpvlink_c *player = nullptr;
    std::unique_ptr<AudioStore> store;
};
