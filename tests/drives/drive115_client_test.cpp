// The 115 client against the loopback 115 stub: the authorization (only to the open API) and its
// renewal at the passport, answers judged by "state", listing with offsets, item conversion, the
// download link, the account record, the device-code login with PKCE, the file changes, the 115
// row of the source-type table and the loader of kind-40 playlist bindings.
#include "drives/drive115_fixture.h"

#include "data/src_infos.h"
#include "drives/drive115/drive115_listener_loader.h"
#include "drives/drive115/drive115_setting_page.h"
#include "drives/drive115/drive115_src_row.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Adds the singleton client, a request count and a batch of songs to the fixture's account and
// stub. Tests that call signInBound() get a token with an hour left, so no renewal comes due in
// them; the tests about missing or expired tokens set up the account themselves.
class Drive115Client : public Drive115Test
{
protected:
    Drive115Plugin_c &plugin() { return Drive115Plugin_c::to(); }
    // Counts the requests the stub received under three open API prefixes. The prefixes exclude
    // one another, so a request adds 0 or 1. Login and renewal paths such as /open/refreshToken
    // are not counted.
    int apiCalls()
    {
        int n = 0;
        for (const StubRequest &r : d115.http().requests())
            n += r.path.startsWith(u"/open/ufile"_s) || r.path.startsWith(u"/open/user"_s) || r.path.startsWith(u"/open/folder"_s);
        return n;
    }
    // The number is padded to three digits, so 25 songs run from 歌000.mp3 to 歌024.mp3. A search
    // for 歌00 then matches exactly ten of them, 歌000 to 歌009.
    void addSongs(int n, const QString &parent = u"0"_s)
    {
        for (int i = 0; i < n; ++i)
            d115.addFile({.name = u"歌%1.mp3"_s.arg(i, 3, 10, QLatin1Char('0')), .bytes = "x", .parent = parent});
    }
};

// Makes an answer by hand from a status and a body, so the static parsers can be tested without a
// request to the stub.
MyHttpResponsePtr drive115Resp(int status, const QByteArray &body)
{
    auto r = std::make_shared<MyHttpResponse_c>();
    r->statusCode = status;
    r->body = body;
    return r;
}

MyListSortConfig_c drive115Sort(SnvLocalFileSortType_e t, MySortOrder_e o = MySortOrder_e::Asc)
{
    MyListSortConfig_c c;
    c.type = t;
    c.order = o;
    return c;
}

} // namespace

// Signs in without bind115(), so the account exists but holds no 115 token. Each call must stop
// before the network, which the final count of zero requests proves.
TEST_F(Drive115Client, WithoutATokenNothingIsSentAndTheTipFollowsTheFlag)
{
    signInAda();
    EXPECT_FALSE(runTask(plugin().httpGet(u"/open/user/info"_s)));
    EXPECT_EQ(hooks.toasts, QStringList{u"『115』请先绑定115云盘账号"_s});
    hooks.toasts.clear();
    // With doErrTip off the refusal stays the same but no toast appears. The list is cleared
    // first, because the toast of the call above would otherwise still be in it.
    Drive115PostArgs_c quiet;
    quiet.doErrTip = false;
    EXPECT_FALSE(runTask(plugin().httpPost(u"/open/ufile/delete"_s, {}, quiet)));
    EXPECT_TRUE(hooks.toasts.isEmpty());
    // The bound-account check without the route: only the toast.
    EXPECT_FALSE(runTask(plugin().isAllowLoad(false)));
    EXPECT_EQ(hooks.toasts, QStringList{u"请先绑定115云盘账号"_s});
    EXPECT_EQ(apiCalls(), 0);
}

// Checks the rule that tells success from failure. It takes the reply, a flag for looking at the
// body and a flag for showing the tip.
TEST_F(Drive115Client, AnswersAreJudgedByTheirState)
{
    struct Case
    {
        int status;
        QByteArray body;
        bool check;
        bool success;
    };
    // With the check on, a readable state outweighs the HTTP status: 500 with state 1 passes and
    // 200 with state false fails. An object without a state falls back on the status, so a lone
    // message passes at 200 and fails at 404. An empty object, an array and text that is not JSON
    // fail even at 200. With the check off the status decides: the unreadable 200 passes and the
    // 503 with state 1 fails.
    const QList<Case> cases{
        {500, R"({"state":1})", true, true},          {200, R"({"state":false})", true, false},
        {200, R"({"message":"x"})", true, true},      {404, R"({"message":"x"})", true, false},
        {200, R"({"state":"true"})", true, true},     {200, R"({"state":"0"})", true, false},
        {200, R"({"state":0})", true, false},         {200, R"({"state":true})", true, true},
        {200, R"({})", true, false},                  {200, R"([1])", true, false},
        {200, "not json", true, false},              {200, "not json", false, true},
        {503, R"({"state":1})", false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Drive115Plugin_c::respIsSuccess(drive115Resp(c.status, c.body), c.check, false), c.success)
            << c.status << ' ' << c.body.toStdString();
    EXPECT_FALSE(Drive115Plugin_c::respIsSuccess(nullptr, true, false));

    hooks.toasts.clear();
    // The last argument turns the toast on. It shows the body's message behind the 『115』 prefix,
    // and the general 请求失败 when the body has no message, as in the next call.
    Drive115Plugin_c::respIsSuccess(drive115Resp(200, R"({"state":false,"message":"空间不足"})"), true, true);
    Drive115Plugin_c::respIsSuccess(drive115Resp(500, R"({"state":0})"), true, true);
    EXPECT_EQ(hooks.toasts, (QStringList{u"『115』空间不足"_s, u"『115』请求失败"_s}));
}

TEST_F(Drive115Client, PagesAndItemsAreRead)
{
    // Builds a page whose count and offset are set apart from the number of rows it holds, so the
    // end of a listing can be tried one row either way.
    auto page = [](int count, int offset, int items) {
        QJsonArray data;
        for (int i = 0; i < items; ++i)
            data << QJsonObject{{u"fid"_s, QString::number(i)}, {u"fn"_s, u"a.mp3"_s}, {u"fc"_s, u"1"_s}};
        return drive115Resp(200, QJsonDocument(QJsonObject{{u"state"_s, 1}, {u"data"_s, data}, {u"count"_s, count}, {u"offset"_s, offset}}).toJson());
    };
    // The second value is the next offset, or -1 at the end. Offset 40 plus 5 rows reaches the
    // count of 45 and gives -1; with 4 rows it stops at 44, which becomes the next offset.
    EXPECT_EQ(Drive115Plugin_c::parseFilePage(page(45, 40, 5)).second, -1);
    EXPECT_EQ(Drive115Plugin_c::parseFilePage(page(45, 40, 4)).second, 44);
    EXPECT_EQ(Drive115Plugin_c::parseFilePage(page(45, 40, 4)).first->size(), 4);
    // Data must be an array and count a number. Otherwise there is no list at all, which a caller
    // can tell apart from a page with no rows.
    EXPECT_FALSE(Drive115Plugin_c::parseFilePage(drive115Resp(200, R"({"data":{},"count":1,"offset":0})")).first);
    EXPECT_FALSE(Drive115Plugin_c::parseFilePage(drive115Resp(200, R"({"data":[],"count":"1","offset":0})")).first);

    // Items: skipped areas and unfinished uploads; short and long keys; folders never songs.
    EXPECT_FALSE(Drive115Plugin_c::parseFileItem(QJsonObject{{u"aid"_s, u"2"_s}, {u"fn"_s, u"a.mp3"_s}}));
    // The area check goes by the value's type as well: the number 1 is turned away here, while the
    // song further down passes with the string "1".
    EXPECT_FALSE(Drive115Plugin_c::parseFileItem(QJsonObject{{u"area_id"_s, 1}, {u"fn"_s, u"a.mp3"_s}}));
    EXPECT_FALSE(Drive115Plugin_c::parseFileItem(QJsonObject{{u"fta"_s, u"0"_s}, {u"fn"_s, u"a.mp3"_s}}));
    // An item with only an id still gives a node. It gets a placeholder name and counts as a
    // folder, because nothing marks it as a file.
    const MyDirPtr bare = Drive115Plugin_c::parseFileItem(QJsonObject{{u"fid"_s, u"9"_s}});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->name, u"『未知』"_s);
    EXPECT_TRUE(bare->isDir());
    // The category decides, not the name: "x.mp3" with category "0" is a folder and carries no
    // song.
    const MyDirPtr folder = Drive115Plugin_c::parseFileItem(QJsonObject{{u"fid"_s, u"8"_s}, {u"fn"_s, u"x.mp3"_s}, {u"fc"_s, u"0"_s}});
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->isDir());
    EXPECT_FALSE(folder->song);

    // The same kind of item under the long key names. Its numbers arrive as strings and have to be
    // converted.
    const MyDirPtr song = Drive115Plugin_c::parseFileItem(QJsonObject{{u"file_id"_s, u"77"_s},
                                                                      {u"area_id"_s, u"1"_s},
                                                                      {u"file_name"_s, u"夜曲.flac"_s},
                                                                      {u"file_category"_s, u"1"_s},
                                                                      {u"user_ptime"_s, u"1700000000"_s},
                                                                      {u"user_utime"_s, u"1700000100"_s},
                                                                      {u"file_size"_s, u"2048"_s},
                                                                      {u"sha1"_s, u"ABC"_s},
                                                                      {u"pick_code"_s, u"pcx"_s},
                                                                      {u"muc"_s, u"https://img/1.jpg"_s},
                                                                      {u"play_long"_s, u"123.4"_s}});
    ASSERT_TRUE(song && song->song);
    EXPECT_EQ(song->path, u"77"_s);
    EXPECT_EQ(song->size, 2048);
    // The node keeps its times in milliseconds, so 1700000000 seconds become 1700000000000. The
    // song's info below keeps the same moment in seconds, while its duration is in milliseconds:
    // 123.4 seconds give 123400.
    EXPECT_EQ(song->createdTime, 1700000000000);
    EXPECT_EQ(song->changedTime, 1700000100000);
    EXPECT_EQ(song->getContext<QString>(u"pick_code"_s), u"pcx"_s);
    EXPECT_EQ(song->song->name, u"夜曲"_s);
    EXPECT_TRUE(song->song->artist.isEmpty());
    EXPECT_GE(song->song->sid, 1000000);
    EXPECT_EQ(song->song->info.duration, 123400);
    EXPECT_EQ(song->song->info.created_time, 1700000000);
    EXPECT_EQ(song->song->icon.src, u"https://img/1.jpg"_s);
    ASSERT_EQ(song->song->audio.size(), 1);
    // The source carries two ids that must not be swapped. The pick code is its address, which the
    // download link is asked with, and the file id goes into appInfo1.
    const MySrc_c &src = song->song->audio.first();
    EXPECT_EQ(src.type(), MySrcType_e::Drive115);
    EXPECT_EQ(src.src, u"pcx"_s);
    const auto *info = src.infoAs<SongAudioSrcInfo_c>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->appInfo1, u"77"_s);
    EXPECT_EQ(info->fileName, u"夜曲.flac"_s);
    EXPECT_EQ(info->hash_sha1, u"ABC"_s);
    EXPECT_EQ(info->size, 2048);
}

// Follows one account through listing, search and the download link, checking at each step which
// parameters go out and where the token is sent.
TEST_F(Drive115Client, ListsWithTheAccountTokenOnlyOnTheOpenApi)
{
    signInBound();
    addSongs(25);
    d115.addFile({.name = u"说明.txt"_s, .bytes = "t"});
    // The root holds 25 songs and one text file. The request asks for 20 rows of type 3 from
    // offset 0, so a full page comes back and the next offset is 20.
    const auto first = runTask(plugin().getFileList(u"0"_s, 3, 0, 20, drive115Sort(SnvLocalFileSortType_e::Size, MySortOrder_e::Desc)));
    ASSERT_TRUE(first.first);
    EXPECT_EQ(first.first->size(), 20);
    EXPECT_EQ(first.second, 20);
    QMap<QString, QString> q = d115.lastParams(u"/open/ufile/files"_s);
    EXPECT_EQ(q.value(u"cid"_s), u"0"_s);
    EXPECT_EQ(q.value(u"type"_s), u"3"_s);
    EXPECT_EQ(q.value(u"o"_s), u"file_size"_s);
    // Descending order goes out as asc=0; the ascending request below sends 1.
    EXPECT_EQ(q.value(u"asc"_s), u"0"_s);
    EXPECT_EQ(q.value(u"stdir"_s), u"1"_s);
    EXPECT_EQ(q.value(u"show_dir"_s), u"1"_s);
    // A zero offset is left out of the listing request. The search further down does send "0", so
    // the two requests differ here.
    EXPECT_FALSE(q.contains(u"offset"_s));
    // Without a type the text file counts too: 26 rows less the 20 already read leave 6, and the
    // -1 marks the end. With the type kept there would be 5.
    const auto rest = runTask(plugin().getFileList(u"0"_s, std::nullopt, 20, 20, drive115Sort(SnvLocalFileSortType_e::ChangedTime)));
    ASSERT_TRUE(rest.first);
    EXPECT_EQ(rest.first->size(), 6);
    EXPECT_EQ(rest.second, -1);
    q = d115.lastParams(u"/open/ufile/files"_s);
    EXPECT_EQ(q.value(u"offset"_s), u"20"_s);
    EXPECT_FALSE(q.contains(u"type"_s));
    EXPECT_EQ(q.value(u"o"_s), u"user_utime"_s);
    EXPECT_EQ(q.value(u"asc"_s), u"1"_s);
    for (const QString &a : d115.authorizations().value(u"/open/ufile/files"_s))
        EXPECT_EQ(a, u"Bearer 115-at-old"_s);

    // Search and the download link; the link itself gets no Authorization from the source row.
    const auto found = runTask(plugin().search(u"歌00"_s, true, 5, std::nullopt, 3));
    // Ten names contain 歌00, so the five rows show that the requested page size was applied.
    ASSERT_TRUE(found.first);
    EXPECT_EQ(found.first->size(), 5);
    EXPECT_EQ(d115.lastParams(u"/open/ufile/search"_s).value(u"offset"_s), u"0"_s);
    // The listing and search rows keep the pick code in their context, and the download link is
    // asked with that rather than with the file id.
    const QString pc = *found.first->first()->getContext<QString>(u"pick_code"_s);
    const Drive115Download_c link = runTask(plugin().getDownloadUrl(pc, true));
    ASSERT_TRUE(link.url);
    // The expiry is read from the "t" parameter of the link, in seconds since the epoch.
    EXPECT_EQ(link.expires, 4102444800);
    EXPECT_EQ(link.pickCode, pc);
    // The account's token goes to the open API only, never to a download host.
    EXPECT_FALSE(runTask(Drive115SrcRow_c::headers(u"https://cdnfhnfile.115.com/a.mp3?t=1"_s)));
    // The same function does give the header for an address at the stub, because the fixture has
    // made the stub's origin the API origin.
    const auto apiHeaders = runTask(Drive115SrcRow_c::headers(d115.origin() + u"/open/ufile/files"_s));
    ASSERT_TRUE(apiHeaders);
    EXPECT_EQ(MyHttpHeader_c::value(*apiHeaders, u"Authorization"), u"Bearer 115-at-old"_s);

    // No pick code: nothing sent. A link without "t": no expiry, the link stays.
    const int downs = d115.count(u"/open/ufile/downurl"_s);
    EXPECT_FALSE(runTask(plugin().getDownloadUrl(QString(), true)).url);
    EXPECT_EQ(d115.count(u"/open/ufile/downurl"_s), downs);
    // failNext() sets the next answer for a path and is not limited to failures. Here it supplies
    // a successful link that has no "t" parameter.
    d115.failNext(u"/open/ufile/downurl"_s, 200,
                  R"({"state":true,"data":{"1":{"pick_code":"p","url":{"url":"https://cdn.example/a.mp3?s=1"}}}})");
    const Drive115Download_c plain = runTask(plugin().getDownloadUrl(u"p"_s, true));
    EXPECT_EQ(plain.url, u"https://cdn.example/a.mp3?s=1"_s);
    EXPECT_FALSE(plain.expires);
}

// Covers three states of the token: still valid, expired with a renewal that works, and expired
// with a renewal that is refused.
TEST_F(Drive115Client, AnExpiredTokenIsRenewedAtThePassportOnce)
{
    signInAda();
    // A token with time left: used as it is.
    bind115(now + 3600);
    // The second argument forces a reread. Without it the later call could be answered from the
    // cached record, and no request would arrive to set off the renewal.
    EXPECT_TRUE(runTask(plugin().getUserDriveInfo(true, true)));
    EXPECT_EQ(d115.count(u"/open/refreshToken"_s), 0);
    // An expired one: renewed first, stored on the account; the renewal carries no Authorization.
    bind115(now - 60);
    const auto info = runTask(plugin().getUserDriveInfo(true, true));
    ASSERT_TRUE(info);
    EXPECT_EQ(d115.count(u"/open/refreshToken"_s), 1);
    EXPECT_EQ(d115.lastParams(u"/open/refreshToken"_s).value(u"refresh_token"_s), u"115-rt-old"_s);
    EXPECT_EQ(d115.authorizations().value(u"/open/refreshToken"_s), QStringList{QString()});
    // The last entry is the request made after the renewal. The one before it, from the valid
    // token, still carried 115-at-old.
    EXPECT_EQ(d115.authorizations().value(u"/open/user/info"_s).last(), u"Bearer 115-at-1"_s);
    // Reads the record on the maker's server, not the client's own state, so it shows that the new
    // token pair was really stored there. 12 is ada's account id.
    const auto stored = Drive115Token_c::fromJsonStr(maker.record(12).value(u"token_115drive"_s).toString());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accessToken, u"115-at-1"_s);
    EXPECT_EQ(stored->reflushToken, u"115-rt-1"_s);
    // The passport answers with a lifetime, but the stored value is a point in time: the current
    // second plus that lifetime.
    EXPECT_EQ(stored->expires, now + d115.expiresIn);

    // A failed renewal answers nothing and keeps the stored token.
    bind115(now - 600);
    // bind115() has just put the old pair back, already expired. The refusal comes with status
    // 200, so only its state of 0 shows that the renewal failed.
    d115.failNext(u"/open/refreshToken"_s, 200, R"({"state":0,"message":"refresh_token 无效"})");
    hooks.toasts.clear();
    // An expired token must not be handed out as a fallback, so the answer is empty when the
    // renewal fails.
    EXPECT_FALSE(runTask(Drive115Plugin_c::authorization()));
    EXPECT_EQ(store->user.value().token_115drive->accessToken, u"115-at-old"_s);
}

TEST_F(Drive115Client, A401OnAPostIsNotSentAgain)
{
    signInBound();
    const QString id = d115.addFile({.name = u"a.mp3"_s, .bytes = "x"});
    // The stub now refuses a token whose stored expiry is still an hour away. The client cannot
    // know this before it sends the request.
    d115.revoke(u"115-at-old"_s);
    hooks.toasts.clear();
    EXPECT_FALSE(runTask(plugin().updateFile(id, u"b.mp3"_s)));
    // Exactly one update arrives. Sending a change a second time could apply it twice, so the
    // failure is reported and the caller decides.
    EXPECT_EQ(d115.count(u"/open/ufile/update"_s), 1);
    EXPECT_EQ(d115.count(u"/open/refreshToken"_s), 0); // the token is not due
    EXPECT_TRUE(hooks.toasts.contains(u"『115』access_token 无效"_s)) << hooks.toasts.join(u',').toStdString();
}

// The account record is read once and then served from memory. A forced reread that fails must not
// wipe what is already known.
TEST_F(Drive115Client, AccountInfoIsCachedUntilAReread)
{
    signInBound();
    const auto first = runTask(plugin().getUserDriveInfo());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->user_name, u"115用户"_s);
    EXPECT_EQ(first->levelName, u"年费VIP"_s);
    EXPECT_EQ(first->usedSpace, u"1.2GB"_s);
    EXPECT_EQ(first->totalSpace, u"2TB"_s);
    EXPECT_EQ(Drive115SettingPage::spaceText(*first), u"『年费VIP』\n已用1.2GB/共2TB"_s);
    // Answered from the cache, so the request count stays at 1.
    runTask(plugin().getUserDriveInfo());
    EXPECT_EQ(d115.count(u"/open/user/info"_s), 1);
    // A failed reread keeps the cache and tips only when asked.
    d115.failNext(u"/open/user/info"_s, 200, R"({"state":false,"message":"维护中"})");
    hooks.toasts.clear();
    // The first argument turns the tip off and the second forces the reread. The call itself
    // reports failure even though the cached record is still there.
    EXPECT_FALSE(runTask(plugin().getUserDriveInfo(false, true)));
    EXPECT_TRUE(hooks.toasts.isEmpty());
    ASSERT_TRUE(plugin().userInfo());
    EXPECT_EQ(plugin().userInfo()->user_name, u"115用户"_s);
    // A key of the wrong kind gives no record.
    EXPECT_FALSE(Drive115UserInfo_c::fromJson(QJsonObject{{u"user_name"_s, 5}}));
    // Missing keys are accepted, unlike keys of the wrong kind: an empty object gives a record
    // whose avatar is blank and whose space is not set.
    const auto empty = Drive115UserInfo_c::fromJson(QJsonObject{});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->avatar.src.isEmpty());
    EXPECT_FALSE(empty->totalSpace);
}

// Walks the whole login: verifier and challenge, the code request, the status polls and the
// exchange for a token.
TEST_F(Drive115Client, DeviceCodeLoginWithPkce)
{
    // The verifier is kept for the run of the program, so one made by an earlier test has to be
    // dropped first.
    Drive115Plugin_c::resetCodeVerifierForTest();
    const QString verifier = Drive115Plugin_c::code_verifier();
    EXPECT_EQ(verifier.size(), 64);
    EXPECT_TRUE(QRegularExpression(u"^[A-Z0-9]{64}$"_s).match(verifier).hasMatch());
    // A second call must return the same verifier. The code request sends its hash and the later
    // exchange has to prove that same value.
    EXPECT_EQ(Drive115Plugin_c::code_verifier(), verifier);
    const QString challenge = Drive115Plugin_c::codeChallenge(verifier);
    // SHA-256 gives 32 bytes, which Base64 writes as 43 characters and one "=", 44 in all. The
    // challenge keeps this padding and hashes the verifier's text as it stands.
    EXPECT_EQ(challenge.size(), 44);
    EXPECT_TRUE(challenge.endsWith(u'='));
    EXPECT_EQ(challenge, QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256).toBase64()));

    const auto code = runTask(plugin().getLoginQrCodeUrl());
    ASSERT_TRUE(code);
    EXPECT_EQ(code->uid, u"uid-1"_s);
    EXPECT_EQ(d115.lastChallenge(), challenge);
    EXPECT_EQ(d115.lastParams(u"/open/authDeviceCode"_s).value(u"code_challenge_method"_s), u"sha256"_s);
    EXPECT_EQ(d115.lastParams(u"/open/authDeviceCode"_s).value(u"client_id"_s), d115.clientId);
    // A second code of the run uses the same challenge; a new run a new one.
    ASSERT_TRUE(runTask(plugin().getLoginQrCodeUrl()));
    EXPECT_EQ(d115.lastChallenge(), challenge);

    // Status answers: (state, status), nothing for what does not read.
    d115.scriptQr({{1, -1}, {1, 1}, {0, 1}});
    // Each poll takes the next scripted pair. A status of -1 stands for an answer without one,
    // which the client reports as an empty status and not as a number.
    auto status = runTask(plugin().getLoginQrCodeStatu(code->uid, code->time, code->sign));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->state, 1);
    EXPECT_FALSE(status->status);
    status = runTask(plugin().getLoginQrCodeStatu(code->uid, code->time, code->sign));
    EXPECT_EQ(status->status, 1);
    status = runTask(plugin().getLoginQrCodeStatu(code->uid, code->time, code->sign));
    EXPECT_EQ(status->state, 0);
    // All four come with HTTP 200, so it is the reading that refuses them: no JSON, a state given
    // as text, data that is an array, and a status given as text.
    for (const QByteArray &bad : {QByteArray("not json"), QByteArray(R"({"state":"1"})"), QByteArray(R"({"state":1,"data":[]})"),
                                  QByteArray(R"({"state":1,"data":{"status":"2"}})")}) {
        d115.failNext(u"/get/status/"_s, 200, bad);
        EXPECT_FALSE(runTask(plugin().getLoginQrCodeStatu(code->uid, code->time, code->sign))) << bad.toStdString();
    }
    // A 502 gives nothing although its body says state 1. It raises no toast, since the login
    // sheet repeats this request over and over.
    d115.failNext(u"/get/status/"_s, 502, R"({"state":1})");
    hooks.toasts.clear();
    EXPECT_FALSE(runTask(plugin().getLoginQrCodeStatu(code->uid, code->time, code->sign)));
    EXPECT_TRUE(hooks.toasts.isEmpty());

    // The exchange proves the verifier; none of the login requests carries an Authorization.
    const auto token = runTask(plugin().deviceCodeToToken(code->uid));
    ASSERT_TRUE(token);
    EXPECT_EQ(token->accessToken, u"115-at-1"_s);
    EXPECT_EQ(token->expires, now + d115.expiresIn);
    // The account is not signed in to the drive yet, so the header must be empty on all three
    // paths.
    for (const QString &path : {u"/open/authDeviceCode"_s, u"/get/status/"_s, u"/open/deviceCodeToToken"_s})
        for (const QString &a : d115.authorizations().value(path))
            EXPECT_TRUE(a.isEmpty()) << path.toStdString();
    EXPECT_FALSE(runTask(plugin().deviceCodeToToken(code->uid))); // used up

    // Dropping the verifier stands for a new run of the program: the next one is made afresh and
    // its hash differs.
    Drive115Plugin_c::resetCodeVerifierForTest();
    EXPECT_NE(Drive115Plugin_c::codeChallenge(Drive115Plugin_c::code_verifier()), challenge);
}

TEST_F(Drive115Client, FileChangesReportWhatTheDriveDid)
{
    signInBound();
    const QString a = d115.addFile({.name = u"a.mp3"_s, .bytes = "x"});
    const QString b = d115.addFile({.name = u"b.mp3"_s, .bytes = "x"});
    const QString c = d115.addFile({.name = u"c.mp3"_s, .bytes = "x"});
    EXPECT_TRUE(runTask(plugin().deleteFiles({a, b, c})));
    const auto form = d115.lastParams(u"/open/ufile/delete"_s);
    // The three ids travel in one request, joined by commas in the order given. Without a folder
    // argument the parent_id key is left out entirely.
    EXPECT_EQ(form.value(u"file_ids"_s), QStringList({a, b, c}).join(u','));
    EXPECT_FALSE(form.contains(u"parent_id"_s));
    EXPECT_TRUE(d115.names(u"0"_s).isEmpty());

    const QString d = d115.addFile({.name = u"d.mp3"_s, .bytes = "x"});
    EXPECT_TRUE(runTask(plugin().deleteFiles({d}, u"0"_s)));
    EXPECT_EQ(d115.lastParams(u"/open/ufile/delete"_s).value(u"parent_id"_s), u"0"_s);
    EXPECT_EQ(d115.lastParams(u"/open/ufile/delete"_s).value(u"file_ids"_s), d);

    EXPECT_TRUE(runTask(plugin().createDir(u"新的"_s, u"0"_s)));
    // The earlier files are all deleted by now, so the new folder is the only name left in the
    // root.
    EXPECT_EQ(d115.names(u"0"_s), QStringList{u"新的"_s});
    const QString e = d115.addFile({.name = u"e.mp3"_s, .bytes = "x"});
    EXPECT_TRUE(runTask(plugin().updateFile(e, u"f.mp3"_s)));
    EXPECT_EQ(d115.names(u"0"_s), (QStringList{u"新的"_s, u"f.mp3"_s}));

    // A 200 whose body says it failed is a failure, with the drive's message; an empty 200 body
    // counts as done.
    hooks.toasts.clear();
    // "404" is a file id the stub does not know, not an HTTP status.
    EXPECT_FALSE(runTask(plugin().deleteFiles({u"404"_s})));
    EXPECT_TRUE(hooks.toasts.contains(u"『115』文件不存在"_s)) << hooks.toasts.join(u',').toStdString();
    d115.failNext(u"/open/folder/add"_s, 200, "");
    // An empty body is not the same as an empty object: "{}" with status 200 counts as a failure
    // in the table of answers above.
    EXPECT_TRUE(runTask(plugin().createDir(u"x"_s, u"0"_s)));
}

// Takes a listed song through its source row, first to a playable link and then to the lyric file
// that lies beside it.
TEST_F(Drive115Client, SourceRowResolvesAndFindsTheSideCarLyric)
{
    signInBound();
    const QString song = d115.addFile({.name = u"夜曲.mp3"_s, .bytes = "abc"});
    d115.addFile({.name = u"夜曲.lrc"_s, .bytes = "[00:01.00]x"});
    const auto page = runTask(plugin().getFileList(u"0"_s, std::nullopt, 0, 20, {}));
    ASSERT_TRUE(page.first);
    // The folder also holds the .lrc file, so the song is found by its id, which the node keeps as
    // its path.
    MyDirPtr node;
    for (const MyDirPtr &n : *page.first)
        if (n->path == song)
            node = n;
    ASSERT_TRUE(node && node->song);
    const MySrc_c src = node->song->audio.first();
    const auto resolved = runTask(Drive115SrcRow_c::resolve(src));
    ASSERT_TRUE(resolved);
    ASSERT_EQ(resolved->audio.size(), 1);
    // The resolved source replaces the pick code with the real link, and the deadline is the
    // link's own "t" value.
    EXPECT_EQ(resolved->audio.first().src, QString(d115.origin() + u"/download/"_s + song + u"?t=4102444800&s=x"_s));
    EXPECT_EQ(resolved->deadline, 4102444800);

    const auto lyric = runTask(Drive115SrcRow_c::sideLyricUrl(src));
    ASSERT_TRUE(lyric);
    EXPECT_TRUE(lyric->contains(u"/download/"_s));
    // The lyric is found by a search for the song's name with its ending changed, limited to one
    // row.
    const auto q = d115.lastParams(u"/open/ufile/search"_s);
    EXPECT_EQ(q.value(u"search_value"_s), u"夜曲.lrc"_s);
    EXPECT_EQ(q.value(u"suffix"_s), u"lrc"_s);
    EXPECT_EQ(q.value(u"limit"_s), u"1"_s);
    // Only the last ending is replaced, so dots inside the name stay.
    EXPECT_EQ(Drive115SrcRow_c::lyricNameOf(u"a.b.flac"_s), u"a.b.lrc"_s);

    // No pick code: nothing to resolve.
    MySrc_c empty = src;
    empty.src.clear();
    EXPECT_FALSE(runTask(Drive115SrcRow_c::resolve(empty)));
}

// Songs are gathered from the bound folder and the folders inside it: 3 in 专辑 and 2 in CD2 give 5.
// The 4 in the root must stay out.
TEST_F(Drive115Client, FolderBindingsLoadTheSongsBelowTheFolders)
{
    signInBound();
    const QString top = d115.addFile({.name = u"专辑"_s, .folder = true});
    const QString inner = d115.addFile({.name = u"CD2"_s, .folder = true, .parent = top});
    addSongs(3, top);
    addSongs(2, inner);
    addSongs(4); // the root, not bound

    // Kind 40 is the number the 115 loader answers to. Each entry of the list names one folder by
    // its id and its display name.
    SongListenerBase_c binding = SongListenerBase_c::make(40, std::nullopt, QList<JsonNode_c>{JsonNode_c::object({{u"file_id"_s, top}, {u"name"_s, u"专辑"_s}})});
    EXPECT_EQ(binding.getName(), u"『1』专辑"_s);
    const auto songs = runTask(Drive115ListenerLoader_c::load(binding, nullptr));
    ASSERT_TRUE(songs);
    EXPECT_EQ(songs->size(), 5);
    // The loader reads pages of 100, where the folder browser opens with 20.
    for (const QMap<QString, QString> &q : d115.params(u"/open/ufile/files"_s))
        EXPECT_EQ(q.value(u"limit"_s), u"100"_s);

    // A binding without any list of folders gives no result at all. That differs from the case
    // below, where the list exists but its folder has no file_id: there the result is an empty
    // list.
    EXPECT_FALSE(runTask(Drive115ListenerLoader_c::load(SongListenerBase_c::make(40, std::nullopt, std::nullopt), nullptr)));
    // A folder that fails to load gives no songs, not a failure.
    const auto none = runTask(Drive115ListenerLoader_c::load(
        SongListenerBase_c::make(40, std::nullopt, QList<JsonNode_c>{JsonNode_c::object({{u"name"_s, u"x"_s}})}), nullptr));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}
