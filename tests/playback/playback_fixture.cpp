/*
 * Ties a real player and audio store to answers, event counters and setting rows that the test
 * owns. SetUp installs the row hooks and loader, and start builds the player on top of them, so
 * start must come before resetTo and waitState. TearDown undoes this in reverse order.
 */
#include "playback_fixture.h"

#include "data/src_infos.h"
#include "playback/playback_events.h"
#include "support/media_files.h"

#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

// The callbacks read the fields through this at each call, so a test may change an answer at any
// time. A source not listed in answers gets a default-constructed one.
RecordingHooks::RecordingHooks(QStringList &toasts)
    : toasts(toasts),
      m_songId(PlaybackAsks::currentSongId, [this] { return songId; }),
      m_urls(PlaybackAsks::mediaSrcToUrl,
             [this](MySrc_c src) -> QCoro::Task<PlaybackUrlAnswer_c> { co_return answers.value(src.src, PlaybackUrlAnswer_c{}); }),
      m_nextDisabled(PlaybackAsks::switchNextWhenPlayFaildDisabled, [this] { return nextDisabled; }),
      m_restored(PlaybackAsks::restoredSongAtStart, [this] { return restored; })
{
    m_subs << SnvPlaybackEvents_c::mustToNextSong().watch(
        [this](const bool &afterError) {
            ++nextSongCalls;
            if (afterError)
                ++nextAfterError;
        },
        false);
    m_subs << SnvPlaybackEvents_c::srcAvailableShift().watch(
        [this](const PlaybackSrcShift_c &shift) {
            succ += shift.succNum;
            fail += shift.faildNum;
        },
        false);
    m_subs << SnvPlaybackEvents_c::played().watch([this](const std::monostate &) { ++played; }, false);
}

void PlayerFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    rowGuard = std::make_unique<AppHooksGuard_c>(&rowHooks);
    MyStore::installRowBatchLoader([this](const MyStoreRowBatch &batch) -> QCoro::Task<> {
        for (const auto &[key, entry] : batch) {
            std::optional<MyStoreRow_c> row;
            if (rowHooks.rows.contains(int(key)))
                row = MyStoreRow_c{key, rowHooks.rows.value(int(key))};
            // A missing row is either skipped or handed on as nullptr, as the entry wishes.
            if (!row && entry.skipEmpty)
                continue;
            // The row is a local whose address is passed on, so the handler is awaited before it
            // goes away.
            co_await entry.handle(row ? &*row : nullptr);
        }
    });
}

void PlayerFixture::TearDown()
{
    // MyStore was given a raw pointer, so it must let go before the store is destroyed.
    if (store)
        MyStore::forget<AudioStore>();
    store.reset();
    MyMediaPlayer_c::setInstance(nullptr);
    delete player;
    player = nullptr;
    MyStore::installRowBatchLoader({});
    rowGuard.reset();
}

void PlayerFixture::start()
{
    player = QCoro::waitFor(AudioStore::initAudioUseLib({{u"ao"_s, u"null"_s}}));
    ASSERT_NE(player, nullptr);
    store = std::make_unique<AudioStore>();
    MyStore::put(store.get());
    QCoro::waitFor(store->initDo());
}

QString PlayerFixture::makeSong(const QString &name, double seconds)
{
    return sonvia::test::makeMedia(dir.path(), sonvia::test::MediaSpec{name, seconds});
}

MySrc_c PlayerFixture::localSrc(const QString &path) const
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    info->fileName = QFileInfo(path).fileName();
    return MySrc_c(path, info);
}

bool PlayerFixture::resetTo(const QList<MySrc_c> &sources, qint64 sid)
{
    // Set first, so the player already finds this id when it asks for the current song.
    hooks.songId = sid;
    return QCoro::waitFor(player->resetSource(sid, sources, QString(), QString(), std::nullopt, u"song"_s, {},
                                              MyAudioQuality_e::Upper));
}

bool PlayerFixture::waitState(SnvPlayState_e s, int ms)
{
    return QTest::qWaitFor([&] { return player->state.value() == s; }, ms);
}
