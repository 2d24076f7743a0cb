// The hidden settings page (its rows, the administrator's row, the log upload with its cut and its
// progress, the playback information) and the server address page (applying a base address, the
// ready choices, the server check against a loopback server, saving the address row).
#include "settings_fixture.h"

#include "account/user_store.h"
#include "core/net/my_url.h"
#include "kit/progress/progress_bar.h"
#include "settings/hide_setting_page.h"
#include "settings/server_network_setting_page.h"
#include "support/run_task.h"
#include "support/stub_http_server.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;
using sonvia::test::StubHttpServer;
using sonvia::test::StubResponse;

namespace {

// Drives the hidden settings page and the server address page through their static functions,
// shared state objects and real widgets. Log uploads go through one process-wide hook, which a
// test replaces with a coroutine that either answers at once or waits for a flag. Work that ends
// by itself is run to its end with runTask, while a check or an open sheet that must be watched
// midway is detached and then polled with waitFor. The hook, the server address and the signed-in
// user outlive a single test, so the fixture resets them in TearDown before the base fixture takes
// down the rest.
class HideSettingTest : public SettingsTest
{
protected:
    void TearDown() override
    {
        HideSettingLogUpload_c::upload = nullptr;
        MyUrl_e::resetDefaults();
        if (user) {
            MyStore::forget<UserStore>();
            user = nullptr;
        }
        SettingsTest::TearDown();
    }
    // Builds the store on the first call only, so a second call in the same test just switches the
    // user. The user data is notified before the login flag, so whoever reacts to the login
    // already finds the new uid.
    void signIn(qint64 uid)
    {
        if (!user) {
            user = UserStore::buildInstance();
            MyStore::put(user);
            user->setReady(true);
        }
        UserDataEntity_c d;
        d.uid = uid;
        user->user.notify(d);
        user->isLogin.notify(true);
    }
    // Needs an earlier signIn, since user is null until then. Only the flag changes; the last uid
    // stays in the store.
    void signOut() { user->isLogin.notify(false); }
    static QStringList titles(const QList<MySettingListItemData_c> &rows)
    {
        QStringList out;
        for (const auto &r : rows)
            out << r.title;
        return out;
    }
    // Creates a file of exactly `size` bytes and returns its path, so the call can stand inside an
    // expression. It writes blocks of 1 MiB and a shorter last one: 10 MiB - 1 gives nine full
    // blocks and one of 1048575 bytes. Size 0 leaves an empty file.
    static QString writeFile(const QString &path, qint64 size)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray chunk(1 << 20, 'a');
        qint64 left = size;
        while (left > 0) {
            const qint64 n = std::min<qint64>(left, chunk.size());
            f.write(chunk.constData(), n);
            left -= n;
        }
        f.write("");
        f.close();
        return path;
    }
    UserStore *user = nullptr;
};

// The uploads the tests stand in for: noted, half a progress report, then the given answer.
QCoro::Task<bool> hideFakeUpload(QList<std::pair<int, qint64>> *sent, QString path, int type,
                                 std::function<void(qint64, qint64)> progress, bool stored)
{
    // The size is read while the upload runs, so it shows the file after the cut and before it is
    // emptied.
    sent->append({type, QFile(path).size()});
    progress(1, 2);
    co_return stored;
}

// An upload that runs until `release` is set.
QCoro::Task<bool> hideHeldUpload(std::shared_ptr<bool> release)
{
    // Polls every 20 ms. The flag is held by value in the coroutine, so it stays alive even if the
    // test's own pointer has gone.
    while (!*release)
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    co_return true;
}

// Whole lists are compared with this one, so the order counts as well as the titles.
const QStringList kHideRows{u"日志"_s, u"上传日志"_s, u"自定义服务器"_s, u"当前音乐播放信息"_s, u"Libmpv 控制台"_s};

// The extra row hangs on the uid at the moment of construction: 1000001 gets the five plain rows,
// 1000000 gets six. Signing out does not touch a page that already exists, while a page made
// afterwards is back to five.
TEST_F(HideSettingTest, RowsAndTheAdministratorsRowWhenThePageIsMade)
{
    EXPECT_EQ(titles(HideSettingPage::rows()), kHideRows);
    signIn(1000001);
    EXPECT_EQ(titles(HideSettingPage::rows()), kHideRows);
    signIn(1000000);
    HideSettingPage before;
    EXPECT_EQ(titles(before.list()->rows), kHideRows + QStringList{u"后台管理"_s});
    signOut();
    EXPECT_EQ(titles(before.list()->rows).size(), 6); // built once
    HideSettingPage after;
    EXPECT_EQ(titles(after.list()->rows), kHideRows);
    const auto rows = HideSettingPage::rows();
    // Index 2 is the custom server row, the one that carries a warning; 0 and 1 are the two log
    // rows, whose icon names must be set because they are dereferenced here.
    EXPECT_EQ(rows[2].infoCross, std::optional<QString>(u"不了解请勿修改"_s));
    EXPECT_TRUE(MySvg::exists(*rows[0].leaderSvgName));
    EXPECT_TRUE(MySvg::exists(*rows[1].leaderSvgName));
}

TEST_F(HideSettingTest, RowsOpenTheirRoutes)
{
    // The root route lies under everything, so the two back() calls in each round, first from the
    // opened page and then from the settings page, end at the same place and the next round starts
    // afresh.
    SnvRoute_c::open(u"/"_s);
    drain();
    const QList<std::pair<QString, QString>> cases{{u"日志"_s, u"/setting/hideSetting/log"_s},
                                                   {u"自定义服务器"_s, u"/setting/hideSetting/serverNetworkSetting"_s},
                                                   {u"Libmpv 控制台"_s, u"/setting/hideSetting/libmpvConsole"_s}};
    for (const auto &[title, route] : cases) {
        SnvRoute_c::open(u"/setting/hideSetting"_s);
        drain();
        auto *page = qobject_cast<HideSettingPage *>(topPage());
        ASSERT_TRUE(page);
        tapRow(page->list(), title);
        EXPECT_EQ(MyRoute_c::currentRoute(), route) << title.toStdString();
        SnvRoute_c::back();
        drain();
        SnvRoute_c::back();
        drain();
    }
    EXPECT_TRUE(qobject_cast<ServerNetWorkSettingPage *>(topPage()) == nullptr);
}

// The upload: each log cut to its tail from 10 MiB on, sent with its type, emptied once stored;
// the progress steps through 0, (0.1..0.5), 0.5, (0.6..1.0), 1.
TEST_F(HideSettingTest, LogUploadCutsSendsAndEmptiesTheFiles)
{
    // The two sizes sit on either side of the limit: a file of exactly cutAtBytes is cut down to
    // cutKeepBytes, one byte less goes out whole.
    const QString info = writeFile(dataDir.path() + u"/info.log"_s, HideSettingLogUpload_c::cutAtBytes);
    const QString error = writeFile(dataDir.path() + u"/error.log"_s, HideSettingLogUpload_c::cutAtBytes - 1);
    QList<std::pair<int, qint64>> sent;
    HideSettingLogUpload_c::upload = [&sent](QString path, int type, std::function<void(qint64, qint64)> progress) {
        return hideFakeUpload(&sent, path, type, progress, true);
    };
    auto state = std::make_shared<HideSettingLogUpload_c>();
    QList<double> steps;
    // Records the progress at each change notice, so the list also proves that no extra notices
    // were sent.
    state->onChange = [&] { steps << state->progress; };
    sonvia::test::runTask(HideSettingLogUpload_c::run(state, info, error));
    // The info log goes first with type 12, then the error log with type 11.
    const QList<std::pair<int, qint64>> want{{12, HideSettingLogUpload_c::cutKeepBytes},
                                             {11, HideSettingLogUpload_c::cutAtBytes - 1}};
    EXPECT_EQ(sent, want);
    const QList<double> wantSteps{0, 0.1, 0.3, 0.5, 0.6, 0.8, 1};
    ASSERT_EQ(steps.size(), wantSteps.size());
    for (int i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i], wantSteps[i], 1e-9) << i;
    EXPECT_FALSE(state->uploading);
    EXPECT_EQ(QFile(info).size(), 0);
    EXPECT_EQ(QFile(error).size(), 0);
}

TEST_F(HideSettingTest, LogUploadWithoutFilesOrWithAFailedUpload)
{
    QList<std::pair<int, qint64>> sent;
    HideSettingLogUpload_c::upload = [&sent](QString path, int type, std::function<void(qint64, qint64)> progress) {
        return hideFakeUpload(&sent, path, type, progress, false);
    };
    auto state = std::make_shared<HideSettingLogUpload_c>();
    QList<double> steps;
    state->onChange = [&] { steps << state->progress; };
    // Neither file exists, so the hook is not called at all, yet the progress still passes the
    // half and the end.
    sonvia::test::runTask(HideSettingLogUpload_c::run(state, dataDir.path() + u"/none1.log"_s, dataDir.path() + u"/none2.log"_s));
    EXPECT_EQ(steps, (QList<double>{0, 0.5, 1}));
    EXPECT_TRUE(sent.isEmpty());
    // A failed upload keeps the file.
    const QString info = writeFile(dataDir.path() + u"/info.log"_s, 100);
    // One existing file and one missing: a single upload is made, and its false answer must leave
    // all 100 bytes in place while the state still stops being busy.
    sonvia::test::runTask(HideSettingLogUpload_c::run(state, info, dataDir.path() + u"/none2.log"_s));
    EXPECT_EQ(sent.size(), 1);
    EXPECT_EQ(QFile(info).size(), 100);
    EXPECT_FALSE(state->uploading);
}

TEST_F(HideSettingTest, LogUploadSheetKeepsItsButtonBusyUntilTheUploadEnds)
{
    auto release = std::make_shared<bool>(false);
    HideSettingLogUpload_c::upload = [release](QString, int, std::function<void(qint64, qint64)>) {
        return hideHeldUpload(release);
    };
    // A log file has to exist first: for a missing file the hook is not called, and the sheet
    // would be done before its busy state could be seen.
    SnvLogger::initDo(dataDir.path());
    Loggerzq::to().info(LogzqItem(u"x"_s, QStringList{u"y"_s}));
    // Detached, because the sheet stays open until its button is clicked further down; waiting for
    // it here would block the test.
    snvDetach(HideSettingPage::showLogUpload(), "test.upload");
    drain();
    QWidget *top = MyPopup::topModal();
    ASSERT_TRUE(top);
    auto *status = top->findChild<MyText *>(u"logUploadStatus"_s);
    ASSERT_TRUE(status);
    ASSERT_TRUE(waitFor([&] { return status->text == u"正在上传日志..."_s; }));
    auto *done = top->findChild<QWidget *>(u"logUploadDone"_s);
    ASSERT_TRUE(done);
    QTest::mouseClick(done, Qt::LeftButton);
    drain();
    EXPECT_EQ(MyPopup::topModal(), top); // busy: the button does nothing
    *release = true;
    // The status text is emptied at the end of the upload, which marks the moment from which the
    // button closes the sheet.
    ASSERT_TRUE(waitFor([&] { return status->text.isEmpty(); }));
    EXPECT_NEAR(top->findChild<MyProgressBar *>(u"logUploadProgress"_s)->length(), 1.0, 1e-9);
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return MyPopup::topModal() != top; }));
    SnvLogger::shutdown();
}

TEST_F(HideSettingTest, PlaybackInformationLines)
{
    const auto lines = HideSettingPage::playInfoLines();
    QStringList labels;
    for (const auto &[label, value] : lines)
        labels << label;
    EXPECT_EQ(labels, (QStringList{u"Song"_s, u"UseAudioSrc"_s, u"State - null"_s, u"UseIconSrc"_s, u"UseIconSrc96"_s,
                                   u"Icon"_s, u"Icon-96"_s}));
    // Nothing is playing here. A missing source is shown as the text "null", whereas the state
    // line carries its state in the label and has no value at all.
    EXPECT_EQ(lines[1].second, std::optional<QString>(u"null"_s));
    EXPECT_FALSE(lines[2].second.has_value());
    EXPECT_EQ(lines[6].second, std::optional<QString>(u"null"_s));
}

// ---- the server address page

TEST_F(HideSettingTest, ApplyingABaseAddressFillsTheHeaderValues)
{
    ServerNetWorkSettingPage page;
    auto &s = page.state();
    // The form starts out with the server in force.
    EXPECT_EQ(*s.baseUrl, MyUrl_e::prefix);
    EXPECT_EQ(*s.host, MyUrl_e::host);
    *s.baseUrl = u"  http://127.0.0.1:8087/api/v2 "_s;
    // Applying trims the blanks, adds the final "/" and derives the rest without the path: the
    // origin has no final slash, the referer has one, and the host keeps its port.
    ASSERT_TRUE(ServerNetWorkSettingPage::applyBaseUrl(s));
    EXPECT_EQ(*s.baseUrl, u"http://127.0.0.1:8087/api/v2/"_s);
    EXPECT_EQ(*s.origin, u"http://127.0.0.1:8087"_s);
    EXPECT_EQ(*s.referer, u"http://127.0.0.1:8087/"_s);
    EXPECT_EQ(*s.host, u"127.0.0.1:8087"_s);
    // Wrong scheme, empty, no scheme, no host: each is refused with the toast, and the header
    // values of the last good address stay.
    for (const QString &bad : {u"ftp://127.0.0.1/"_s, QString(), u"127.0.0.1/"_s, u"http:///"_s}) {
        *s.baseUrl = bad;
        EXPECT_FALSE(ServerNetWorkSettingPage::applyBaseUrl(s)) << bad.toStdString();
        EXPECT_EQ(MyPopup::currentToastText(), u"BaseUrl不符合要求"_s);
        EXPECT_EQ(*s.host, u"127.0.0.1:8087"_s);
    }
    ServerNetWorkSettingPage::chooseLocal(s);
    EXPECT_EQ((QStringList{*s.baseUrl, *s.referer, *s.origin, *s.host}),
              (QStringList{u"http://127.0.0.1/"_s, u"http://127.0.0.1/"_s, u"http://127.0.0.1"_s, u"127.0.0.1"_s}));
    // Emptying the form does not change the address in use; only saving does, as the saving test
    // shows.
    const QString inForce = MyUrl_e::prefix;
    ServerNetWorkSettingPage::chooseNone(s);
    EXPECT_EQ((QStringList{*s.baseUrl, *s.referer, *s.origin, *s.host}), (QStringList{{}, {}, {}, {}}));
    EXPECT_EQ(MyUrl_e::prefix, inForce);
}

TEST_F(HideSettingTest, ServerCheckShowsTheLatestChecksState)
{
    StubHttpServer a;
    StubHttpServer b;
    // Both servers answer with code 2000 and differ only in `data`, which is what the page turns
    // into its status: 200 means available.
    a.on(u"/api/global/available"_s, StubResponse::json(R"({"code":2000,"data":400,"tip":""})", 200));
    b.on(u"/api/global/available"_s, StubResponse::json(R"({"code":2000,"data":200,"tip":""})", 200));
    ServerNetWorkSettingPage page;
    auto state = page.sharedState();
    *state->baseUrl = u"http://127.0.0.1:%1/"_s.arg(a.port());
    snvDetach(ServerNetWorkSettingPage::checkServer(state), "test.check");
    // The status is set before the check first suspends, so it can be read straight after
    // detaching.
    EXPECT_EQ(state->status, u"正在检测中..."_s);
    *state->baseUrl = u"http://127.0.0.1:%1/"_s.arg(b.port());
    *state->referer = u"http://127.0.0.1:%1/"_s.arg(b.port());
    // Starts a second check while the first is still open. The state must end up with b's address
    // and b's answer, whichever reply comes in first; a's 400 must not overwrite it.
    snvDetach(ServerNetWorkSettingPage::checkServer(state), "test.check");
    ASSERT_TRUE(waitFor([&] { return a.requestCount(u"/api/global/available"_s) == 1 && state->status != u"正在检测中..."_s; }));
    drain();
    EXPECT_EQ(state->testing, *state->baseUrl);
    EXPECT_EQ(state->status, u"服务器正常可用"_s);
    ASSERT_EQ(b.requestCount(u"/api/global/available"_s), 1);

    // 403 is not a state the page knows: it stays checking; no server: "服务器异常".
    b.on(u"/api/global/available"_s, StubResponse::json(R"({"code":2000,"data":403,"tip":""})", 200));
    snvDetach(ServerNetWorkSettingPage::checkServer(state), "test.check");
    // The status cannot serve as the signal here because it is expected not to change, so the test
    // waits for the request and then lets the reply be handled.
    ASSERT_TRUE(waitFor([&] { return b.requestCount(u"/api/global/available"_s) == 2; }));
    drain(20);
    EXPECT_EQ(state->status, u"正在检测中..."_s);
    quint16 gone = 0;
    {
        StubHttpServer closed;
        // Takes a port that was just in use and whose server is gone at the end of the block, so
        // the connection finds nobody listening.
        gone = closed.port();
    }
    *state->baseUrl = u"http://127.0.0.1:%1/"_s.arg(gone);
    snvDetach(ServerNetWorkSettingPage::checkServer(state), "test.check");
    EXPECT_TRUE(waitFor([&] { return state->status == u"服务器异常"_s; }));
}

TEST_F(HideSettingTest, SavingStoresTheAddressRowAndBadValuesStoreNothing)
{
    SnvRoute_c::open(u"/"_s);
    drain();
    SnvRoute_c::open(u"/setting/hideSetting/serverNetworkSetting"_s);
    drain();
    auto *page = qobject_cast<ServerNetWorkSettingPage *>(topPage());
    ASSERT_TRUE(page);
    auto state = page->sharedState();
    // A base address without its final "/", a header value with a line break: refused, kept.
    *state->baseUrl = u"http://127.0.0.1:9"_s;
    // Unlike applyBaseUrl, save does not add the missing "/" but refuses the address.
    EXPECT_FALSE(sonvia::test::runTask(ServerNetWorkSettingPage::save(state)));
    EXPECT_EQ(MyPopup::currentToastText(), u"BaseUrl不符合要求"_s);
    *state->baseUrl = u"http://127.0.0.1:9/"_s;
    *state->referer = u"http://127.0.0.1:9/"_s;
    *state->origin = u"http://127.0.0.1:9"_s;
    *state->host = u"127.0.0.1\r\nX: y"_s;
    // The host goes into a request header, where a line break would begin another header line. The
    // toast names the field that was refused.
    EXPECT_FALSE(sonvia::test::runTask(ServerNetWorkSettingPage::save(state)));
    EXPECT_EQ(MyPopup::currentToastText(), u"Host不符合要求"_s);
    // After both refusals no row has been written and the page is still open.
    EXPECT_FALSE(row(1200007).has_value());
    EXPECT_EQ(qobject_cast<ServerNetWorkSettingPage *>(topPage()), page);

    *state->host = u"127.0.0.1:9"_s;
    *state->origin = u"http://127.0.0.1:9"_s;
    *state->referer = u"http://127.0.0.1:9/"_s;
    EXPECT_TRUE(sonvia::test::runTask(ServerNetWorkSettingPage::save(state)));
    // The row is compared as text, so the order of the keys is part of what is checked.
    EXPECT_EQ(row(1200007), std::optional<QString>(u"{\"prefix\":\"http://127.0.0.1:9/\",\"referer\":\"http://127.0.0.1:9/\","
                                                    "\"origin\":\"http://127.0.0.1:9\",\"host\":\"127.0.0.1:9\"}"_s));
    drain();
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/"_s);
    ASSERT_FALSE(MyPopup::snackBars().isEmpty());

    // Back to no server: the page starts with the server in force, the default choice empties it.
    SnvRoute_c::open(u"/setting/hideSetting/serverNetworkSetting"_s);
    drain();
    // Saving has left the first page, so both the page pointer and the state are taken anew from
    // the reopened one.
    page = qobject_cast<ServerNetWorkSettingPage *>(topPage());
    ASSERT_TRUE(page);
    state = page->sharedState();
    EXPECT_EQ(*state->baseUrl, u"http://127.0.0.1:9/"_s);
    ServerNetWorkSettingPage::chooseNone(*state);
    // An empty address is accepted here, though applyBaseUrl refuses it: it means no server. The
    // row is kept with four empty strings rather than removed.
    EXPECT_TRUE(sonvia::test::runTask(ServerNetWorkSettingPage::save(state)));
    EXPECT_EQ(row(1200007), std::optional<QString>(u"{\"prefix\":\"\",\"referer\":\"\",\"origin\":\"\",\"host\":\"\"}"_s));
    EXPECT_FALSE(MyUrl_e::hasServer());
}

TEST_F(HideSettingTest, Renders)
{
    // Signed in as 1000000 so that the picture includes the administrator's row.
    signIn(1000000);
    renderBoth(u"hide_setting"_s, [] { return new HideSettingPage(); });
    renderBoth(u"server_network_setting"_s, [] {
        auto *page = new ServerNetWorkSettingPage();
        // The result of a check is written straight into the state and shown by refresh(), so the
        // picture needs no running server.
        page->state().testing = u"http://127.0.0.1:8087/"_s;
        page->state().status = u"服务器正常可用"_s;
        page->state().refresh();
        return page;
    });
    // The upload sheet while a log is being sent.
    SnvLogger::initDo(dataDir.path());
    Loggerzq::to().info(LogzqItem(u"x"_s, QStringList{u"y"_s}));
    auto release = std::make_shared<bool>(false);
    // Reports half before the held task begins, so the bar stands partway for as long as the flag
    // is unset.
    HideSettingLogUpload_c::upload = [release](QString, int, std::function<void(qint64, qint64)> progress) {
        progress(1, 2);
        return hideHeldUpload(release);
    };
    renderPopupBoth(u"log_upload_sheet"_s, [] { snvDetach(HideSettingPage::showLogUpload(), "test.upload"); });
    *release = true;
    // Gives the held upload time to see the flag and finish before the logger is shut down.
    drain(20);
    SnvLogger::shutdown();
    renderPopupBoth(u"play_info_sheet"_s, [] { snvDetach(HideSettingPage::showPlayInfo(), "test.info"); });
}

} // namespace
