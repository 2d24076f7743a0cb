// The real program signed in to the maker's server stub uploads a local song into its music cloud,
// by mouse and keys: the library scanned from a folder, the music-cloud list's menu, its upload
// row, the song picked in the local song picker; the queue the module installed hashes the file,
// creates its side-car lyric, sends it, saves the folder and the list shows the new song.
#include "account_steps.h"
#include "music_cloud_steps.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "core/utilzq.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_cloud_pages.h"
#include "support/maker_stub_lyrics.h"
#include "support/media_files.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

QByteArray cloudUpE2eBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MusicCloudUploadEndToEnd : public UserAppTest
{
};

} // namespace

TEST_F(MusicCloudUploadEndToEnd, ALocalSongGoesIntoTheCloudWithItsLyric)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QByteArray held = cloudUpE2eBytes(makeMedia(dir.path() + u"/media"_s, {.fileName = u"a.mp3"_s, .seconds = 2, .frequency = 440}));
    // Large enough for the library scan to take it.
    const QString local = makeMedia(dir.path() + u"/local"_s,
                                    scannableSong(u"gamma.mp3"_s, {{u"title"_s, u"Gamma"_s}, {u"artist"_s, u"Gus"_s}}, 520));
    ASSERT_FALSE(held.isEmpty());
    ASSERT_FALSE(local.isEmpty());
    QFile lrc(dir.path() + u"/local/gamma.lrc"_s);
    ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
    lrc.write("[00:00.50]gamma line\n");
    lrc.close();
    const QByteArray bytes = cloudUpE2eBytes(local);

    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kAccountPassword});
    MakerCloudState cloud;
    cloud.root = QJsonObject{{u"id"_s, 3}, {u"uid"_s, 12}, {u"name"_s, u"root"_s}, {u"size"_s, 0}, {u"files"_s, u""_s}};
    installCloudRoutes(maker.http(), cloud);
    MakerLyricsState lyrics;
    installLyricRoutes(maker.http(), lyrics);
    cloudStubSetSongs(cloud, {{held, u"Alpha"_s, u"Ada"_s, u"a.mp3"_s}});
    musicCloudHome(dir.path() + u"/home"_s, maker.prefix());

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_TESTING=1"_s})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userSignIn(hand, u"ada"_s, kAccountPassword)) << hand.texts().toStdString();
    ASSERT_TRUE(userScanLibrary(hand, dir.path() + u"/local"_s, u"Gamma"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userBackTo(hand, u"/"_s)) << hand.ask(u"route"_s, u"route "_s).toStdString();

    ASSERT_TRUE(userOpenMusicCloud(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.staysShown(u"Alpha"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"上传歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"Gamma"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"pickerConfirm"_s)) << hand.texts().toStdString();

    const QString id = MyGlobalUtil_c::md5(bytes) + u'_' + MyGlobalUtil_c::sha1(bytes);
    QElapsedTimer t;
    t.start();
    QJsonArray saved;
    while (t.elapsed() < 90000 && (saved = cloudStubLastSavedFiles(cloud)).size() < 2)
        QThread::msleep(200);
    {
        QMutexLocker l(&cloud.mutex);
        EXPECT_EQ(cloud.files.value(id), bytes);
    }
    const auto created = lyrics.createdNow();
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].query.value(u"name"_s), u"Gamma"_s);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].toObject().value(u"fileNameId"_s).toString(), id);
    EXPECT_EQ(saved[0].toObject().value(u"lrcid"_s).toInteger(), created[0].lrcid);
    // The upload's task sheet says it is done; closed, it leaves the list with the new song before
    // the one it held.
    EXPECT_TRUE(hand.staysShown(u"已全部完成上传"_s, 1500, 30000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"closeSheet"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"歌曲上传任务"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"Gamma"_s)) << hand.texts().toStdString();
    const auto gamma = hand.find(u"Gamma"_s);
    const auto alpha = hand.find(u"Alpha"_s);
    ASSERT_TRUE(gamma && alpha) << hand.texts().toStdString();
    // Before it in reading order (a wide window lays the rows out in columns).
    EXPECT_TRUE(gamma->y() < alpha->y() || (gamma->y() == alpha->y() && gamma->x() < alpha->x()))
        << gamma->x() << ',' << gamma->y() << " vs " << alpha->x() << ',' << alpha->y();
}
