// The about page, the open-source page and the licence page: rows and links (a cancelled link
// opens nothing), the logo's long press, the update check and the version history against the
// maker's server stub, the licence text and its placeholder, and the renders.
#include "settings_fixture.h"

#include "core/net/snv_net_client.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/markdown_view.h"
#include "settings/about_links.h"
#include "settings/about_page.h"
#include "settings/open_source_pages.h"
#include "shell/doc_pages.h"
#include "support/maker_stub_updates.h"
#include "support/run_task.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Runs the pages against a local stub and records opened URLs instead of starting a browser. SetUp
// points a real client at the stub's port and lends it to setting, so a test puts an answer into
// state, starts a page function with runDetached and then works the popups while that coroutine is
// still pending. The link addresses are static members that outlive a test, so they are filled
// before each test and put back after it.
class AboutPagesTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        sonvia::test::installUpdateRoutes(server, state);
        // The port is read from the running stub, so the client follows whatever port this test
        // was given.
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1"_s, QString(),
                                               u"http://127.0.0.1:%1"_s.arg(server.port()), QString());
        // Only a raw pointer is lent here; net keeps the ownership, so the pointer has to be
        // cleared before net is reset.
        setting->serverClient = net.get();
        // Returning true reports the link as opened. The lambda holds this, so it must not stay
        // installed after the fixture is gone.
        MyKit_c::setUrlOpener([this](const QUrl &u) {
            opened << u;
            return true;
        });
        supplyAddresses(true);
    }
    // The addresses a deployment supplies (none by default).
    static void supplyAddresses(bool on)
    {
        // The path is appended to one fixed base, so an empty path gives the base itself. With on
        // false the result is an empty QUrl whatever the path is.
        const auto url = [on](const char *path) { return on ? QUrl(u"https://example.org/"_s + QLatin1String(path)) : QUrl(); };
        AboutLinks_c::webSite = url("");
        AboutLinks_c::downloadPage = url("download/");
        AboutLinks_c::projectsPage = url("projects/");
        // Help keeps a value in both states, which is why the test without addresses still expects
        // its row.
        AboutLinks_c::helpPage = on ? url("help/") : QUrl(u"sonvia-doc:/index"_s);
        AboutLinks_c::codeRepository = url("code/sonvia");
        AboutLinks_c::lrcLibraryRepository = url("code/rovur_ad");
        AboutLinks_c::stringLibraryRepository = url("code/ziruvi_rave_de");
        AboutLinks_c::chatGroupJoin = url("group/");
        // The number is shown as text in the row, while chatGroupJoin above is what the row opens.
        AboutLinks_c::chatGroupNumber = on ? u"123456"_s : QString();
        // Off: the pages shipped with the program.
        SettingStore::userAgreementUrl = on ? url("agreement") : SnvDocs_c::url(u"about/userAgreement"_s);
        SettingStore::privacyPolicyUrl = on ? url("privacy") : SnvDocs_c::url(u"about/privacyPolicy"_s);
    }
    void TearDown() override
    {
        // Static values would otherwise carry over into the next test in the same process.
        supplyAddresses(false);
        // An empty function replaces the recorder, which would otherwise keep a dangling this.
        MyKit_c::setUrlOpener({});
        // The borrowed pointer goes first and the client itself last, so nothing run by the base
        // class's TearDown can reach a destroyed client through setting.
        setting->serverClient = nullptr;
        SettingsTest::TearDown();
        net.reset();
    }
    // Makes one release as the stub serves it. For 8006 the id and version are 8006, the shown
    // version is "0.8006", and an empty log becomes the line "- 修复 8006".
    static QByteArray release(int version, const QString &log = QString())
    {
        const QJsonObject o{{u"id"_s, version},
                            {u"version"_s, version},
                            {u"version_str"_s, u"0.%1"_s.arg(version)},
                            {u"created_time"_s, 1700000000},
                            {u"log"_s, log.isEmpty() ? u"- 修复 %1"_s.arg(version) : log}};
        // Plain bytes let a caller join several releases between "[" and "]" to form the history
        // answer.
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
    // Replaces the stub's latest-version answer, so it has to be called before the check that
    // should see it.
    void setLast(const QByteArray &json) { state.set(&sonvia::test::MakerUpdatesState::lastVersion, {2000, json}); }
    // Runs a task started without waiting until it ends.
    void runDetached(QCoro::Task<> task, bool &done)
    {
        // The lambda captures nothing on purpose: a coroutine copies its parameters into its own
        // frame, but captures stay in the lambda object, which dies when runDetached returns and
        // may leave the coroutine suspended.
        auto wrap = [](QCoro::Task<> t, bool *d) -> QCoro::Task<> {
            co_await std::move(t);
            *d = true;
        };
        // The task runs at once up to its first suspension. Storing it drops the previous one, so
        // a test waits for done before starting another, and done must live until the task has
        // ended because the wrapper writes through its address.
        pending = std::make_unique<QCoro::Task<>>(wrap(std::move(task), &done));
    }
    // Gives an empty string when no modal is open or it has no title, so a missing sheet fails the
    // comparison and does not crash.
    static QString sheetTitle()
    {
        QWidget *top = MyPopup::topModal();
        auto *t = top ? top->findChild<MyTextInnerLine *>(u"sheetTitle"_s) : nullptr;
        return t ? t->text : QString();
    }

    // Members are destroyed in reverse order, so the client goes before the server whose port it
    // was given.
    sonvia::test::StubHttpServer server;
    sonvia::test::MakerUpdatesState state;
    std::unique_ptr<SnvNetClient_c> net;
    QList<QUrl> opened;
    std::unique_ptr<QCoro::Task<>> pending;
};

QStringList titlesOf(const QList<MySettingListItemData_c> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.title;
    return out;
}

} // namespace

TEST_F(AboutPagesTest, RowsInOrderWithTheirIconsAndDescriptions)
{
    const QList<MySettingListItemData_c> main = AboutPage::mainRows();
    EXPECT_EQ(titlesOf(main), (QStringList{u"检查更新"_s, u"更新日志"_s, u"Sonvia开源计划"_s, u"开源许可"_s, u"使用帮助"_s,
                                         u"用户协议"_s, u"隐私政策"_s}));
    EXPECT_EQ(main[0].infoCross, u"作者会不会又偷偷更新了呢"_s);
    EXPECT_EQ(main[1].infoCross, u"似乎记录了『Sonvia』的成长"_s);
    EXPECT_EQ(main[2].infoCross, u"Github: Sonvia"_s);
    EXPECT_EQ(main[3].infoCross, u"感谢大佬们的支持"_s);
    // The description is optional, and help has none at all, which differs from an empty text.
    EXPECT_FALSE(main[4].infoCross.has_value());
    const QList<MySettingListItemData_c> links = AboutPage::connectRows();
    EXPECT_EQ(titlesOf(links), (QStringList{u"官网"_s, u"下载客户端"_s, u"我们开发的项目"_s, u"联系开发者"_s, u"内测交流群（QQ）"_s}));
    // These lines are compared with the static values and not with literals, so they follow
    // whatever supplyAddresses has set.
    EXPECT_EQ(links[0].infoCross, AboutLinks_c::webSite.toString());
    EXPECT_EQ(links[3].infoCross, AboutLinks_c::developerName);
    EXPECT_EQ(links[4].infoCross, u"群号："_s + AboutLinks_c::chatGroupNumber);
    for (const auto &r : main + links) {
        // This has to be an ASSERT because the next line dereferences the optional.
        ASSERT_TRUE(r.leaderSvgName) << r.title.toStdString();
        EXPECT_TRUE(MySvg::exists(*r.leaderSvgName)) << r.leaderSvgName->toStdString();
        EXPECT_TRUE(r.normalAction && r.onItemTap) << r.title.toStdString();
    }
    EXPECT_EQ(titlesOf(OpenSourceListPage::packageRows()), (QStringList{u"SonviaGithub首页"_s, u"rovur_ad"_s, u"ziruvi_rave_de"_s}));
    EXPECT_EQ(AboutPage::versionLine(), u"Ver 0.80.5 - Public"_s);
}

// Without addresses supplied by the deployment no row shows or opens a made-up address: only the
// shipped help and documents have link rows, and the projects are listed with nothing to open.
TEST_F(AboutPagesTest, WithoutSuppliedAddressesNoLinkRowIsShown)
{
    // The row functions read the addresses when they are called, so switching them off here is
    // enough, although SetUp had switched them on.
    supplyAddresses(false);
    EXPECT_EQ(titlesOf(AboutPage::mainRows()), (QStringList{u"检查更新"_s, u"更新日志"_s, u"Sonvia开源计划"_s, u"开源许可"_s,
                                                          u"使用帮助"_s, u"用户协议"_s, u"隐私政策"_s}));
    // The developer row stays because its line is a name, which supplyAddresses does not touch.
    EXPECT_EQ(titlesOf(AboutPage::connectRows()), QStringList{u"联系开发者"_s});
    const QList<MySettingListItemData_c> projects = OpenSourceListPage::packageRows();
    EXPECT_EQ(titlesOf(projects), (QStringList{u"SonviaGithub首页"_s, u"rovur_ad"_s, u"ziruvi_rave_de"_s}));
    // Neither callback may be set, so a tap on the row has nothing to run.
    for (const MySettingListItemData_c &r : projects)
        EXPECT_FALSE(r.onItemTap || r.normalAction) << r.title.toStdString();
}

// Each link asks first: cancel opens nothing, confirm opens that address.
TEST_F(AboutPagesTest, LinksOpenOnlyAfterTheConfirm)
{
    // One case: the list holding the row, the row to tap, the URL expected in the opener, and the
    // labelled line expected in the question.
    struct Link
    {
        QList<MySettingListItemData_c> rows;
        QString title;
        QUrl url;
        QString shownLine;
    };
    // The group row is the only case where the shown line and the opened URL differ: it shows the
    // number but opens the join address.
    const QString group = u"群号："_s + AboutLinks_c::chatGroupNumber;
    const QList<Link> links{
        {AboutPage::connectRows(), u"官网"_s, AboutLinks_c::webSite, AboutLinks_c::webSite.toString()},
        {AboutPage::connectRows(), u"下载客户端"_s, AboutLinks_c::downloadPage, AboutLinks_c::downloadPage.toString()},
        {AboutPage::connectRows(), u"我们开发的项目"_s, AboutLinks_c::projectsPage, AboutLinks_c::projectsPage.toString()},
        {AboutPage::connectRows(), u"内测交流群（QQ）"_s, AboutLinks_c::chatGroupJoin, group},
        {AboutPage::mainRows(), u"使用帮助"_s, AboutLinks_c::helpPage, AboutLinks_c::helpPage.toString()},
        {AboutPage::mainRows(), u"用户协议"_s, SettingStore::userAgreementUrl, SettingStore::userAgreementUrl.toString()},
        {AboutPage::mainRows(), u"隐私政策"_s, SettingStore::privacyPolicyUrl, SettingStore::privacyPolicyUrl.toString()},
        {OpenSourceListPage::packageRows(), u"rovur_ad"_s, AboutLinks_c::lrcLibraryRepository,
         AboutLinks_c::lrcLibraryRepository.toString()},
    };
    for (const Link &l : links) {
        MySettingList list(l.rows, true);
        tapRow(&list, l.title);
        // Stops here if no question came up, since topModal() is dereferenced below.
        ASSERT_EQ(MyPopup::modalCount(), 1) << l.title.toStdString();
        EXPECT_EQ(alertTitle(), u"即将跳转浏览器访问"_s);
        auto *content = MyPopup::topModal()->findChild<MyText *>(u"alertContent"_s);
        ASSERT_TRUE(content);
        // The labelled line, and the address itself last.
        EXPECT_TRUE(content->text.contains(u"\n• "_s + l.shownLine)) << content->text.toStdString();
        // For most rows one bullet satisfies both checks, because the line is the address. The
        // group row needs two: "群号：123456" and, after it, the join address.
        EXPECT_TRUE(content->text.endsWith(u"\n• "_s + l.url.toString())) << content->text.toStdString();
        answerAlert(false);
        EXPECT_TRUE(opened.isEmpty()) << l.title.toStdString();
        // The same list is tapped again, which also shows that a cancelled question leaves the row
        // usable.
        tapRow(&list, l.title);
        answerAlert(true);
        ASSERT_EQ(opened.size(), 1) << l.title.toStdString();
        // Taking the entry out empties the record, so the isEmpty check of the next link starts
        // from nothing.
        EXPECT_EQ(opened.takeFirst(), l.url);
        EXPECT_EQ(MyPopup::modalCount(), 0);
    }
}

// A long press on the logo opens the hidden settings; a short tap does nothing.
TEST_F(AboutPagesTest, LongPressOnTheLogoOpensTheHiddenSettings)
{
    SnvRoute_c::open(u"/setting/about"_s);
    drain();
    ASSERT_EQ(MyRoute_c::currentRoute(), u"/setting/about"_s);
    // Several widgets may carry this object name, so a visible one is chosen; a hidden one would
    // not stand for what the user presses.
    QWidget *logo = nullptr;
    for (QWidget *w : topPage()->findChildren<QWidget *>(u"aboutLogo"_s))
        if (w->isVisible())
            logo = w;
    ASSERT_TRUE(logo);
    // A logo without an area could not be hit, and the short-tap check below would then pass for
    // the wrong reason.
    ASSERT_FALSE(logo->size().isEmpty());
    // Press and release follow each other directly, so the long press has no time to fire.
    QTest::mouseClick(logo, Qt::LeftButton);
    drain();
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/setting/about"_s);
    QTest::mousePress(logo, Qt::LeftButton);
    // qWait keeps the event loop running, so a long-press timer can fire while the button is down;
    // a plain sleep would block it. The press has to count as long within these 700 ms.
    QTest::qWait(700);
    QTest::mouseRelease(logo, Qt::LeftButton);
    drain();
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/setting/hideSetting"_s);
}

// The running build is the newest (also when it was ignored): a toast a second later; a newer
// release, even an ignored one, opens the update sheet; a failed request says so.
TEST_F(AboutPagesTest, UpdateCheckAnswers)
{
    // The ignored version is set both in the stored row and in the live setting, so the check
    // meets 8006 as ignored whichever of the two it reads.
    putRow(SettingStore::ignoreVersionKey.key, u"8006"_s);
    setting->ignoreVersion = 8006;
    setLast(release(8005));
    bool done = false;
    runDetached(AboutPage::checkUpdate(), done);
    ASSERT_TRUE(waitFor([&done] { return done; }));
    EXPECT_EQ(MyPopup::currentToastText(), u"当前版本已经是最新的喽"_s);
    EXPECT_EQ(MyPopup::modalCount(), 0);

    setLast(release(8006));
    done = false;
    runDetached(AboutPage::checkUpdate(), done);
    // Waits for the sheet and not for done, since the task may stay suspended for as long as the
    // sheet is open.
    ASSERT_TRUE(waitFor([] { return MyPopup::modalCount() == 1; }));
    EXPECT_TRUE(MyPopup::topModal()->findChild<QWidget *>(u"updateButtons"_s));
    // closeTop returns false once nothing is left to close, so the body stays empty.
    while (MyPopup::closeTop()) {
    }
    // The task must have ended before done is reset and pending is replaced for the next case.
    ASSERT_TRUE(waitFor([&done] { return done; }));

    state.set(&sonvia::test::MakerUpdatesState::lastVersion, {2000, "null", 500});
    done = false;
    runDetached(AboutPage::checkUpdate(), done);
    ASSERT_TRUE(waitFor([&done] { return done; }));
    EXPECT_EQ(MyPopup::currentToastText(), u"获取最新版本信息失败"_s);
    // A loading toast may be up during the request; the failure message must have replaced it and
    // not merely changed its text.
    EXPECT_NE(MyPopup::currentToastKind(), std::optional<MyToastKind_e>(MyToastKind_e::Loading));
}

// The history from build 5005 on, as Markdown; none shows the empty placeholder.
TEST_F(AboutPagesTest, VersionHistorySheet)
{
    // The history is a JSON array, so the single release is wrapped in brackets.
    state.set(&sonvia::test::MakerUpdatesState::versionLog, {2000, "[" + release(8004, u"- 新的歌词页"_s) + "]"});
    bool done = false;
    runDetached(AboutPage::showVersionLog(), done);
    ASSERT_TRUE(waitFor([] { return MyPopup::modalCount() == 1; }));
    EXPECT_EQ(sheetTitle(), u"更新日志"_s);
    auto *md = MyPopup::topModal()->findChild<MyMarkdown *>(u"versionLogMarkdown"_s);
    ASSERT_TRUE(md);
    EXPECT_TRUE(md->data.contains(u"新的歌词页"_s)) << md->data.toStdString();
    MyPopup::closeTop();
    // Ends the first task before its slot in pending is reused for the empty history.
    ASSERT_TRUE(waitFor([&done] { return done; }));

    state.set(&sonvia::test::MakerUpdatesState::versionLog, {2000, "[]"});
    done = false;
    runDetached(AboutPage::showVersionLog(), done);
    ASSERT_TRUE(waitFor([] { return MyPopup::modalCount() == 1; }));
    EXPECT_FALSE(MyPopup::topModal()->findChild<MyMarkdown *>(u"versionLogMarkdown"_s));
    // The placeholder is searched among all text widgets of the sheet, so its position and object
    // name do not matter.
    bool empty = false;
    for (auto *t : MyPopup::topModal()->findChildren<MyText *>())
        empty = empty || t->text == u"『空空如也』"_s;
    EXPECT_TRUE(empty);
    MyPopup::closeTop();
    ASSERT_TRUE(waitFor([&done] { return done; }));
}

// The packaged notices replace the placeholder; a file that cannot be read leaves it.
TEST_F(AboutPagesTest, LicenceTextAndItsPlaceholder)
{
    // The text is already there after construction, with no event loop run in between.
    OpenSourceLicensePage page;
    EXPECT_NE(page.text.value(), u"『空空如也』"_s);
    EXPECT_TRUE(page.text.value().contains(u"Qt"_s));
    // The view has to hold exactly the page's text, so the two cannot drift apart.
    EXPECT_EQ(page.markdown()->data, page.text.value());
    // The path argument lets the test name a file that does not exist; construction still succeeds
    // and the placeholder stays.
    OpenSourceLicensePage missing(u"/nowhere/openSourceLicense.md"_s);
    EXPECT_EQ(missing.text.value(), u"『空空如也』"_s);
    EXPECT_EQ(missing.markdown()->data, u"『空空如也』"_s);
}

// Each call passes a factory, so the page is made inside renderBoth. Only the number of results is
// checked here, not what they look like.
TEST_F(AboutPagesTest, PageRenders)
{
    EXPECT_EQ(renderBoth(u"about"_s, [] { return new AboutPage(); }).size(), 4);
    EXPECT_EQ(renderBoth(u"open_source_list"_s, [] { return new OpenSourceListPage(); }).size(), 4);
    EXPECT_EQ(renderBoth(u"open_source_license"_s, [] { return new OpenSourceLicensePage(); }).size(), 4);
}

TEST_F(AboutPagesTest, SheetRenders)
{
    // Two releases and a log of two lines give the sheet more than one entry to lay out.
    state.set(&sonvia::test::MakerUpdatesState::versionLog,
              {2000, "[" + release(8004, u"- 新的歌词页\n- 修复播放列表"_s) + "," + release(8005) + "]"});
    // Declared outside the lambdas so that the task outlives the opener call and is still held
    // while its sheet is rendered.
    std::unique_ptr<QCoro::Task<>> open;
    EXPECT_EQ(renderPopupBoth(u"about_developer_sheet"_s, [&open] { open = std::make_unique<QCoro::Task<>>(AboutPage::showDeveloper()); }).size(), 4);
    EXPECT_EQ(renderPopupBoth(u"about_version_log_sheet"_s,
                              [&open] {
                                  // The history is requested before its sheet can appear, so this
                                  // opener waits for a modal; the developer sheet above needs no
                                  // such wait.
                                  open = std::make_unique<QCoro::Task<>>(AboutPage::showVersionLog());
                                  waitFor([] { return MyPopup::modalCount() > 0; });
                              })
                  .size(),
              4);
}
