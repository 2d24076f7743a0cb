#pragma once
// A lyric store over a real database in a private temp folder, registered in the store registry,
// with recorded toasts, settings rows in that database, a loopback stand-in for the maker's lyric
// calls, a signed-in user on demand, the overlay link recorded, and optionally the real player
// over libmpv (ao=null, vo=null).

#include "account/user_store.h"
#include "core/net/snv_net_client.h"
#include "core/system/app_hooks.h"
#include "data/db_managers.h"
#include "data/snv_parse.h"
#include "data/src_infos.h"
#include "lyricstore/lyric_store.h"
#include "overlay/barrage_out.h"
#include "playback/my_media_player.h"
#include "playback/my_player_mpvlink.h"
#include "support/db_fixture.h"
#include "support/media_files.h"
#include "support/run_task.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using sonvia::test::runTask;

class LyricStoreHooks : public AppHooks_c
{
public:
    QStringList toasts;
    void showEasyToast(const QString &text) override { toasts << text; }
    QCoro::Task<std::optional<QString>> readSettingRow(int key) override
    {
        // With the database closed, a read gives no value and a write is dropped, so neither
        // touches the table object.
        if (!SnvDataBase::isOpen())
            co_return std::nullopt;
        const auto row = co_await SnvDataBase::singletion->get(key);
        co_return SnvParse_c::valueOf(row ? &*row : nullptr);
    }
    QCoro::Task<void> writeSettingRow(int key, std::optional<QString> value) override
    {
        if (!SnvDataBase::isOpen())
            co_return;
        // A missing value still writes a row, with v left as it was default-constructed.
        SnvSingleValue v;
        if (value)
            v = SnvSingleValue(*value);
        co_await SnvDataBase::setSingle(std::move(v), key);
    }
};

class LyricStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.emplace(sonvia::test::TempDatabaseOptions{true});
        // Installed before the store is built, so anything the store asks of the hooks while
        // starting already reaches this object.
        AppHooks_c::install(&hooks);
        store = std::make_unique<LyricStore>();
        MyStore::put(store.get());
        net = std::make_unique<SnvNetClient_c>(QStringLiteral("zh_Hans"), QString(), QStringLiteral("127.0.0.1"),
                                               QString(), QStringLiteral("http://127.0.0.1:%1").arg(server.port()),
                                               QString());
        // The fixture keeps ownership through net, so TearDown clears this pointer while the store
        // still exists.
        store->serverClient = net.get();
        SnvBarrageOut::setSink([this](const BarrageMsg_c &m) { sent << m; });
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it is removed first and nothing that follows can
        // append to sent.
        SnvBarrageOut::setSink({});
        if (store) {
            store->serverClient = nullptr;
            // The registry entry goes before the object does; the other order would leave the
            // registry pointing at a destroyed store.
            MyStore::forget<LyricStore>();
            store.reset();
        }
        if (user) {
            MyStore::forget<UserStore>();
            user.reset();
        }
        stopPlayer();
        // This map is static and outlives the store, so lyrics left in it would be visible to the
        // next test.
        LyricStore::songLrcMap().clear();
        AppHooks_c::install(nullptr);
        if (db)
            db->settle();
        db.reset();
    }

    void signIn()
    {
        user.reset(UserStore::buildInstance());
        // Registered before the login notification, so a listener that looks up the user store
        // finds it.
        MyStore::put(user.get());
        user->isLogin.notify(true);
    }

    void startPlayer()
    {
        auto *p = new MyPlayerMpvlink_c(false, {{QStringLiteral("ao"), QStringLiteral("null")},
                                                {QStringLiteral("vo"), QStringLiteral("null")}});
        // Initialised before it becomes the global instance, so code using the instance does not
        // meet a half-started player.
        p->initPlayer();
        player = p;
        MyMediaPlayer_c::setInstance(player);
    }
    void stopPlayer()
    {
        // Does nothing without a player, so a test may stop it early and TearDown can call this
        // again.
        if (!player)
            return;
        MyMediaPlayer_c::setInstance(nullptr);
        delete player;
        player = nullptr;
    }

    static MySrc_c localSrc(const QString &path)
    {
        return MySrc_c(path, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local));
    }
    static MySrc_c binding(const QString &raw, MySrcType_e type)
    {
        return MySrc_c(raw, std::make_shared<SongAppendLyricInfo_c>(type));
    }
    static SongEntity_c songOf(const MySrc_c &src, qint64 sid = 1)
    {
        return SongEntity_c(QStringLiteral("song"), QStringLiteral("artist"), {src}, sid);
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(tmp.path()).filePath(name);
        // Creates the parent folders first, so a name such as "a/b.lrc" works. The file is flushed
        // and closed when f goes out of scope.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray gbk(const QString &text)
    {
        QStringEncoder enc("GBK");
        // A Qt build without a GBK codec gives an invalid encoder; the result is then UTF-8 bytes,
        // not GBK.
        return enc.isValid() ? QByteArray(enc.encode(text)) : text.toUtf8();
    }
    static QJsonObject answer(int code, const QJsonValue &data = QJsonValue())
    {
        // answer(0) gives {"code":0,"data":null,"tip":""}.
        return QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("data"), data}, {QStringLiteral("tip"), QString()}};
    }
    static sonvia::test::StubResponse json(const QJsonObject &o)
    {
        return sonvia::test::StubResponse::json(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    int cacheRows() { return int(SnvDataBase::lyricCache->findAllSync().size()); }
    std::optional<QString> row(qint64 key)
    {
        auto r = SnvDataBase::singletion->getSync(key);
        // A missing row and a row holding no value both come back as nullopt.
        if (!r)
            return std::nullopt;
        return r->info.data;
    }
    QList<BarrageMsg_c> sentOf(qint64 cmd) const
    {
        QList<BarrageMsg_c> out;
        for (const BarrageMsg_c &m : sent)
            if (m.cmd == cmd)
                out << m;
        return out;
    }

    // Members are destroyed in reverse order, so the folder outlives the database and the server
    // outlives the client.
    sonvia::test::TempDataDir tmp;
    std::optional<sonvia::test::TempDatabase> db;
    LyricStoreHooks hooks;
    sonvia::test::StubHttpServer server;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<LyricStore> store;
    std::unique_ptr<UserStore> user;
    MyMediaPlayer_c *player = nullptr;
    QList<BarrageMsg_c> sent;
};
