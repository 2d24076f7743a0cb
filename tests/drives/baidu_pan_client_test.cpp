// The Baidu Netdisk client over the real user store and the loopback Netdisk stub: folder pages
// and their next start, item reading into songs, search (text cut, errno messages, failures),
// download links, token renewal, the bound-account check, the binding address, the account
// information with its retry, deletes, the error-number table, and the source row's resolution.
#include "baidu_pan_fixture.h"

#include "core/net/platformzq.h"
#include "data/src_infos.h"
#include "data/src_type_table.h"
#include "drives/baidupan/baidu_pan_src_row.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Adds short access to the shared plugin and a builder for sort settings to the common Netdisk
// fixture. The plugin is reached through a static accessor and can hold an access value between
// calls, so what a test sees depends on whether it called signIn(), bind() or signInBound()
// before.
class BaiduPanClient : public BaiduPanTest
{
protected:
    BaiduPanPlugin_c &plugin() { return BaiduPanPlugin_c::to(); }
    static MyListSortConfig_c sortBy(SnvLocalFileSortType_e type, MySortOrder_e order = MySortOrder_e::Asc)
    {
        MyListSortConfig_c s;
        s.type = type;
        s.order = order;
        return s;
    }
};

} // namespace

TEST_F(BaiduPanClient, PagesAFolderAndTellsTheNextStart)
{
    signInBound();
    // 199 songs make the second page one short of full: 100 and then 99. That short page is what
    // must end the listing.
    addSongs(199);
    auto first = runTask(plugin().getFileList(100, u"/music"_s, MyListSortConfig_c{}, 0));
    ASSERT_TRUE(first.first);
    EXPECT_EQ(first.first->size(), 100);
    // The second value is the start of the next page, here 0 + 100. At the end it is -1, so a
    // caller can pass it on until it turns negative.
    EXPECT_EQ(first.second, 100);
    auto second = runTask(plugin().getFileList(100, u"/music"_s, MyListSortConfig_c{}, 100));
    ASSERT_TRUE(second.first);
    EXPECT_EQ(second.first->size(), 99);
    EXPECT_EQ(second.second, -1);

    const QMap<QString, QString> q = baidu.calls(u"list"_s).first();
    EXPECT_EQ(q.value(u"dir"_s), u"/music"_s);
    EXPECT_EQ(q.value(u"start"_s), u"0"_s);
    EXPECT_EQ(q.value(u"limit"_s), u"100"_s);
    EXPECT_EQ(q.value(u"order"_s), u"name"_s);
    // Ascending order is told by leaving the key out, not by sending 0.
    EXPECT_FALSE(q.contains(u"desc"_s));
    EXPECT_EQ(q.value(u"web"_s), u"1"_s);
    EXPECT_EQ(q.value(u"access_token"_s), u"baidu-at-old"_s);

    // A failing call gives nothing, without a message.
    baidu.failNext(u"list"_s, -6);
    auto failed = runTask(plugin().getFileList(100, u"/music"_s, MyListSortConfig_c{}, 0));
    EXPECT_FALSE(failed.first);
    // After a failure even the next start is empty, which keeps it apart from the -1 of a listing
    // that came to its end.
    EXPECT_FALSE(failed.second);
    // Here the error number is 0 and only the HTTP status fails, so the status has to be looked at
    // as well.
    baidu.failNext(u"list"_s, 0, 500);
    EXPECT_FALSE(runTask(plugin().getFileList(100, u"/music"_s, MyListSortConfig_c{}, 0)).first);
    EXPECT_TRUE(hooks.toasts.isEmpty()) << hooks.toasts.join(u'|').toStdString();
}

TEST_F(BaiduPanClient, SortsByNameTimeOrSize)
{
    struct Case
    {
        SnvLocalFileSortType_e type;
        MySortOrder_e order;
        QString wire;
        bool desc;
    };
    // The three time kinds share one wire name, and Name and FileName share another. Artist has no
    // counterpart on the drive and falls back to name.
    const QList<Case> cases{{SnvLocalFileSortType_e::Name, MySortOrder_e::Asc, u"name"_s, false},
                            {SnvLocalFileSortType_e::FileName, MySortOrder_e::Desc, u"name"_s, true},
                            {SnvLocalFileSortType_e::Size, MySortOrder_e::Asc, u"size"_s, false},
                            {SnvLocalFileSortType_e::CreatedTime, MySortOrder_e::Asc, u"time"_s, false},
                            {SnvLocalFileSortType_e::ChangedTime, MySortOrder_e::Desc, u"time"_s, true},
                            {SnvLocalFileSortType_e::AppendTime, MySortOrder_e::Asc, u"time"_s, false},
                            {SnvLocalFileSortType_e::Artist, MySortOrder_e::Asc, u"name"_s, false}};
    for (const Case &c : cases) {
        const auto [order, desc] = BaiduPanPlugin_c::sortOrder(sortBy(c.type, c.order));
        EXPECT_EQ(order, c.wire) << int(c.type);
        EXPECT_EQ(desc, c.desc) << int(c.type);
    }
    signInBound();
    addSongs(2);
    // The same mapping seen in a real request: descending order is sent as desc=1.
    runTask(plugin().getFileList(100, u"/music"_s, sortBy(SnvLocalFileSortType_e::Size, MySortOrder_e::Desc), 0));
    EXPECT_EQ(baidu.calls(u"list"_s).last().value(u"order"_s), u"size"_s);
    EXPECT_EQ(baidu.calls(u"list"_s).last().value(u"desc"_s), u"1"_s);
}

TEST_F(BaiduPanClient, ItemsBecomeNodesAndMediaFilesBecomeSongs)
{
    struct Case
    {
        QString path;
        int category;
        bool folder;
        bool song;
    };
    // A file becomes a song by its category or by its name, either is enough: a.mp3 passes in
    // category 3, c.bin passes through category 2, and e.txt has neither. The folder flag beats
    // both, as f.mp3 shows.
    const QList<Case> cases{{u"/m/a.mp3"_s, 3, false, true},   // image category, media name
                            {u"/m/b.jpg"_s, 3, false, false},
                            {u"/m/c.bin"_s, 2, false, true},   // audio category, any name
                            {u"/m/d.dat"_s, 1, false, true},   // video category
                            {u"/m/e.txt"_s, 4, false, false},
                            {u"/m/f.mp3"_s, 6, true, false}};  // a folder never
    for (const Case &c : cases) {
        // mid(3) cuts the leading "/m/", so /m/a.mp3 gives the file name a.mp3.
        const QJsonObject item{{u"fs_id"_s, 912345678901234LL}, {u"path"_s, c.path},
                               {u"server_filename"_s, c.path.mid(3)}, {u"isdir"_s, c.folder ? 1 : 0},
                               {u"category"_s, c.category}, {u"size"_s, 2048},
                               {u"server_ctime"_s, 1700000000}, {u"server_mtime"_s, 1700000500}};
        const MyDirPtr n = BaiduPanPlugin_c::parseItem(item, false);
        EXPECT_EQ(n->path, c.path);
        EXPECT_EQ(n->name, c.path.mid(3));
        EXPECT_EQ(n->isDir(), c.folder) << c.path.toStdString();
        EXPECT_EQ(bool(n->song), c.song) << c.path.toStdString();
        // The drive's seconds become milliseconds on the node: 1700000000 turns into
        // 1700000000000.
        EXPECT_EQ(n->createdTime, 1700000000000LL);
        EXPECT_EQ(n->changedTime, 1700000500000LL);
        // The file id is attached only when the second argument of parseItem asks for it, as in
        // the call with true further down.
        EXPECT_FALSE(n->getContext<qint64>(u"fsId"_s));
    }
    const QJsonObject item{{u"fs_id"_s, 912345678901234LL}, {u"path"_s, u"/m/夜曲.flac"_s}, {u"server_filename"_s, u"夜曲.flac"_s},
                           {u"isdir"_s, 0}, {u"category"_s, 2}, {u"size"_s, 4096},
                           {u"server_ctime"_s, 1700000000}, {u"server_mtime"_s, 1700000500}};
    const MyDirPtr n = BaiduPanPlugin_c::parseItem(item, true);
    ASSERT_TRUE(n->song);
    EXPECT_EQ(n->getContext<qint64>(u"fsId"_s), 912345678901234LL);
    const SongEntity_c &s = *n->song;
    // The song's name loses the extension; the full file name stays in the audio info.
    EXPECT_EQ(s.name, u"夜曲"_s);
    EXPECT_EQ(s.info.name, u"夜曲"_s);
    EXPECT_TRUE(s.artist.isEmpty());
    // The sid lies in a fixed window that starts at 1000000 and spans 31 bits, so it is not the
    // file id, which is far larger here.
    EXPECT_GE(s.sid, 1000000);
    EXPECT_LT(s.sid, 1000000 + (qint64(1) << 31));
    // The song keeps its times in seconds, unlike the node made from the same item.
    EXPECT_EQ(s.info.created_time, 1700000000);
    EXPECT_EQ(s.info.lasted_time, 1700000500);
    ASSERT_EQ(s.audio.size(), 1);
    EXPECT_EQ(s.audio.first().type(), MySrcType_e::BaiduPan);
    // The source text is the file id and the path goes into appInfo1. Both are needed later: the
    // id fetches the link, the path deletes the file.
    EXPECT_EQ(s.audio.first().src, u"912345678901234"_s);
    auto *info = dynamic_cast<SongAudioSrcInfo_c *>(s.audio.first().info.get());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size, 4096);
    EXPECT_EQ(info->quality, MyAudioQuality_e::Undefined);
    EXPECT_EQ(info->fileName, u"夜曲.flac"_s);
    EXPECT_EQ(info->appInfo1, u"/m/夜曲.flac"_s);
}

// Times from the drive are seconds; one too large for milliseconds, negative or not a number
// leaves the node's time out instead of overflowing.
TEST_F(BaiduPanClient, ItemTimesOutOfRangeAreLeftOut)
{
    struct Case
    {
        QJsonValue seconds;
        std::optional<qint64> ms;
    };
    // Numbers and numeric texts are both accepted. The text 9223372036854775807 still fits a
    // qint64, but times 1000 it would overflow, so checking that it parses is not enough; the
    // limit has to be applied before the multiplication.
    const QList<Case> cases{{1700000000, 1700000000000LL},
                            {u"1700000001"_s, 1700000001000LL},
                            {QJsonValue(9007199259254740991.0), std::nullopt},
                            {u"9007199259254740991"_s, std::nullopt},
                            {u"9223372036854775807"_s, std::nullopt},
                            {-5, std::nullopt},
                            {u"abc"_s, std::nullopt}};
    for (const Case &c : cases) {
        // Both time fields get the same value, so one expected result covers created and changed
        // time. The size is left out altogether, and the item must still parse.
        const QJsonObject item{{u"fs_id"_s, 7}, {u"path"_s, u"/m/a.mp3"_s}, {u"server_filename"_s, u"a.mp3"_s}, {u"isdir"_s, 0},
                               {u"category"_s, 2}, {u"server_ctime"_s, c.seconds}, {u"server_mtime"_s, c.seconds}};
        const MyDirPtr n = BaiduPanPlugin_c::parseItem(item, false);
        EXPECT_EQ(n->createdTime, c.ms) << c.seconds.toVariant().toString().toStdString();
        EXPECT_EQ(n->changedTime, c.ms) << c.seconds.toVariant().toString().toStdString();
    }
}

TEST_F(BaiduPanClient, SearchCutsTheTextAndReportsFailures)
{
    signInBound();
    addSongs(3);
    const QString longText = QString(40, u'歌');
    // 40 characters go in and 28 must arrive in the request.
    runTask(plugin().search(u"/music"_s, longText, true, true));
    const QMap<QString, QString> q = baidu.calls(u"search"_s).last();
    EXPECT_EQ(q.value(u"key"_s), QString(28, u'歌'));
    EXPECT_EQ(q.value(u"dir"_s), u"/music"_s);
    EXPECT_EQ(q.value(u"recursion"_s), u"1"_s);
    // A surrogate pair at the cut is never split.
    const QString emoji = QString(27, u'a') + QString::fromUtf8("😀") + u"bbbb"_s;
    // The emoji takes UTF-16 units 28 and 29, so a plain cut at 28 would keep half of it. The
    // whole pair is dropped and 27 letters remain.
    EXPECT_EQ(BaiduPanPlugin_c::cutSearchText(emoji), QString(27, u'a'));

    const auto found = runTask(plugin().search(u"/"_s, u"歌曲0001"_s, true, true));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1);
    EXPECT_TRUE(found->first()->getContext<qint64>(u"fsId"_s));
    EXPECT_TRUE(found->first()->song);
    runTask(plugin().search(u"/"_s, u"x"_s));
    // Recursion is off unless asked for, and off means that the key is missing.
    EXPECT_FALSE(baidu.calls(u"search"_s).last().contains(u"recursion"_s));

    struct Case
    {
        qint64 errnoValue;
        int status;
        QString toast;
    };
    // Error number 5 is not in the table and gets the general text. In the last row the number is
    // 0 and only the status fails, so the toast is the search's own message.
    const QList<Case> cases{{31034, 200, u"请求过于频繁"_s},
                            {5, 200, u"未知错误"_s},
                            {-6, 200, u"云盘身份验证失败"_s},
                            {0, 502, u"『百度云盘』搜索失败"_s}};
    for (const Case &c : cases) {
        hooks.toasts.clear();
        // The capture is made anew for each case, so the checks below see the lines of this
        // failure only. One of them makes sure that the access value never gets into the log.
        BaiduLogCapture log;
        baidu.failNext(u"search"_s, c.errnoValue, c.status);
        EXPECT_FALSE(runTask(plugin().search(u"/"_s, u"歌"_s)));
        EXPECT_EQ(hooks.toasts, QStringList{c.toast});
        EXPECT_TRUE(log.all().contains(u"[百度云盘] "_s)) << log.all().toStdString();
        EXPECT_FALSE(log.all().contains(u"baidu-at-old"_s)) << log.all().toStdString();
    }
    // Without tips: no toast.
    hooks.toasts.clear();
    baidu.failNext(u"search"_s, 31034);
    EXPECT_FALSE(runTask(plugin().search(u"/"_s, u"歌"_s, false)));
    EXPECT_TRUE(hooks.toasts.isEmpty());
}

TEST_F(BaiduPanClient, ErrnoTable)
{
    // Several numbers share a text, such as -31066 and -3, or 2 and 31023. The last entry, 7,
    // stands for any number that is not listed and shows the fallback.
    const QList<QPair<qint64, QString>> table{{-31066, u"文件不存在"_s}, {-6, u"云盘身份验证失败"_s}, {-3, u"文件不存在"_s},
                                              {-1, u"权益已过期"_s}, {2, u"请求失败，参数错误"_s},
                                              {6, u"不允许接入用户数据, 建议10分钟之后再进行授权重试"_s},
                                              {10, u"转存文件已经存在"_s}, {12, u"批量转存出错"_s}, {111, u"云盘账号登录过期"_s},
                                              {255, u"转存数量太多"_s}, {2131, u"该分享不存在"_s},
                                              {31023, u"请求失败，参数错误"_s}, {31034, u"请求过于频繁"_s}, {7, u"未知错误"_s}};
    for (const auto &[no, text] : table)
        EXPECT_EQ(BaiduPanPlugin_c::errnoMessage(no), text) << no;
    BaiduLogCapture log;
    // Number 0 is success: it returns true without a toast or a log line, even with tips on and a
    // message given.
    EXPECT_TRUE(BaiduPanPlugin_c::respIsSuccess(true, u"x"_s, 0));
    EXPECT_TRUE(hooks.toasts.isEmpty());
    EXPECT_TRUE(log.lines.isEmpty());
    // The user sees the table's text for 111, while the log keeps the number and the server's own
    // message.
    EXPECT_FALSE(BaiduPanPlugin_c::respIsSuccess(true, u"坏了"_s, 111));
    EXPECT_EQ(hooks.toasts, QStringList{u"云盘账号登录过期"_s});
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().contains(u"[百度云盘] 111"_s));
    EXPECT_TRUE(log.lines.first().contains(u"坏了"_s));
}

TEST_F(BaiduPanClient, DownloadLinkCarriesTheAccessValue)
{
    signInBound();
    const qint64 id = baidu.addFile(u"/music/a.mp3"_s, "abc");
    // Taken before the call so that the deadline can be boxed in: it must lie between this time
    // and the time after the call, each plus the link's life. No fixed tolerance is needed.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const auto link = runTask(plugin().getDownloadUrl(id));
    ASSERT_TRUE(link.first);
    // The dlink already has a query: the access value is appended after "&".
    EXPECT_EQ(*link.first, u"%1/file/%2?fid=%2&dstime=1&access_token=baidu-at-old"_s.arg(baidu.origin()).arg(id));
    ASSERT_TRUE(link.second);
    EXPECT_GE(*link.second, before + BaiduPanPlugin_c::downloadLifeMs);
    EXPECT_LE(*link.second, QDateTime::currentMSecsSinceEpoch() + BaiduPanPlugin_c::downloadLifeMs);
    // The ids are sent as a JSON array in text form, even when there is just one.
    EXPECT_EQ(baidu.calls(u"filemetas"_s).last().value(u"fsids"_s), u"[%1]"_s.arg(id));
    EXPECT_EQ(baidu.calls(u"filemetas"_s).last().value(u"dlink"_s), u"1"_s);
    // An unknown file: no link.
    EXPECT_FALSE(runTask(plugin().getDownloadUrl(42)).first);
}

TEST_F(BaiduPanClient, SourceRowResolvesAndReportsFailures)
{
    signInBound();
    // The row has to be in the type table before it is looked up. The table is shared, so the test
    // resets it at the end.
    BaiduPanSrcRow_c::install();
    const qint64 id = baidu.addFile(u"/music/a.mp3"_s, "abc");
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::BaiduPan);
    // The path is set by hand because this source was not made from a listed item; deleteFile
    // needs it.
    info->appInfo1 = u"/music/a.mp3"_s;
    const MySrc_c src(QString::number(id), info);
    const auto resolved = runTask(SnvSrcTypeTable_c::row(MySrcType_e::BaiduPan).resolve(src));
    ASSERT_TRUE(resolved);
    ASSERT_EQ(resolved->audio.size(), 1);
    EXPECT_TRUE(resolved->audio.first().src.endsWith(u"&access_token=baidu-at-old"_s));
    EXPECT_EQ(resolved->audio.first().type(), MySrcType_e::BaiduPan);
    // The row's deadline is in seconds, whereas getDownloadUrl gives milliseconds. The link must
    // stay usable for more than 28000 seconds, about 7.8 hours.
    EXPECT_GT(resolved->deadline, QDateTime::currentSecsSinceEpoch() + 28000);

    BaiduLogCapture log;
    // The stub fails one call only, so the delete further down works again.
    baidu.failNext(u"filemetas"_s, 0, 500);
    EXPECT_FALSE(runTask(SnvSrcTypeTable_c::row(MySrcType_e::BaiduPan).resolve(src)));
    EXPECT_EQ(hooks.toasts, QStringList{u"『百度云盘』获取歌曲链接失败"_s});
    EXPECT_TRUE(log.all().contains(u"[百度云盘] 获取歌曲链接失败"_s));

    // The song's file is deleted by its path.
    EXPECT_TRUE(runTask(SnvSrcTypeTable_c::row(MySrcType_e::BaiduPan).deleteFile(src)));
    EXPECT_FALSE(baidu.has(u"/music/a.mp3"_s));
    SnvSrcTypeTable_c::resetForTest();
}

TEST_F(BaiduPanClient, SideLyricIsSearchedBesideTheFile)
{
    signInBound();
    const qint64 id = baidu.addFile(u"/music/夜曲.mp3"_s, "abc");
    baidu.addFile(u"/music/夜曲.lrc"_s, "[00:01.00]hi");
    // A decoy: its name contains the searched text but goes on after it, and it lies in a
    // sub-folder.
    baidu.addFile(u"/music/sub/夜曲.lrc.bak"_s, "x");
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::BaiduPan);
    info->appInfo1 = u"/music/夜曲.mp3"_s;
    info->fileName = u"夜曲.mp3"_s;
    // The search key is the file name with its extension replaced, 夜曲.mp3 to 夜曲.lrc, and the
    // folder is the path in appInfo1 without its last part.
    const auto url = runTask(BaiduPanSrcRow_c::sideLyricUrl(MySrc_c(QString::number(id), info)));
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->contains(u"/file/"_s));
    EXPECT_EQ(baidu.calls(u"search"_s).last().value(u"key"_s), u"夜曲.lrc"_s);
    EXPECT_EQ(baidu.calls(u"search"_s).last().value(u"dir"_s), u"/music"_s);
}

TEST_F(BaiduPanClient, RenewedTokenReachesTheNextCall)
{
    signIn();
    // With an hour left, the token must be used as it is; this is the base for the comparison
    // after it has expired.
    bind(u"baidu-at-old"_s, QDateTime::currentSecsSinceEpoch() + 3600);
    addSongs(1);
    runTask(plugin().getFileList(100, u"/music"_s, MyListSortConfig_c{}, 0));
    EXPECT_EQ(baidu.accessTokens().last(), u"baidu-at-old"_s);
    // Expired beyond the grace: the user store renews it through the maker's server.
    bind(u"baidu-at-old"_s, QDateTime::currentSecsSinceEpoch() - 11);
    runTask(plugin().getFileList(100, u"/music"_s, MyListSortConfig_c{}, 0));
    EXPECT_TRUE(baidu.accessTokens().last().startsWith(u"baidu-at-"_s));
    EXPECT_NE(baidu.accessTokens().last(), u"baidu-at-old"_s);
    // After the renewal three places must agree: the value sent to the drive, the one the plugin
    // holds and the one saved in the maker's record. Otherwise the next start would work with an
    // outdated token.
    EXPECT_EQ(plugin().heldAccessValue(), baidu.accessTokens().last());
    EXPECT_TRUE(maker.record(12).value(u"token_baidupan"_s).toString().contains(baidu.accessTokens().last()));
}

TEST_F(BaiduPanClient, RefreshAccessTokenReadsTheServersAnswer)
{
    signIn();
    const auto t = runTask(BaiduPanPlugin_c::refreshAccessToken(true, u"rt"_s));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->scope, u"basic,netdisk"_s);
    EXPECT_TRUE(t->accessToken.startsWith(u"baidu-at-"_s));
    // The token holds an absolute expiry time in seconds, 7200 from now. Five seconds are allowed
    // for the time the call itself takes.
    EXPECT_NEAR(double(t->expires), double(QDateTime::currentSecsSinceEpoch() + 7200), 5.0);
    // The scope comes as a number instead of a text. One field of the wrong type must void the
    // whole answer, not give a half-filled token.
    maker.answerNextWith(u"/api/user/baiduPan/refreshAccessToken"_s, 2000,
                         QJsonObject{{u"scope"_s, 1}, {u"accessToken"_s, u"a"_s}, {u"reflushToken"_s, u"b"_s}, {u"expires"_s, 5}});
    EXPECT_FALSE(runTask(BaiduPanPlugin_c::refreshAccessToken(false, u"rt"_s)));
}

TEST_F(BaiduPanClient, BoundAccountCheck)
{
    signIn();
    int reflushed = 0;
    // With false as the second argument the check only shows the toast: no dialog opens and the
    // callback is not run.
    EXPECT_FALSE(runTask(plugin().isAllowLoad([&reflushed] { ++reflushed; }, false)));
    EXPECT_EQ(hooks.toasts.last(), u"请先绑定百度云盘账号"_s);
    EXPECT_EQ(reflushed, 0);
    EXPECT_EQ(MyPopup::modalCount(), 0);

    bind();
    hooks.toasts.clear();
    EXPECT_TRUE(runTask(plugin().isAllowLoad()));
    EXPECT_TRUE(hooks.toasts.isEmpty());
    // The check is answered from the bound account alone, without a request to the drive.
    EXPECT_EQ(baidu.http().requestCount(), 0);
}

TEST_F(BaiduPanClient, BindAddressFromTheMakersServer)
{
    signIn();
    // The fractions show that the size is cut and not rounded: 1080.6 must be sent as 1080, where
    // rounding would give 1081.
    MyScreen_c::setWindowSize({1080.6, 1920.2});
    const auto url = runTask(plugin().getBindUrl());
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, baidu.origin() + u"/oauth/login?uid=12"_s);
    QString form;
    // The maker's stub also recorded the sign-in, so the body is picked by path.
    for (const StubRequest &r : maker.http().requests())
        if (r.path == u"/api/user/baiduPan/login"_s)
            form = QString::fromUtf8(r.body);
    // The body is form-encoded, which has the shape of a query string, so QUrlQuery can split it.
    const QUrlQuery q(form);
    EXPECT_EQ(q.queryItemValue(u"viewHeight"_s), u"1920"_s);
    EXPECT_EQ(q.queryItemValue(u"viewWidth"_s), u"1080"_s);
    EXPECT_EQ(q.queryItemValue(u"platform"_s), Platformzq_c::currentPlatformName());
}

TEST_F(BaiduPanClient, AccountInformationRetriesOnceAfterARenewal)
{
    signInBound();
    const auto info = runTask(plugin().getUserInfo(true, true));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name(), u"百度用户"_s);
    EXPECT_EQ(info->vip_type, 2);
    EXPECT_EQ(info->avatar_url, baidu.origin() + u"/avatar.png"_s);

    // Both calls fail: no toast for the first, a renewal, then the toast once.
    hooks.toasts.clear();
    // Two failures are queued, one for the first call and one for the retry. The count must grow
    // by exactly two, which also shows that a failed retry is not tried again.
    baidu.failNext(u"uinfo"_s, -6);
    baidu.failNext(u"uinfo"_s, -6);
    const int calls = baidu.calls(u"uinfo"_s).size();
    EXPECT_FALSE(runTask(plugin().getUserInfo(true, true)));
    EXPECT_EQ(baidu.calls(u"uinfo"_s).size(), calls + 2);
    EXPECT_EQ(hooks.toasts, QStringList{u"『百度云盘』获取云盘账号信息失败"_s});
    // The retry carried another token than the first call, so the renewal took place between the
    // two.
    EXPECT_NE(baidu.calls(u"uinfo"_s).last().value(u"access_token"_s), u"baidu-at-old"_s);

    // Only the first fails: the retry answers.
    hooks.toasts.clear();
    // One failure with another number, 111, leads to the same renewal; the retry then succeeds and
    // the user sees nothing.
    baidu.failNext(u"uinfo"_s, 111);
    EXPECT_TRUE(runTask(plugin().getUserInfo(true, true)));
    EXPECT_TRUE(hooks.toasts.isEmpty());
}

TEST_F(BaiduPanClient, DeletesInOneRequestAndAfterDisposeUsesTheCurrentToken)
{
    signInBound();
    baidu.addFile(u"/music/a.mp3"_s);
    baidu.addFile(u"/music/b.mp3"_s);
    baidu.addFile(u"/music/c.mp3"_s);
    EXPECT_TRUE(runTask(plugin().deleteFiles({u"/music/a.mp3"_s, u"/music/b.mp3"_s})));
    // Both paths must go in a single request, not one for each file.
    ASSERT_EQ(baidu.calls(u"filemanager"_s).size(), 1);
    const QMap<QString, QString> q = baidu.calls(u"filemanager"_s).first();
    EXPECT_EQ(q.value(u"opera"_s), u"delete"_s);
    EXPECT_EQ(q.value(u"async"_s), u"0"_s);
    // Compared as parsed arrays, so spacing and escaping in the text do not matter, but the order
    // of the paths does.
    EXPECT_EQ(QJsonDocument::fromJson(q.value(u"filelist"_s).toUtf8()).array(),
              (QJsonArray{u"/music/a.mp3"_s, u"/music/b.mp3"_s}));
    EXPECT_FALSE(baidu.has(u"/music/a.mp3"_s));
    EXPECT_TRUE(baidu.has(u"/music/c.mp3"_s));

    BaiduLogCapture log;
    // Number 12 has a text of its own in the table, yet a failed delete shows the delete's
    // message.
    baidu.failNext(u"filemanager"_s, 12);
    EXPECT_FALSE(runTask(plugin().deleteFiles({u"/music/c.mp3"_s})));
    EXPECT_EQ(hooks.toasts, QStringList{u"文件删除失败"_s});
    EXPECT_TRUE(log.all().contains(u"Baidupan.deleteFile"_s));
    EXPECT_TRUE(baidu.has(u"/music/c.mp3"_s));

    // A new binding: the next delete goes with the new token.
    bind(u"baidu-at-new"_s);
    // Disposing drops the access value the plugin holds, so the next call has to take the token
    // from the user store again, where the new binding lies.
    plugin().disposePlugin();
    EXPECT_FALSE(plugin().heldAccessValue());
    EXPECT_TRUE(runTask(plugin().deleteFiles({u"/music/c.mp3"_s})));
    EXPECT_EQ(baidu.calls(u"filemanager"_s).last().value(u"access_token"_s), u"baidu-at-new"_s);
}

TEST_F(BaiduPanClient, WithoutAnAccountNothingIsAsked)
{
    // Signed in with the maker but with no drive bound: each call has to give up by itself, and
    // the request count at the end shows that none of them reached the drive.
    signIn();
    EXPECT_FALSE(runTask(plugin().getPlugin(false)));
    EXPECT_FALSE(runTask(plugin().getFileList(100, u"/"_s, MyListSortConfig_c{}, 0)).first);
    EXPECT_FALSE(runTask(plugin().search(u"/"_s, u"a"_s, false)));
    EXPECT_FALSE(runTask(plugin().getDownloadUrl(1)).first);
    EXPECT_FALSE(runTask(plugin().getUserInfo(false, true)));
    EXPECT_FALSE(runTask(plugin().deleteFiles({u"/a"_s})));
    EXPECT_EQ(baidu.http().requestCount(), 0);
}

TEST_F(BaiduPanClient, OriginMustBeHttpsOrLoopback)
{
    // Plain http is refused for a public host, ftp even for the loopback address, and an https
    // address because it has a path: an origin is scheme, host and port only.
    EXPECT_FALSE(BaiduPanHosts_c::setApiOrigin(u"http://example.org"_s));
    EXPECT_FALSE(BaiduPanHosts_c::setApiOrigin(u"ftp://127.0.0.1"_s));
    EXPECT_FALSE(BaiduPanHosts_c::setApiOrigin(u"https://pan.example.org/path"_s));
    // A refused value leaves the origin set before in place.
    EXPECT_EQ(BaiduPanHosts_c::apiOrigin(), baidu.origin());
    EXPECT_TRUE(BaiduPanHosts_c::setApiOrigin(u"https://pan.example.org"_s));
    EXPECT_EQ(BaiduPanHosts_c::apiOrigin(), u"https://pan.example.org"_s);
    // An empty origin is accepted and brings back the default, so later tests are not left with
    // the one set above.
    EXPECT_TRUE(BaiduPanHosts_c::setApiOrigin(QString()));
    EXPECT_EQ(BaiduPanHosts_c::apiOrigin(), BaiduPanHosts_c::defaultApiOrigin);
}
