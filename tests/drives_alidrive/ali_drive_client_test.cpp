// The AliDrive client against the loopback open API stub: the authorization and its renewal (on
// expiry and after a 401), answers judged and tipped, listing with paging, item conversion,
// search, file changes, the one-part upload, the QR login requests, the download link and the
// AliDrive row of the source-type table.
#include "drives_alidrive/ali_drive_fixture.h"

#include "data/src_infos.h"
#include "drives/alidrive/ali_drive_src_row.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Adds to the shared fixture a short way to the plugin and a counter of open API requests. The
// tests drive the plugin's coroutines to their end with runTask and then read what the loopback
// stub recorded.
class AliDriveClient : public AliDriveTest
{
protected:
    AliDrivePlugin_c &plugin() { return AliDrivePlugin_c::to(); }
    // Counts the logged requests under the two API path prefixes; each comparison adds 0 or 1.
    // Uploads, downloads and the /oauth/ status requests fall outside both prefixes, so a result
    // of 0 means that no API call went out, not that the stub was never contacted.
    int apiCalls()
    {
        int n = 0;
        for (const StubRequest &r : ali.http().requests())
            n += r.path.startsWith(u"/adrive/"_s) || r.path.startsWith(u"/v1.0/"_s);
        return n;
    }
};

// Builds a sort setting from a field and a direction. Direction defaults to ascending, so the sort
// table further down can vary the field alone.
MyListSortConfig_c aliSort(SnvLocalFileSortType_e t, MySortOrder_e o = MySortOrder_e::Asc)
{
    MyListSortConfig_c c;
    c.type = t;
    c.order = o;
    return c;
}

} // namespace

TEST_F(AliDriveClient, WithoutATokenNothingIsSentAndTheTipFollowsTheFlag)
{
    // Ada is signed in but bindAli is not called, so her account record holds no AliDrive token.
    // The request has to end before it reaches the network, which the zero count at the end
    // confirms for both calls.
    signInAda();
    const auto resp = runTask(plugin().httpPost(u"/adrive/v1.0/user/getDriveInfo"_s));
    EXPECT_FALSE(resp);
    EXPECT_EQ(hooks.toasts, QStringList{u"『阿里云盘』请先绑定阿里云盘账号"_s});
    // The first call's toast has to go, or the emptiness check after the quiet call would see it.
    hooks.toasts.clear();
    AliDrivePostArgs_c quiet;
    // doErrTip only silences the message. The call still fails in the same way, with an empty
    // response and no request.
    quiet.doErrTip = false;
    EXPECT_FALSE(runTask(plugin().httpPost(u"/adrive/v1.0/user/getDriveInfo"_s, quiet)));
    EXPECT_TRUE(hooks.toasts.isEmpty());
    EXPECT_EQ(apiCalls(), 0);
}

// Three cases share one sign-in: a 401 cured by a plain repeat, two 401s that use up the repeat,
// and a revoked token that only a renewal can cure.
TEST_F(AliDriveClient, RetriesOnceAfterARejectedToken)
{
    signInBound();
    ali.addFile(u"backup-1"_s, {.name = u"a.mp3"_s, .bytes = "x"});
    // One 401 then a good answer: the good answer.
    ali.failNext(u"/adrive/v1.0/openFile/list"_s, 401);
    // The queued 401 is spent by the first request, so the repeat gets the stub's normal answer
    // with the single file. The count of 2 is that failed request plus its repeat.
    auto [nodes, marker] = runTask(plugin().getFileList(u"backup-1"_s, u"root"_s, std::nullopt, std::nullopt, 50, {}));
    ASSERT_TRUE(nodes);
    EXPECT_EQ(nodes->size(), 1);
    EXPECT_EQ(ali.count(u"/adrive/v1.0/openFile/list"_s), 2);

    // Two 401s: the second comes back and tells the user.
    ali.http().clearRequests();
    hooks.toasts.clear();
    ali.failNext(u"/adrive/v1.0/openFile/list"_s, 401);
    ali.failNext(u"/adrive/v1.0/openFile/list"_s, 401);
    auto again = runTask(plugin().getFileList(u"backup-1"_s, u"root"_s, std::nullopt, std::nullopt, 50, {}));
    EXPECT_FALSE(again.first);
    EXPECT_EQ(ali.count(u"/adrive/v1.0/openFile/list"_s), 2);
    EXPECT_TRUE(hooks.toasts.contains(u"『阿里云盘』身份验证失败"_s)) << hooks.toasts.join(u',').toStdString();

    // Retry off, forced renewal on: the third request carries a renewed token.
    ali.http().clearRequests();
    maker.http().clearRequests();
    // This 401 comes from the stub's own token check, not from a queued failure, so repeating the
    // request with the same token would be rejected again.
    ali.revoke(u"ali-at-old"_s);
    // Remembers how many authorization headers were seen so far; mid(seen) later picks out just
    // the ones sent by this call.
    const qsizetype seen = ali.authorizations().size();
    AliDrivePostArgs_c args;
    // With the plain retry switched off, a second request can come only from the renewal path. The
    // two recorded headers are therefore the revoked token first and the renewed one second.
    args.enableReTry = false;
    args.enableReTryReflushToken = true;
    const auto resp = runTask(plugin().httpPost(u"/v1.0/user/getVipInfo"_s, args));
    ASSERT_TRUE(resp);
    EXPECT_EQ(resp->statusCode, 200);
    EXPECT_EQ(maker.http().requestCount(u"/api/user/aliDrive/refreshAccessToken"_s), 1);
    const QStringList auths = ali.authorizations().mid(seen);
    ASSERT_EQ(auths.size(), 2);
    EXPECT_EQ(auths[0], u"Bearer ali-at-old"_s);
    EXPECT_TRUE(auths[1].startsWith(u"Bearer ali-at-"_s));
    // The prefix check above would also accept the old token, since "ali-at-old" starts with
    // "ali-at-" too. This comparison is what proves that the token changed.
    EXPECT_NE(auths[1], auths[0]);
}

TEST_F(AliDriveClient, AnExpiredTokenIsRenewedFirstAndAFailedRenewalSendsNothing)
{
    signInAda();
    // An expiry five seconds in the past makes the token stale before the first request, so the
    // client has to renew it on its own, without waiting for a 401.
    bindAli(now - 5);
    maker.http().clearRequests();
    // The second argument asks past the cached account info, as the repeated calls in
    // AccountRecordLevelAndQrRequests show. Without it the failing read further down could be
    // answered from this successful one.
    ASSERT_TRUE(runTask(plugin().getUserDriveInfo(false, true)));
    EXPECT_EQ(maker.http().requestCount(u"/api/user/aliDrive/refreshAccessToken"_s), 1);
    // A single API request carrying a new token means that the renewal ran first; a renewal
    // prompted by a 401 would have left two headers here.
    ASSERT_EQ(ali.authorizations().size(), 1);
    EXPECT_NE(ali.authorizations().first(), u"Bearer ali-at-old"_s);
    // The renewed token went to the account record on the server.
    EXPECT_TRUE(maker.record(12).value(u"token_alidrive"_s).toString().contains(ali.authorizations().first().mid(7)));

    // A renewal the server cannot answer (the client reads code -1): no token, nothing sent.
    bindAli(now - 5);
    ali.http().clearRequests();
    maker.failNextWithStatus(u"/api/user/aliDrive/refreshAccessToken"_s, 500);
    EXPECT_FALSE(runTask(plugin().getUserDriveInfo(false, true)));
    EXPECT_EQ(apiCalls(), 0);
    // A failed renewal leaves the binding in place: the account in memory still holds the old
    // token, so the user is not unbound by a server error.
    EXPECT_EQ(store->user.value().token_alidrive->accessToken, u"ali-at-old"_s);
}

// Covers the request body of a listing, the two ends of paging, the mapping from sort kinds to
// drive fields, and answers whose shape is wrong.
TEST_F(AliDriveClient, ListingPagesWithTheSortAndCategory)
{
    signInBound();
    // The numbers are padded to three digits, song000 to song119, so that order by name and order
    // by number agree.
    for (int i = 0; i < 120; ++i)
        ali.addFile(u"backup-1"_s, {.name = u"song%1.mp3"_s.arg(i, 3, 10, QLatin1Char('0')), .bytes = "x"});
    // A text file that the "video,audio" category has to leave out. If it came through, the last
    // page below would hold 21 items instead of 20.
    ali.addFile(u"backup-1"_s, {.name = u"notes.txt"_s, .bytes = "x"});
    auto first = runTask(plugin().getFileList(u"backup-1"_s, u"root"_s, u"video,audio"_s, std::nullopt, 50,
                                              aliSort(SnvLocalFileSortType_e::Artist, MySortOrder_e::Desc)));
    ASSERT_TRUE(first.first);
    EXPECT_EQ(first.first->size(), 50);
    // The stub's marker is the offset of the next item: after 50 items it is "50". The client
    // passes it on as text without interpreting it.
    EXPECT_EQ(first.second, u"50"_s);
    const QJsonObject body = ali.lastBody(u"/adrive/v1.0/openFile/list"_s);
    // Seven of the eight keys are checked by value below. The count catches an extra field, and
    // the marker has to be left out of a first request, not sent empty.
    EXPECT_EQ(body.keys().size(), 8);
    EXPECT_EQ(body.value(u"drive_id"_s).toString(), u"backup-1"_s);
    EXPECT_EQ(body.value(u"limit"_s).toInt(), 50);
    EXPECT_FALSE(body.contains(u"marker"_s));
    EXPECT_EQ(body.value(u"category"_s).toString(), u"video,audio"_s);
    // The drive fields in the table below include none for artists, so that sort falls back to the
    // name field while the chosen direction is still kept.
    EXPECT_EQ(body.value(u"order_by"_s).toString(), u"name_enhanced"_s);
    EXPECT_EQ(body.value(u"order_direction"_s).toString(), u"DESC"_s);
    EXPECT_EQ(body.value(u"video_thumbnail_width"_s).toInt(), 480);
    EXPECT_EQ(body.value(u"fields"_s).toString(), u"url,name_path"_s);

    // Starts at offset 100 of the 120 songs, so 20 remain although the limit is 100.
    auto last = runTask(plugin().getFileList(u"backup-1"_s, u"root"_s, u"video,audio"_s, u"100"_s, 100, {}));
    ASSERT_TRUE(last.first);
    EXPECT_EQ(last.first->size(), 20);
    // An empty marker means the listing is complete. It differs from an unset one, which the
    // refused answer below returns, so callers can tell the end of a folder from a failure.
    EXPECT_EQ(last.second, QString());
    EXPECT_EQ(ali.lastBody(u"/adrive/v1.0/openFile/list"_s).value(u"marker"_s).toString(), u"100"_s);

    // The sort fields of every kind.
    const QList<std::pair<SnvLocalFileSortType_e, QString>> table{
        {SnvLocalFileSortType_e::Name, u"name_enhanced"_s},     {SnvLocalFileSortType_e::FileName, u"name_enhanced"_s},
        {SnvLocalFileSortType_e::Size, u"size"_s},              {SnvLocalFileSortType_e::CreatedTime, u"created_at"_s},
        {SnvLocalFileSortType_e::AppendTime, u"created_at"_s},  {SnvLocalFileSortType_e::ChangedTime, u"updated_at"_s},
        {SnvLocalFileSortType_e::Album, u"name_enhanced"_s},    {SnvLocalFileSortType_e::Rand, u"name_enhanced"_s}};
    for (const auto &[type, by] : table)
        EXPECT_EQ(AliDrivePlugin_c::sortFields(aliSort(type)).first, by);
    EXPECT_EQ(AliDrivePlugin_c::sortFields(aliSort(SnvLocalFileSortType_e::Name)).second, u"ASC"_s);

    // A marker that is not a text: the whole answer is refused.
    ali.failNext(u"/adrive/v1.0/openFile/list"_s, 200, R"({"items":[],"next_marker":5})");
    auto bad = runTask(plugin().getFileList(u"backup-1"_s, u"root"_s, std::nullopt, std::nullopt, 50, {}));
    EXPECT_FALSE(bad.first);
    EXPECT_FALSE(bad.second);
    // The opposite fault: the marker is a proper text, but items is an object where an array is
    // expected. The status is 200 in both cases, so the refusal comes from the shape of the body.
    ali.failNext(u"/adrive/v1.0/openFile/list"_s, 200, R"({"items":{},"next_marker":""})");
    EXPECT_FALSE(runTask(plugin().getFileList(u"backup-1"_s, u"root"_s, std::nullopt, std::nullopt, 50, {})).first);
}

// parseFileItem is checked directly, without a request: first an item with all the metadata used
// here, then items that each lack or change one thing.
TEST_F(AliDriveClient, ItemsBecomeNodesAndSongs)
{
    // The duration arrives as a text in seconds and is kept as whole milliseconds: "123.4" becomes
    // 123400.
    const QJsonObject meta{{u"duration"_s, u"123.4"_s},
                           {u"audioMusicMeta"_s, QJsonObject{{u"title"_s, u"夜曲"_s}, {u"artist"_s, u"周"_s}, {u"album"_s, u"专辑"_s},
                                                             {u"coverUrl"_s, u"https://img.example/c.jpg"_s}}}};
    // content_hash_name decides where content_hash is stored: "sha1" fills hash_sha1 and leaves
    // hash_md5 unset. The creation time turns into seconds since the epoch, 08:00 UTC on 1 March
    // 2024 being 1709280000.
    const QJsonObject song{{u"file_id"_s, u"f1"_s}, {u"name"_s, u"x.flac"_s}, {u"type"_s, u"file"_s}, {u"category"_s, u"audio"_s},
                           {u"size"_s, 2048}, {u"created_at"_s, u"2024-03-01T08:00:00.000Z"_s},
                           {u"content_hash"_s, u"ABC"_s}, {u"content_hash_name"_s, u"sha1"_s},
                           {u"video_preview_metadata"_s, meta}, {u"url"_s, u"https://dl.example/x"_s},
                           {u"name_path"_s, u"root:/music/a.mp3"_s}};
    const MyDirPtr n = AliDrivePlugin_c::parseFileItem(u"d1"_s, song);
    ASSERT_TRUE(n->song);
    EXPECT_EQ(n->path, u"f1"_s);
    EXPECT_TRUE(n->isFile());
    // The title in the metadata wins over the file name. The file name itself survives in the
    // source info as "x.flac".
    EXPECT_EQ(n->song->name, u"夜曲"_s);
    EXPECT_EQ(n->song->artist, u"周"_s);
    EXPECT_EQ(n->song->info.album, u"专辑"_s);
    EXPECT_EQ(n->song->info.duration, 123400);
    EXPECT_EQ(n->song->info.created_time, 1709280000);
    EXPECT_GE(n->song->sid, 1000000);
    ASSERT_EQ(n->song->audio.size(), 1);
    const MySrc_c &src = n->song->audio.first();
    EXPECT_EQ(src.type(), MySrcType_e::AliDrive);
    EXPECT_EQ(src.src, u"f1"_s);
    auto info = std::dynamic_pointer_cast<SongAudioSrcInfo_c>(src.info);
    ASSERT_TRUE(info);
    // The source carries the drive id beside the file id, because resolving it later needs both; a
    // source without appInfo1 yields no link.
    EXPECT_EQ(info->appInfo1, u"d1"_s);
    EXPECT_EQ(info->size, 2048);
    EXPECT_EQ(info->fileName, u"x.flac"_s);
    EXPECT_EQ(info->hash_sha1, u"ABC"_s);
    EXPECT_FALSE(info->hash_md5);
    ASSERT_TRUE(n->image);
    EXPECT_EQ(n->image->src, u"https://img.example/c.jpg"_s);
    EXPECT_EQ(n->getContext<QString>(u"url"_s), u"https://dl.example/x"_s);
    // The "root:" prefix is cut from the path, leaving "/music/a.mp3". A path that lacks the
    // prefix is not kept at all, as the folder below shows.
    EXPECT_EQ(n->getContext<QString>(u"name_path"_s), u"/music/a.mp3"_s);

    // Titles, songless items and name paths without the root prefix.
    const MyDirPtr plain = AliDrivePlugin_c::parseFileItem(u"d1"_s, {{u"file_id"_s, u"f2"_s}, {u"name"_s, u"b.mp3"_s}, {u"type"_s, u"file"_s}});
    ASSERT_TRUE(plain->song);
    EXPECT_EQ(plain->song->name, u"b"_s);
    // Even an audio category gives no song when the file id is missing, since a source would have
    // nothing to point at. The node is still built, with an empty path.
    const MyDirPtr noId = AliDrivePlugin_c::parseFileItem(u"d1"_s, {{u"name"_s, u"c.mp3"_s}, {u"type"_s, u"file"_s}, {u"category"_s, u"audio"_s}});
    EXPECT_FALSE(noId->song);
    EXPECT_EQ(noId->path, QString());
    // The type outranks the name: a folder called "d.mp3" stays a folder and gets no song.
    const MyDirPtr folder = AliDrivePlugin_c::parseFileItem(u"d1"_s, {{u"file_id"_s, u"f3"_s}, {u"name"_s, u"d.mp3"_s}, {u"type"_s, u"folder"_s},
                                                                      {u"name_path"_s, u"/music"_s}});
    EXPECT_TRUE(folder->isDir());
    EXPECT_FALSE(folder->song);
    EXPECT_FALSE(folder->getContext<QString>(u"name_path"_s));
    const MyDirPtr text = AliDrivePlugin_c::parseFileItem(u"d1"_s, {{u"file_id"_s, u"f4"_s}, {u"name"_s, u"e.txt"_s}, {u"type"_s, u"file"_s}});
    EXPECT_FALSE(text->song);
    EXPECT_TRUE(AliDrivePlugin_c::parseFileList(u"d1"_s, QJsonArray()).isEmpty());
}

// Feeds hand-made responses to respIsSuccess, so each pair of status and error code is judged
// without a server.
TEST_F(AliDriveClient, FailedAnswersAreTippedByStatusAndCode)
{
    // One failed answer and the exact tip it must raise.
    struct Case
    {
        int status;
        QByteArray body;
        QString tip; // empty: none
    };
    // 401 and 403 are tipped whatever the body says. 400 and 404 depend on the code, and only the
    // full text counts: "NotFound.FileId" is tipped, "NotFound.File" is not. The body of the 500
    // is not JSON and has to be tolerated.
    const QList<Case> cases{{400, R"({"code":"QuotaExhausted.Drive"})", u"『阿里云盘』容量超限"_s},
                            {400, R"({"code":"Other"})", QString()},
                            {401, "{}", u"『阿里云盘』身份验证失败"_s},
                            {403, "{}", u"『阿里云盘』授权失效，请重新授权"_s},
                            {404, R"({"code":"NotFound.FileId"})", u"『阿里云盘』文件未找到"_s},
                            {404, R"({"code":"NotFound.File"})", QString()},
                            {500, "oops", QString()}};
    for (const Case &c : cases) {
        hooks.toasts.clear();
        auto resp = std::make_shared<MyHttpResponse_c>();
        resp->statusCode = c.status;
        resp->body = c.body;
        EXPECT_FALSE(AliDrivePlugin_c::respIsSuccess(resp, false, true));
        // The whole toast list is compared, so an unexpected second tip fails as much as a missing
        // one.
        EXPECT_EQ(hooks.toasts, c.tip.isEmpty() ? QStringList() : QStringList{c.tip}) << c.status << c.body.toStdString();
    }
    auto ok = std::make_shared<MyHttpResponse_c>();
    ok->statusCode = 204;
    EXPECT_TRUE(AliDrivePlugin_c::respIsSuccess(ok));
    // With the second argument set, a good status is not enough: the body must hold a JSON object
    // with content. Nothing and "{}" both fail, {"a":1} passes.
    EXPECT_FALSE(AliDrivePlugin_c::respIsSuccess(ok, true, false));
    ok->body = "{}";
    EXPECT_FALSE(AliDrivePlugin_c::respIsSuccess(ok, true, false));
    ok->body = R"({"a":1})";
    EXPECT_TRUE(AliDrivePlugin_c::respIsSuccess(ok, true, false));
    // A null response, where no answer exists at all, counts as a failure and must not be
    // dereferenced.
    EXPECT_FALSE(AliDrivePlugin_c::respIsSuccess(nullptr, false, false));
}

// Runs one small drive through its changes in order. Later steps depend on earlier ones: the file
// that is renamed is the one deleted at the end.
TEST_F(AliDriveClient, SearchRenameMoveAndDelete)
{
    signInBound();
    // A name with quotation marks, which would end the quoted text of a search query early if they
    // were passed through as they are.
    ali.addFile(u"backup-1"_s, {.name = u"我的 \"歌\".mp3"_s, .bytes = "x"});
    const QString notes = ali.addFile(u"backup-1"_s, {.name = u"歌词.txt"_s, .bytes = "x"});
    ali.addFile(u"backup-1"_s, {.name = u"歌单"_s, .folder = true});

    // A quotation mark in the search text becomes a space, so a"b is searched as "a b". The flag
    // true searches every kind of item; false adds the condition on videos, audio and folders.
    EXPECT_EQ(AliDrivePlugin_c::searchQuery(u"a\"b"_s, true), u"name match \"a b\""_s);
    EXPECT_EQ(AliDrivePlugin_c::searchQuery(u"歌"_s, false),
              u"(category = 'video' or category = 'audio' or type = 'folder') and name match \"歌\""_s);
    auto found = runTask(plugin().search(u"backup-1"_s, AliDrivePlugin_c::searchQuery(u"歌"_s, false)));
    ASSERT_TRUE(found.first);
    QStringList names;
    for (const MyDirPtr &n : *found.first)
        names << n->name;
    // The text file also has the searched character in its name, but the condition on kinds leaves
    // it out. The unrestricted search below finds all three items.
    EXPECT_EQ(names, (QStringList{u"我的 \"歌\".mp3"_s, u"歌单"_s}));
    EXPECT_EQ(ali.lastBody(u"/adrive/v1.0/openFile/search"_s).keys(), (QStringList{u"drive_id"_s, u"query"_s}));
    auto all = runTask(plugin().search(u"backup-1"_s, AliDrivePlugin_c::searchQuery(u"歌"_s, true)));
    ASSERT_TRUE(all.first);
    EXPECT_EQ(all.first->size(), 3);

    // A rename keeps the file id, so the id in notes still names this file when it is deleted
    // below.
    EXPECT_TRUE(runTask(plugin().updateFile(u"backup-1"_s, notes, u"notes.lrc"_s)));
    EXPECT_TRUE(ali.names(u"backup-1"_s, u"root"_s).contains(u"notes.lrc"_s));
    EXPECT_FALSE(runTask(plugin().updateFile(u"backup-1"_s, u"nope"_s, u"x"_s)));
    EXPECT_TRUE(hooks.toasts.contains(u"『阿里云盘』文件未找到"_s));

    const AliDriveFileRef_c dir = runTask(plugin().createDir(u"backup-1"_s, u"新建"_s, u"root"_s));
    ASSERT_TRUE(dir.file_id);
    EXPECT_EQ(dir.file_name, u"新建"_s);
    const QJsonObject create = ali.lastBody(u"/adrive/v1.0/openFile/create"_s);
    EXPECT_EQ(create.value(u"type"_s).toString(), u"folder"_s);
    // "refuse" is the name-clash mode sent with a new folder. A folder has no content, hence no
    // size in the body and no complete request afterwards.
    EXPECT_EQ(create.value(u"check_name_mode"_s).toString(), u"refuse"_s);
    EXPECT_FALSE(create.contains(u"size"_s));
    EXPECT_EQ(ali.count(u"/adrive/v1.0/openFile/complete"_s), 0);

    EXPECT_TRUE(runTask(plugin().deleteFile(u"backup-1"_s, notes)));
    EXPECT_FALSE(ali.hasFile(u"backup-1"_s, notes));
    // The same delete again now fails, because the id is gone; deleting is not treated as done
    // when nothing was there.
    EXPECT_FALSE(runTask(plugin().deleteFile(u"backup-1"_s, notes)));
}

// An upload takes three steps: create, one PUT to the address the answer gives, and complete. The
// later cases leave the PUT out, once because the content is known and once because the answer has
// two parts.
TEST_F(AliDriveClient, UploadSendsOnePartAndSkipsKnownContent)
{
    signInBound();
    const QByteArray bytes(300000, 'a');
    const QString sha1 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    QList<qint64> progress;
    AliDriveUploadArgs_c args;
    // The hash goes out with the create request, which lets the drive recognise content it already
    // has before any bytes are sent.
    args.content_hash_sha1 = sha1;
    // The callback writes into a local list by reference. This works because runTask returns only
    // when the upload has ended, while progress is still alive.
    args.onSendProgress = [&progress](qint64 sent, qint64) { progress << sent; };
    const AliDriveFileRef_c up = runTask(plugin().uploadFile(bytes, u"backup-1"_s, u"a.mp3"_s, u"root"_s, args));
    ASSERT_TRUE(up.file_id);
    EXPECT_EQ(up.drive_id, u"backup-1"_s);
    EXPECT_EQ(up.file_name, u"a.mp3"_s);
    const QJsonObject create = ali.lastBody(u"/adrive/v1.0/openFile/create"_s);
    EXPECT_EQ(create.keys().size(), 8);
    EXPECT_EQ(create.value(u"size"_s).toInteger(), 300000);
    EXPECT_EQ(create.value(u"content_hash"_s).toString(), sha1);
    EXPECT_EQ(create.value(u"content_hash_name"_s).toString(), u"sha1"_s);
    // The stub's upload path ends in the new file's id, so this counts the PUTs for this very
    // file: one part, one request.
    EXPECT_EQ(ali.count(u"/upload/"_s + *up.file_id), 1);
    EXPECT_EQ(ali.count(u"/adrive/v1.0/openFile/complete"_s), 1);
    EXPECT_FALSE(progress.isEmpty());
    // The presigned part address never gets the account's token.
    for (const StubRequest &r : ali.http().requests())
        if (r.path.startsWith(u"/upload/"_s)) {
            EXPECT_FALSE(r.headers.contains("authorization"));
        }

    // The same content again: the drive has it, no bytes are sent.
    ali.http().clearRequests();
    // Name and target differ from the first upload only in "b.mp3", and the bytes and hash are the
    // same. A file id comes back although nothing was transferred.
    const AliDriveFileRef_c again = runTask(plugin().uploadFile(bytes, u"backup-1"_s, u"b.mp3"_s, u"root"_s, args));
    ASSERT_TRUE(again.file_id);
    int puts = 0;
    for (const StubRequest &r : ali.http().requests())
        puts += r.method == "PUT";
    EXPECT_EQ(puts, 0);

    // Two parts in the answer: refused without a PUT.
    ali.http().clearRequests();
    ali.twoParts = true;
    // Different bytes, and no hash in the arguments, keep this upload off the known-content path,
    // so the two-part answer is what stops it.
    EXPECT_FALSE(runTask(plugin().uploadFile(QByteArray(10, 'z'), u"backup-1"_s, u"c.mp3"_s, u"root"_s)).file_id);
    puts = 0;
    for (const StubRequest &r : ali.http().requests())
        puts += r.method == "PUT";
    EXPECT_EQ(puts, 0);

    // One byte below 500 MiB, 524287999 bytes, gives 14999 seconds, while an upload of 100 bytes
    // still gets 30.
    EXPECT_EQ(AliDrivePlugin_c::uploadTimeoutSeconds(524287999), 14999);
    EXPECT_EQ(AliDrivePlugin_c::uploadTimeoutSeconds(100), 30);
}

// Covers the smaller account requests: the drive record with its cache, the membership level, the
// QR code with its states, and the exchange of an auth code.
TEST_F(AliDriveClient, AccountRecordLevelAndQrRequests)
{
    signInBound();
    // Must come before the first read, since the record is cached afterwards. A missing drive
    // shows as an unset id, not as an empty text.
    ali.backupDrive.clear();
    const auto info = runTask(plugin().getUserDriveInfo());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, u"阿里用户"_s);
    EXPECT_FALSE(info->backup_drive_id);
    EXPECT_EQ(info->resource_drive_id, u"resource-1"_s);
    // The second plain call is answered from the cache, so the count stays at 1. Only the forced
    // call below reaches the drive again.
    ASSERT_TRUE(runTask(plugin().getUserDriveInfo()));
    EXPECT_EQ(ali.count(u"/adrive/v1.0/user/getDriveInfo"_s), 1);
    ASSERT_TRUE(runTask(plugin().getUserDriveInfo(true, true)));
    EXPECT_EQ(ali.count(u"/adrive/v1.0/user/getDriveInfo"_s), 2);

    const AliDriveVipInfo_c vip = runTask(plugin().getUserVipInfo(false));
    EXPECT_EQ(vip.identity, u"svip"_s);
    EXPECT_EQ(vip.thirdPartyVip, true);
    // The expiry is in seconds since the epoch; 1893456000 is the start of 2030 in UTC.
    EXPECT_EQ(vip.expire, 1893456000);

    const auto code = runTask(plugin().getLoginQrCodeUrl());
    ASSERT_TRUE(code.first && code.second);
    EXPECT_EQ(*code.second, u"sid-1"_s);
    // The scripted states are handed out one per status request, so two polls of the same code see
    // the scan and then the expiry. An auth code comes only with LoginSuccess.
    ali.scriptQr(u"sid-1"_s, {u"ScanSuccess"_s, u"QRCodeExpired"_s});
    EXPECT_EQ(runTask(plugin().getLoginQrCodeStatu(u"sid-1"_s)), AliDrivePlugin_c::QrStatus(u"ScanSuccess"_s, std::nullopt));
    EXPECT_EQ(runTask(plugin().getLoginQrCodeStatu(u"sid-1"_s)), AliDrivePlugin_c::QrStatus(u"QRCodeExpired"_s, std::nullopt));
    ali.scriptQr(u"sid-2"_s, {u"LoginSuccess"_s}, u"auth-9"_s);
    EXPECT_EQ(runTask(plugin().getLoginQrCodeStatu(u"sid-2"_s)), AliDrivePlugin_c::QrStatus(u"LoginSuccess"_s, u"auth-9"_s));
    // The status request carries no authorization.
    for (const StubRequest &r : ali.http().requests())
        if (r.path.startsWith(u"/oauth/"_s)) {
            EXPECT_FALSE(r.headers.contains("authorization"));
        }

    // The auth code's exchange on the maker's server.
    maker.http().clearRequests();
    // refreshAccessToken takes either an auth code or a refresh token. The fixture passes only the
    // second for renewals; here only the first is given, and the form body holds that field alone.
    const auto token = runTask(AliDrivePlugin_c::refreshAccessToken(u"auth-9"_s, std::nullopt));
    ASSERT_TRUE(token);
    EXPECT_EQ(token->type, u"Bearer"_s);
    // The token lasts two hours, stored as the absolute time now + 7200.
    EXPECT_EQ(token->expires, now + 7200);
    ASSERT_EQ(maker.http().requests().size(), 1);
    EXPECT_EQ(maker.http().requests().first().body, QByteArray("authCode=auth-9"));
}

// Follows a stored source to its download link, then checks which addresses may receive the
// account's token and which API origins are accepted.
TEST_F(AliDriveClient, SourcesResolveToTheDownloadLinkWithoutTheToken)
{
    signInBound();
    const QString id = ali.addFile(u"backup-1"_s, {.name = u"a.mp3"_s, .bytes = "ID3-bytes"});
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::AliDrive);
    info->appInfo1 = u"backup-1"_s;
    const auto resolved = runTask(AliDriveSrcRow_c::resolve(MySrc_c(id, info)));
    ASSERT_TRUE(resolved);
    ASSERT_EQ(resolved->audio.size(), 1);
    EXPECT_EQ(resolved->audio.first().src, QString(ali.origin() + u"/download/"_s + id));
    EXPECT_EQ(resolved->audio.first().type(), MySrcType_e::AliDrive);
    // The deadline lies in 2099 although a link of 14400 seconds, four hours, was asked for, so it
    // is not worked out from the requested lifetime.
    EXPECT_EQ(resolved->deadline, QDateTime(QDate(2099, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(ali.lastBody(u"/adrive/v1.0/openFile/getDownloadUrl"_s).value(u"expire_sec"_s).toInt(), 14400);

    // No drive id, no resolution and no request.
    ali.http().clearRequests();
    EXPECT_FALSE(runTask(AliDriveSrcRow_c::resolve(MySrc_c(id, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::AliDrive)))));
    EXPECT_EQ(apiCalls(), 0);

    // The token goes to the API origin only.
    EXPECT_EQ(runTask(AliDriveSrcRow_c::headers(QString(ali.origin() + u"/adrive/v1.0/x"_s))),
              std::optional<Httpzq_Header>(Httpzq_Header{{u"Authorization"_s, u"Bearer ali-at-old"_s}}));
    EXPECT_FALSE(runTask(AliDriveSrcRow_c::headers(u"https://cdn.example.net/x"_s)));
    EXPECT_FALSE(runTask(AliDriveSrcRow_c::headers(u"http://127.0.0.2:%1/x"_s.arg(ali.http().port()))));
    // Plain http is refused for a host off the loopback, and ftp even on it; https to another host
    // is accepted. These lines come last because the accepted origin turns the client away from
    // the stub until TearDown resets it.
    EXPECT_FALSE(AliDriveHosts_c::setApiOrigin(u"http://192.0.2.1:80"_s));
    EXPECT_FALSE(AliDriveHosts_c::setApiOrigin(u"ftp://127.0.0.1:21"_s));
    EXPECT_TRUE(AliDriveHosts_c::setApiOrigin(u"https://openapi.example.com"_s));
    EXPECT_EQ(AliDriveHosts_c::apiOrigin(), u"https://openapi.example.com"_s);
}

TEST_F(AliDriveClient, SideLyricIsFoundByThePathBesideTheSong)
{
    signInBound();
    const QString music = ali.addFile(u"backup-1"_s, {.name = u"music"_s, .folder = true});
    const QString song = ali.addFile(u"backup-1"_s, {.name = u"a.mp3"_s, .bytes = "x", .parent = music});
    const QString lrc = ali.addFile(u"backup-1"_s, {.name = u"a.lrc"_s, .bytes = "[00:01.00]x", .parent = music});
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::AliDrive);
    info->appInfo1 = u"backup-1"_s;
    // The song's path is looked up from its id and the ending swapped: /music/a.mp3 leads to
    // /music/a.lrc. The result is the download link of the lyric, not its text.
    EXPECT_EQ(runTask(AliDriveSrcRow_c::sideLyricUrl(MySrc_c(song, info))), QString(ali.origin() + u"/download/"_s + lrc));
    EXPECT_EQ(ali.lastBody(u"/adrive/v1.0/openFile/get_by_path"_s).value(u"file_path"_s).toString(), u"/music/a.lrc"_s);
    // A second song in the same folder without a lyric of its own name: the neighbour's a.lrc must
    // not be taken for it.
    const QString other = ali.addFile(u"backup-1"_s, {.name = u"b.mp3"_s, .bytes = "x", .parent = music});
    EXPECT_FALSE(runTask(AliDriveSrcRow_c::sideLyricUrl(MySrc_c(other, info))));
}

// Needs no fixture, since the record is a plain value. The exact JSON text matters because this is
// the form kept in the account record.
TEST(AliDriveTokenRecord, JsonFormsAndAuthorization)
{
    const AliDriveToken_c t{u"Bearer"_s, u"at"_s, u"rt"_s, 1700000000};
    const JsonNode_c json = t.toJson();
    // Compared as text, so the key order and the spelling "reflushToken" are fixed here. Renaming
    // that key would break the reading of tokens already stored.
    EXPECT_EQ(json.toJsonText(), u"{\"type\":\"Bearer\",\"accessToken\":\"at\",\"reflushToken\":\"rt\",\"expires\":1700000000}"_s);
    EXPECT_EQ(AliDriveToken_c::fromJson(json), t);
    EXPECT_EQ(AliDriveToken_c::fromJsonStr(json.toJsonText()), t);
    EXPECT_EQ(t.getAuthorization(), u"Bearer at"_s);
    // Missing fields are tolerated: no expiry reads as 0 and no refresh token as an empty text. An
    // expiry of the wrong type, as in the last line, refuses the whole record.
    const auto noExpiry = AliDriveToken_c::fromJsonStr(u"{\"type\":\"Bearer\",\"accessToken\":\"at\"}"_s);
    ASSERT_TRUE(noExpiry);
    EXPECT_EQ(noExpiry->expires, 0);
    EXPECT_EQ(noExpiry->reflushToken, QString());
    // Without a token type there is no authorization value. The extra parentheses keep the macro
    // from splitting its argument at the commas inside the braces.
    EXPECT_FALSE((AliDriveToken_c{QString(), u"at"_s, u"rt"_s, 1}.getAuthorization()));
    EXPECT_FALSE(AliDriveToken_c::fromJsonStr(u"not json"_s));
    EXPECT_FALSE(AliDriveToken_c::fromJsonStr(u"{\"expires\":\"soon\"}"_s));
}
