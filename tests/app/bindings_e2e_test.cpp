// The real program, signed in on the maker's server stub with a WebDAV connection to a real
// server (`rclone serve webdav` on loopback) and the WebDAV plugin installed, a local playlist made
// before: the user opens the playlist, its list menu's sync sheet, adds a WebDAV folder source
// (the connection's folder picker, "music" ticked), "开始同步音源" adds the folder's songs (and its
// sub-folder's) to the playlist, and closing the sheet stores the playlist with its binding; the
// playlist's row in the list of local playlists then counts the new songs.
#include "local_playlist_home.h"
#include "rclone_dav.h"
#include "webdav_signed_in.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kBindingsList = u"云端同步"_s;

// Polls "bindings <what>" until its line matches `re`; the last line.
QString bindingsE2ePoll(UserHand &hand, const QString &what, const QRegularExpression &re, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms) {
        line = hand.ask(u"bindings "_s + what, u"bindings "_s + what.section(u' ', 0, 0));
        if (re.match(line).hasMatch())
            break;
        QThread::msleep(300);
    }
    return line;
}

// The playlist's list menu, its sync row: the sync sheet at rest.
bool bindingsE2eOpenSheet(UserHand &hand)
{
    return userClickRole(hand, u"menu"_s) && userReveal(hand, u"同步歌单音源"_s, 2) && userClick(hand, u"同步歌单音源"_s)
        && userStill(hand, u"添加音源"_s);
}

class BindingsEndToEnd : public WebdavSignedInTest
{
};

TEST_F(BindingsEndToEnd, APlaylistBoundToAWebdavFolderSyncsItsSongs)
{
    SKIP_WITHOUT_RCLONE();
    const QString davRoot = dir.path() + u"/dav"_s;
    for (const QString &f : {u"music/晨曲.mp3"_s, u"music/夜曲.flac"_s, u"music/readme.txt"_s, u"music/live/现场.mp3"_s,
                             u"other/别处.mp3"_s}) {
        QDir().mkpath(QFileInfo(davRoot + u'/' + f).path());
        QFile out(davRoot + u'/' + f);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(2048, 'x'));
    }
    RcloneDav dav(kBrowserDavUser, kBrowserDavPassword);
    ASSERT_TRUE(dav.start(davRoot)) << dav.p.readAll().toStdString();

    // The local playlist the user made before.
    appPrepareEmptyLocalPlaylist(dir.path() + u"/home"_s, {}, kBindingsList);
    startSignedIn(dav.url());
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);
    EXPECT_EQ(hand.ask(u"webdav list"_s, u"webdav-list "_s), u"webdav-list n=1 names=NAS"_s);

    // The playlist's sync sheet: no source yet; a WebDAV folder source added through the
    // connection's folder picker.
    ASSERT_TRUE(userClick(hand, u"本地歌单"_s, 20000) && userClick(hand, kBindingsList, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(bindingsE2eOpenSheet(hand)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysGone(u"WebDAV-文件夹"_s, 500)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"添加音源"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"添加歌单音源"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"WebDAV-文件夹"_s, 2) && userClick(hand, u"WebDAV-文件夹"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"『NAS』选择文件夹"_s, 20000)) << hand.texts().toStdString();
    // The tick box of the "music" folder: each folder's box lies at the same place from its name,
    // and the box found is the newest folder's.
    const auto music = userStill(hand, u"music"_s, false, 30000);
    const auto other = userStill(hand, u"other"_s);
    ASSERT_TRUE(music && other) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"selectDir"_s, true)) << hand.texts().toStdString();
    const QPoint tick = userRoleRect(hand, u"selectDir"_s).center();
    const auto far = [&tick](QPoint p) { return (tick - p).manhattanLength(); };
    ASSERT_TRUE(hand.clickAt(far(*music) <= far(*other) ? tick : *music + (tick - *other)));
    ASSERT_TRUE(userStill(hand, u"已选『1』"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"pickerConfirm"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"『1』music"_s)) << hand.texts().toStdString();

    // "开始同步音源": the folder's two songs and its sub-folder's one join the playlist.
    ASSERT_TRUE(userClick(hand, u"开始同步音源"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"•『去重』同步完成，共新增导入3首"_s, 1500, 60000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"新增3首/共3首"_s)) << hand.texts().toStdString();

    // Closing the sheet stores the playlist with its binding; the songs are stored with it.
    ASSERT_TRUE(userClick(hand, u"完成"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"开始同步音源"_s)) << hand.texts().toStdString();
    const QRegularExpression storedRe(u"^bindings songs n=3 names=(.+) listeners=1$"_s);
    const QString stored = bindingsE2ePoll(hand, u"songs "_s + kBindingsList, storedRe);
    const auto m = storedRe.match(stored);
    ASSERT_TRUE(m.hasMatch()) << stored.toStdString();
    QStringList names = m.captured(1).split(u',');
    // The bound folder's songs before its sub-folder's.
    EXPECT_EQ(names.last(), u"现场"_s);
    names.sort();
    EXPECT_EQ(names, (QStringList{u"夜曲"_s, u"晨曲"_s, u"现场"_s}));
    EXPECT_TRUE(hand.shows(u" 3 首"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(userReveal(hand, u"晨曲"_s)) << hand.texts().toStdString();

    // The sheet opened again on the same page shows the stored binding.
    ASSERT_TRUE(bindingsE2eOpenSheet(hand)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"『1』music"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"完成"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"开始同步音源"_s)) << hand.texts().toStdString();
    EXPECT_EQ(bindingsE2ePoll(hand, u"songs "_s + kBindingsList, QRegularExpression(u"listeners=1$"_s)), stored);

    // Back on the list of local playlists, the playlist's row counts the synced songs.
    ASSERT_TRUE(userBackTo(hand, u"/"_s)) << hand.ask(u"route"_s, u"route "_s).toStdString();
    ASSERT_TRUE(userStill(hand, kBindingsList)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"songNumTag"_s, true)) << hand.texts().toStdString();
    const auto count = hand.find(u"3"_s);
    EXPECT_TRUE(count && userRoleRect(hand, u"songNumTag"_s).contains(*count)) << hand.texts().toStdString();

    appQuit(app);
    EXPECT_FALSE(QString::fromUtf8(app.readAllStandardError()).contains(kBrowserDavPassword));
}

} // namespace
