// Releases and notices: reading them strictly, what is announced, what was announced already, and
// the start's announcements.
#include "update_fixture.h"

#include "core/json_node.h"
#include "kit/popup/popup_views.h"

#include <QDateTime>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Takes the parse result as given, so the text must be valid JSON. The shape may be wrong: "[]"
// parses and is refused later by the entity.
JsonNode_c updNode(const QString &json)
{
    return *JsonNode_c::parse(json);
}

TEST(UpdateEntities, ReleaseKeysDefaultsAndTypes)
{
    // An empty object is a valid release: missing numbers read as -1, and type and branch get
    // their defaults.
    const ProcedureUpdateEntity_c empty = ProcedureUpdateEntity_c::fromJson(updNode(u"{}"_s));
    EXPECT_EQ(empty.version, -1);
    EXPECT_EQ(empty.necessary, -1);
    EXPECT_EQ(empty.important, -1);
    EXPECT_EQ(empty.created_time, -1);
    EXPECT_EQ(empty.type, u"linux"_s); // the current platform's name
    EXPECT_EQ(empty.branch, u"Main"_s);
    EXPECT_TRUE(empty.downlist.isEmpty());

    const auto full = ProcedureUpdateEntity_c::fromJson(updNode(
        uR"({"id":3,"uid":1,"name":"n","version":8006,"version_str":"0.80.6","application":"Sonvia","type":"windows",
             "branch":null,"access":200,"state":200,"important":100,"necessary":100,"link":"l","depict":"d","log":"g",
             "created_time":1700000000,"lasted_time":1,"downlist":"[{\"name\":\"a\",\"link\":\"x\"},{\"depict\":\"y\"}]"})"_s));
    EXPECT_EQ(full.version, 8006);
    EXPECT_EQ(full.version_str, u"0.80.6"_s);
    EXPECT_EQ(full.type, u"windows"_s);
    EXPECT_EQ(full.branch, u"Main"_s); // null reads as Main
    EXPECT_TRUE(full.isImportant());
    EXPECT_TRUE(full.isNecessary());
    EXPECT_EQ(full.created_time, 1700000000);
    // The list arrives as a string that holds JSON, hence the escaped quotes above. Keys missing
    // from an entry read as empty text, and toJson writes them out as empty strings.
    ASSERT_EQ(full.downlist.size(), 2);
    EXPECT_EQ(full.downlist[0].name, u"a"_s);
    EXPECT_EQ(full.downlist[1].depict, u"y"_s);
    EXPECT_EQ(full.downlist[0].toJson().toJsonText(), uR"({"name":"a","depict":"","link":"x"})"_s);

    // A wrong type anywhere, also in a key that is read but not kept, refuses the release.
    for (const QString &bad : {uR"({"version":"8006"})"_s, uR"({"id":"3"})"_s, uR"({"application":1})"_s,
                               uR"({"necessary":1.5})"_s, uR"({"log":[]})"_s, uR"({"lasted_time":"x"})"_s,
                               uR"({"downlist":[]})"_s, uR"([])"_s}) {
        // Numbers written as text, a fraction where a whole number belongs, and a real list in
        // place of the list's text are all refused. "[]" is valid JSON but no object.
        EXPECT_THROW(ProcedureUpdateEntity_c::fromJson(updNode(bad)), JsonTypeError_c) << bad.toStdString();
    }
}

TEST(UpdateEntities, ADownlistThatDoesNotDecodeKeepsTheRelease)
{
    // Not JSON, not a list, a bad element after a good one.
    struct Case
    {
        QString downlist;
        int entries;
    };
    // The object in the second case is not a list, so it gives nothing. In the third case reading
    // stops at the number 1, and the entry before it is kept.
    const QList<Case> cases = {{u"not json"_s, 0}, {uR"({\"name\":\"a\"})"_s, 0}, {uR"([{\"name\":\"a\"},{\"name\":1}])"_s, 1}};
    for (const Case &c : cases) {
        // The text is placed inside a JSON string, which is why the cases carry backslashes before
        // their quotes.
        const auto r = ProcedureUpdateEntity_c::fromJson(updNode(uR"({"version":8006,"downlist":")"_s + c.downlist + uR"("})"_s));
        EXPECT_EQ(r.version, 8006);
        EXPECT_EQ(r.downlist.size(), c.entries) << c.downlist.toStdString();
    }
}

TEST(UpdateEntities, NoticeReadsStrictly)
{
    const auto n = ProcedureNoticeEntity_c::fromJson(updNode(uR"({"id":4,"title":"t","content":"c","created_time":5,"uid":1,"state":200})"_s));
    EXPECT_EQ(n.id, 4);
    EXPECT_EQ(n.title, u"t"_s);
    EXPECT_EQ(n.created_time, 5);
    EXPECT_EQ(ProcedureNoticeEntity_c::fromJson(updNode(u"{}"_s)).id, -1);
    // As with releases, one value of the wrong type refuses the whole notice, while missing keys
    // are accepted.
    EXPECT_THROW(ProcedureNoticeEntity_c::fromJson(updNode(uR"({"id":4,"access":"all"})"_s)), JsonTypeError_c);
    EXPECT_THROW(ProcedureNoticeEntity_c::fromJson(updNode(uR"({"title":2})"_s)), JsonTypeError_c);
}

TEST(UpdateEntities, BranchesAndTheDownloadOrder)
{
    EXPECT_EQ(MyAppBranchType_c::fromString(u"Main"_s), MyAppBranchType_e::BMain);
    EXPECT_EQ(MyAppBranchType_c::fromString(u"SPA4"_s), MyAppBranchType_e::BSPA4);
    EXPECT_EQ(MyAppBranchType_c::fromString(u"SPEXAMINELIMIT"_s), MyAppBranchType_e::BSPEXAMINELIMIT);
    // Names are matched by case, so "main" is no known branch.
    EXPECT_EQ(MyAppBranchType_c::fromString(u"main"_s), MyAppBranchType_e::Undefined);
    // toString puts the enum's name in front, so its result is not a text that fromString takes in
    // this test.
    EXPECT_EQ(MyAppBranchType_c::toString(MyAppBranchType_e::BSPA4), u"MyAppBranchType_e.BSPA4"_s);
    EXPECT_EQ(MyAppBranchType_c::index(MyAppBranchType_e::BMain), 0);
    EXPECT_EQ(MyAppBranchType_c::index(MyAppBranchType_e::BSPA4), 1);

    // Only type and branch vary; the name repeats them, so the sorted order can be read from the
    // names.
    auto rel = [](const QString &type, const QString &branch) {
        return ProcedureUpdateEntity_c(-1, -1, -1, -1, -1, type, branch, type + u'/' + branch);
    };
    QList<ProcedureUpdateEntity_c> list{rel(u"linux"_s, u"Main"_s), rel(u"android"_s, u"SPA4"_s), rel(u"windows"_s, u"Main"_s),
                                        rel(u"android"_s, u"Main"_s), rel(u"beos"_s, u"Main"_s)};
    EXPECT_EQ(list[3].downloadWeight(), 60);
    EXPECT_EQ(list[1].downloadWeight(), 50);
    EXPECT_EQ(list[4].downloadWeight(), 50);
    // Heavier entries come first. android/SPA4 and beos/Main tie at 50 and end up last; their
    // order is left open, so only the first three places are checked.
    ProcedureUpdateEntity_c::sortDownloadList(list);
    QStringList names;
    for (const auto &r : list)
        names << r.name;
    EXPECT_EQ(names.mid(0, 2), (QStringList{u"android/Main"_s, u"windows/Main"_s}));
    EXPECT_EQ(names[2], u"linux/Main"_s);
}

TEST(UpdateEntities, VersionLogMarkdown)
{
    // No log at all gives empty text.
    EXPECT_EQ(SettingStore::buildVersionLogToMDText(std::nullopt), QString());
    const qint64 when = 1700000000;
    // Formatted in local time, as the expected text must match in whatever time zone the test
    // runs.
    const QString stamp = QDateTime::fromSecsSinceEpoch(when).toString(u"yyyy-MM-dd HH:mm"_s);
    QList<ProcedureUpdateEntity_c> list{ProcedureUpdateEntity_c(-1, 8006, -1, 100, when, u"linux"_s, u"Main"_s, {}, u"0.80.6"_s, {}, {}, u"- a"_s),
                                        ProcedureUpdateEntity_c(-1, 8007, -1, -1, 0, u"linux"_s, u"Main"_s, {}, u"0.80.7"_s, {}, {}, u"- b"_s)};
    // Newest (the last element) first; no date for a time of 0; the important tag.
    EXPECT_EQ(SettingStore::buildVersionLogToMDText(list),
              u"## 0.80.7\n- b\n- - -\n## 0.80.6\n` "_s + stamp + u" `\n` 重要 `\n- a\n- - -\n"_s);
    // With no creation time set, the title is followed directly by the blank line, without a stamp
    // line.
    ProcedureNoticeEntity_c n;
    n.title = u"T"_s;
    n.content = u"C"_s;
    EXPECT_EQ(SettingStore::buildNoticeMDText(n), u"## T\n\nC\n"_s);
    n.created_time = when;
    EXPECT_EQ(SettingStore::buildNoticeMDText(n), u"## T\n` "_s + stamp + u" `\n\nC\n"_s);
}

using UpdateChecks = UpdateFixture;

// Runs one check to its end. The first value is the release to announce, if there is one; the
// second tells whether the server gave a usable answer. Passing false for enableIgnore also
// reports a release the user has ignored.
std::pair<std::optional<ProcedureUpdateEntity_c>, bool> updCheck(SettingStore &s, bool enableIgnore = true)
{
    std::pair<std::optional<ProcedureUpdateEntity_c>, bool> out;
    sonvia::test::runTask([&]() -> QCoro::Task<> { out = co_await s.checkUpdate(false, enableIgnore); });
    return out;
}

TEST_F(UpdateChecks, TheLastReleaseDecidesAndTheQueriesCarryTheirKeys)
{
    // Not newer than this build: nothing to announce, but the server answered.
    setLast(release(8005));
    auto [none, answered] = updCheck(*store);
    EXPECT_FALSE(none);
    EXPECT_TRUE(answered);
    // The lowest supported release is asked for only once a newer one is found. 8005 is this
    // build's own number, so nothing is asked here.
    EXPECT_EQ(server.requestCount(u"/api/procedure/get/lowestVersion"_s), 0);
    const auto req = server.requests().first();
    EXPECT_EQ(req.query(u"application"_s), u"Sonvia"_s);
    EXPECT_EQ(req.query(u"type"_s), u"linux"_s);
    EXPECT_EQ(req.query(u"branch"_s), u"Main"_s);

    // A newer one is announced and the lowest supported release is asked for.
    setLast(release(8006));
    setLowest(release(8001, -1, 100));
    auto [newer, ok] = updCheck(*store);
    ASSERT_TRUE(newer);
    EXPECT_TRUE(ok);
    EXPECT_EQ(newer->version, 8006);
    EXPECT_EQ(store->lastVersion->version, 8006);
    // The check keeps both answers in the store, where isNecessaryUpdate later finds the lowest
    // one.
    EXPECT_EQ(store->lowestVersion->version, 8001);
    EXPECT_EQ(server.requestCount(u"/api/procedure/get/lowestVersion"_s), 1);

    // No answer, a refusal, or a release of the wrong shape: the server did not answer; the
    // release of before stays.
    for (const sonvia::test::MakerStubAnswer &a : {sonvia::test::MakerStubAnswer{4011, "null"}, sonvia::test::MakerStubAnswer{2000, "\"\""},
                                                   sonvia::test::MakerStubAnswer{2000, R"({"version":"8009"})"},
                                                   sonvia::test::MakerStubAnswer{2000, "{}", 500}}) {
        // The third answer offers 8009, but as text. Strict reading refuses it, so the kept
        // release remains 8006 and does not move to 8009.
        state.set(&sonvia::test::MakerUpdatesState::lastVersion, a);
        auto [r, yes] = updCheck(*store);
        EXPECT_FALSE(r) << a.data.toStdString();
        EXPECT_FALSE(yes) << a.data.toStdString();
        EXPECT_EQ(store->lastVersion->version, 8006);
    }
}

TEST_F(UpdateChecks, AnIgnoredReleaseIsSilentAtStartButNotOnRequest)
{
    setLast(release(8006));
    // A mark equal to the release already silences it. The mark affects only what is announced:
    // the server still counts as having answered.
    store->setIgnoreVersion(8006);
    EXPECT_FALSE(updCheck(*store).first);
    auto [r, answered] = updCheck(*store, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->version, 8006);
    EXPECT_TRUE(answered);
}

TEST_F(UpdateChecks, IgnoreMarksOnlyGrowAndAreStored)
{
    // The higher number wins whatever the order of calls: 8004 after 8010 changes neither the
    // field nor the row.
    store->setIgnoreVersion(8010);
    store->setIgnoreVersion(8004);
    EXPECT_EQ(store->ignoreVersion, 8010);
    EXPECT_EQ(row(SettingStore::ignoreVersionKey), u"8010"_s);
    store->setIgnoreNotice(7);
    store->setIgnoreNotice(3);
    EXPECT_EQ(store->ignoreNoticeId, 7);
    EXPECT_EQ(row(SettingStore::ignoreNoticeKey), u"7"_s);
    // A second store over the same rows starts with the stored marks.
    std::unique_ptr<SettingStore> again(newStore());
    EXPECT_EQ(again->ignoreVersion, 8010);
    EXPECT_EQ(again->ignoreNoticeId, 7);
}

TEST_F(UpdateChecks, NecessaryMeansNecessary100AndNewerThanThisBuild)
{
    struct Case
    {
        sonvia::test::MakerStubAnswer lowest;
        bool want;
    };
    // 8005 is this build itself, so it is not newer. 8006 is newer but counts only with necessary
    // at 100: 200 does not make it necessary.
    const QList<Case> cases = {
        {{2000, release(8005, -1, 100)}, false},
        {{2000, release(8006, -1, 100)}, true},
        {{2000, release(8006, -1, 200)}, false},
        {{4011, "null"}, false}, // the placeholder
    };
    for (const Case &c : cases) {
        state.set(&sonvia::test::MakerUpdatesState::lowestVersion, c.lowest);
        // A lowest release kept from the pass before would be used again without a query, so it is
        // dropped first.
        store->lowestVersion.reset();
        // Starts at the wrong answer, so the test fails if the task never sets it.
        bool got = !c.want;
        run([&]() -> QCoro::Task<> { got = co_await store->isNecessaryUpdate(); });
        EXPECT_EQ(got, c.want) << c.lowest.data.toStdString();
    }
    // The failed query left the placeholder, which is asked no more.
    ASSERT_TRUE(store->lowestVersion);
    // 200 is a value that does not make an update necessary, so a failed query never forces one.
    EXPECT_EQ(store->lowestVersion->necessary, 200);
    // The server would now say the update is necessary. The answer stays false and the request
    // count does not move, which shows the placeholder is used in place of a new query.
    setLowest(release(8006, -1, 100));
    const int before = server.requestCount(u"/api/procedure/get/lowestVersion"_s);
    bool got = true;
    run([&]() -> QCoro::Task<> { got = co_await store->isNecessaryUpdate(); });
    EXPECT_FALSE(got);
    EXPECT_EQ(server.requestCount(u"/api/procedure/get/lowestVersion"_s), before);
}

TEST_F(UpdateChecks, VersionLogKeptOnlyFromThisBuild)
{
    setLog({release(8006), release(8007)});
    std::optional<QList<ProcedureUpdateEntity_c>> got;
    // Asked from an older version, the list is returned to the caller but not kept. Without an
    // argument the query starts at 8005, this build, and only that list goes into versionLogs.
    run([&]() -> QCoro::Task<> { got = co_await store->getVersionLog(5005); });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size(), 2);
    EXPECT_FALSE(store->versionLogs);
    EXPECT_EQ(server.requests().last().query(u"from"_s), u"5005"_s);
    run([&]() -> QCoro::Task<> { got = co_await store->getVersionLog(); });
    ASSERT_TRUE(store->versionLogs);
    EXPECT_EQ(store->versionLogs->size(), 2);
    EXPECT_EQ(server.requests().last().query(u"from"_s), u"8005"_s);
    // Data that is no list fails.
    state.set(&sonvia::test::MakerUpdatesState::versionLog, {2000, "{}"});
    // `got` still holds the list of the last call, so finding it empty shows that the failure was
    // returned, not the kept list.
    run([&]() -> QCoro::Task<> { got = co_await store->getVersionLog(); });
    EXPECT_FALSE(got);
}

TEST_F(UpdateChecks, ANoticeSeenAlreadyIsSilentAtStartButShownOnRequest)
{
    setNotice(notice(5));
    // The mark equals the notice's id, which already makes it read. A notice with id 6 is above
    // the mark and counts as unread.
    store->setIgnoreNotice(5);
    std::optional<ProcedureNoticeEntity_c> got;
    run([&]() -> QCoro::Task<> { got = co_await store->checkNotice(false); });
    EXPECT_FALSE(got);
    EXPECT_FALSE(store->hasUnreadNotice());
    // The second argument turns the mark off, as enableIgnore does for releases.
    run([&]() -> QCoro::Task<> { got = co_await store->checkNotice(false, false); });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->id, 5);
    setNotice(notice(6));
    run([&]() -> QCoro::Task<> { got = co_await store->checkNotice(false); });
    ASSERT_TRUE(got);
    EXPECT_TRUE(store->hasUnreadNotice());
}

TEST_F(UpdateChecks, AFailureWithTipsShowsTheQuerysOwnMessage)
{
    // No answer was set up in this test, so both queries fail. Each puts its own text in the
    // toast, and the second replaces the first.
    run([&]() -> QCoro::Task<> { co_await store->getLastVersion(true); });
    EXPECT_EQ(MyPopup::currentToastText(), u"新版本信息获取失败"_s);
    run([&]() -> QCoro::Task<> { co_await store->getLastNotice(true); });
    EXPECT_EQ(MyPopup::currentToastText(), u"新公告获取失败"_s);
}

// ---- the start

int updSnackCount(const QString &title)
{
    // Counts every bar with this title, so a doubled announcement shows up as 2.
    int n = 0;
    for (MySnackBarView *v : MyPopup::snackBars())
        if (v->title == title)
            ++n;
    return n;
}

TEST_F(UpdateChecks, AnOrdinaryReleaseShowsTheSnackBarOncePerRelease)
{
    setLast(release(8006));
    setLowest(release(8001));
    run([&] { return store->checkUpdateAndNoticeAtStart(); });
    settle();
    EXPECT_EQ(updSnackCount(u"发现新版本"_s), 1);
    EXPECT_FALSE(MyPopup::topModal());
    // Showing the bar is itself what marks the release as ignored, without any click.
    EXPECT_EQ(row(SettingStore::ignoreVersionKey), u"8006"_s);
    // Bars are not tied to the store that showed them: left in place, they would be counted again
    // after the second start.
    for (auto *s : MyPopup::snackBars())
        delete s;

    // The next start stays silent.
    store.reset(newStore());
    run([&] { return store->checkUpdateAndNoticeAtStart(); });
    settle();
    EXPECT_EQ(updSnackCount(u"发现新版本"_s), 0);
}

TEST_F(UpdateChecks, AnImportantOrNecessaryReleaseOpensTheSheet)
{
    // Two separate reasons for the sheet: the newest release is marked important, or the lowest
    // supported one is necessary and newer than this build. In the second case the newest release
    // itself is ordinary.
    for (const auto &[last, lowest] : {std::pair{release(8006, 100), release(8001)}, std::pair{release(8006), release(8006, -1, 100)}}) {
        setLast(last);
        setLowest(lowest);
        setLog({last});
        // A fresh store for each pass, since the old one would keep the lowest release of the
        // first pass and not ask again.
        store.reset(newStore());
        run([&] { return store->checkUpdateAndNoticeAtStart(); });
        ASSERT_TRUE(QTest::qWaitFor([] { return inSheet(u"updateCard"_s) != nullptr; }, 5000));
        EXPECT_EQ(updSnackCount(u"发现新版本"_s), 0);
        // The sheet has its own ignore button: the start records nothing.
        EXPECT_EQ(store->ignoreVersion, 8005);
        // The sheet must be gone before the next pass, or the wait there would find the old one at
        // once.
        while (MyPopup::closeTop()) {
        }
        settle();
    }
}

TEST_F(UpdateChecks, ANewNoticeIsRecordedWhenItsSnackBarCloses)
{
    setNotice(notice(9, u"停机维护"_s));
    int updates = 0;
    // Counts the store's notifications. The test needs at least one, so that views can show the
    // unread mark, and leaves the exact number open.
    auto watch = store->addWatcher([&updates] { ++updates; });
    run([&] { return store->checkUpdateAndNoticeAtStart(); });
    settle();
    EXPECT_GE(updates, 1);
    ASSERT_EQ(updSnackCount(u"发现新通知"_s), 1);
    EXPECT_EQ(MyPopup::snackBars().first()->content, u"停机维护"_s);
    // While the bar is on screen the notice still counts as unread. Nothing is recorded until it
    // closes.
    EXPECT_EQ(store->ignoreNoticeId, -1);
    EXPECT_TRUE(store->hasUnreadNotice());
    // The hand-driven clock runs out the bar's time. Recording follows in the event loop, so the
    // mark is waited for and not read at once.
    clockGuard.clock.advance(3000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->ignoreNoticeId == 9; }, 5000));
    EXPECT_EQ(row(SettingStore::ignoreNoticeKey), u"9"_s);
    EXPECT_FALSE(store->hasUnreadNotice());
}

} // namespace
