#include "playback_fixture.h"

#include "data/src_infos.h"
#include "support/media_files.h"

#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

void PlayerFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    rowGuard = std::make_unique<AppHooksGuard_c>(&rowHooks);
    hookGuard = std::make_unique<PlaybackHooksGuard_c>(&hooks);
    MyStore::installRowBatchLoader([this](const MyStoreRowBatch &batch) -> QCoro::Task<> {
        for (const auto &[key, entry] : batch) {
            std::optional<MyStoreRow_c> row;
            if (rowHooks.rows.contains(int(key)))
                row = MyStoreRow_c{key, rowHooks.rows.value(int(key))};
            if (!row && entry.skipEmpty)
                continue;
            co_await entry.handle(row ? &*row : nullptr);
        }
    });
}

void PlayerFixture::TearDown()
{
    store.reset();
    MyMediaPlayer_c::setInstance(nullptr);
    delete player;
    player = nullptr;
    MyStore::installRowBatchLoader({});
    hookGuard.reset();
    rowGuard.reset();
}

void PlayerFixture::start()
{
    player = QCoro::waitFor(AudioStore::initAudioUseLib({{u"ao"_s, u"null"_s}}));
    ASSERT_NE(player, nullptr);
    store = std::make_unique<AudioStore>();
    store->onInit();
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
    hooks.songId = sid;
    return QCoro::waitFor(player->resetSource(sid, sources, QString(), QString(), std::nullopt, u"song"_s, {},
                                              MyAudioQuality_e::Upper));
}

bool PlayerFixture::waitState(SnvPlayState_e s, int ms)
{
    return QTest::qWaitFor([&] { return player->state.value() == s; }, ms);
}
