#include "library_fixture.h"
#include "render_fixture.h"

#include "core/loop_clock.h"
#include "kit/buttons.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "kit/search_history.h"
#include "librarypages/search_type.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSearchHistoryRow = 1300007;

class SearchHistoryTest : public LibraryTest
{
protected:
    void putRow(const std::optional<QString> &text, int key = kSearchHistoryRow)
    {
        runVoid(AppHooks_c::current().writeSettingRow(key, text));
        db->settle();
    }
    static QString jsonOf(const QStringList &list)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
    }
    std::shared_ptr<MySearchHistory> loaded(int key = kSearchHistoryRow)
    {
        auto h = std::make_shared<MySearchHistory>(key);
        runVoid(h->loadHistorySearchList());
        return h;
    }
};

// The settings-row reads wait on the loop clock first (a slow database).
class SearchHistorySlowHooks : public sonvia::test::DbRowHooks
{
public:
    QCoro::Task<std::optional<QString>> readSettingRow(int key) override
    {
        co_await LoopSleep_c(std::chrono::milliseconds(100));
        auto read = DbRowHooks::readSettingRow(key);
        co_return co_await std::move(read);
    }
};

// k<from> .. k<to>, counting down when from > to.
QStringList searchHistoryKeywords(int from, int to)
{
    QStringList out;
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
        out << u"k%1"_s.arg(i);
    return out;
}

} // namespace

TEST(SearchTypes, LinkWordsCodesAndLabels)
{
    const struct
    {
        SearchType_e type;
        QString word;
        int code;
    } rows[] = {{SearchType_e::Playlist, u"playlist"_s, 3},       {SearchType_e::LocalSong, u"localsong"_s, 2},
                {SearchType_e::HistorySong, u"historysong"_s, 10}, {SearchType_e::Bili, u"bili"_s, 1},
                {SearchType_e::AliDrive, u"alidrive"_s, 6},        {SearchType_e::BaiduPan, u"baidupan"_s, 7},
                {SearchType_e::MusicCloud, u"musiccloud"_s, 8},    {SearchType_e::Drive115, u"115drive"_s, 9}};
    for (const auto &row : rows) {
        EXPECT_EQ(SearchTypes_c::linkWord(row.type), row.word);
        EXPECT_EQ(SearchTypes_c::fromName(row.word.toUpper()), row.type) << row.word.toStdString();
        EXPECT_EQ(SearchTypes_c::storedCode(row.type), row.code);
        EXPECT_EQ(SearchTypes_c::fromStoredCode(row.code), row.type) << row.code;
    }
    EXPECT_EQ(SearchTypes_c::all().indexOf(SearchType_e::Drive115), 7);
    // 5 is an older code of AliDrive; other values are no type.
    EXPECT_EQ(SearchTypes_c::fromStoredCode(5), SearchType_e::AliDrive);
    for (qint64 other : {0, 4, 11, -1, 100})
        EXPECT_EQ(SearchTypes_c::fromStoredCode(other), std::nullopt) << other;
    EXPECT_EQ(SearchTypes_c::fromName(u"Drive115"_s), std::nullopt);
    EXPECT_EQ(SearchTypes_c::fromName(std::nullopt), std::nullopt);
}

// The source bar's order, with the sources whose result views this program has.
TEST(SearchTypes, OfferedInBarOrder)
{
    const QList<SearchType_e> want{SearchType_e::LocalSong, SearchType_e::HistorySong, SearchType_e::Playlist};
    EXPECT_EQ(SearchTypes_c::offered([](const QString &) { return true; }), want);
    EXPECT_EQ(SearchTypes_c::offered([](const QString &) { return false; }), want);
}

TEST(SearchHistoryRow, ParseKeepsTheNewestTen)
{
    EXPECT_TRUE(MySearchHistory::parseRow(std::nullopt).isEmpty());
    EXPECT_TRUE(MySearchHistory::parseRow(u"[broken"_s).isEmpty());
    EXPECT_TRUE(MySearchHistory::parseRow(u"{\"a\":1}"_s).isEmpty());
    EXPECT_EQ(MySearchHistory::parseRow(u"[\"a\",\"b\"]"_s), (QStringList{u"a"_s, u"b"_s}));
    // Elements become text; the last ten of fifteen stay, oldest first.
    EXPECT_EQ(MySearchHistory::parseRow(u"[12,\"x\",true]"_s), (QStringList{u"12"_s, u"x"_s, u"true"_s}));
    const QString fifteen = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(searchHistoryKeywords(1, 15))).toJson());
    EXPECT_EQ(MySearchHistory::parseRow(fifteen), searchHistoryKeywords(6, 15));
}

TEST(SearchHistoryRow, AddedMovesToNewest)
{
    const QStringList base{u"a"_s, u"b"_s, u"c"_s};
    EXPECT_EQ(MySearchHistory::added(base, QString()), base);
    EXPECT_EQ(MySearchHistory::added(base, u"c"_s), base);
    EXPECT_EQ(MySearchHistory::added(base, u"a"_s), (QStringList{u"b"_s, u"c"_s, u"a"_s}));
    EXPECT_EQ(MySearchHistory::added(base, u"d"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    // Only the first earlier occurrence goes.
    EXPECT_EQ(MySearchHistory::added({u"a"_s, u"b"_s, u"a"_s, u"c"_s}, u"a"_s), (QStringList{u"b"_s, u"a"_s, u"c"_s, u"a"_s}));
    // Adding never trims: eleven entries stay eleven.
    EXPECT_EQ(MySearchHistory::added(searchHistoryKeywords(1, 10), u"new"_s).size(), 11);
}

// Fifteen stored keywords: the newest ten load; the newest again writes nothing; an older one
// moves to the newest place and the whole list is written, oldest first.
TEST_F(SearchHistoryTest, LoadAddAndClearOnTheRow)
{
    putRow(jsonOf(searchHistoryKeywords(1, 15)));
    auto h = loaded();
    EXPECT_EQ(h->list.value(), searchHistoryKeywords(6, 15));
    runVoid(h->add(u"k15"_s));
    db->settle();
    EXPECT_EQ(row(kSearchHistoryRow), jsonOf(searchHistoryKeywords(1, 15)));
    runVoid(h->add(QString()));
    db->settle();
    EXPECT_EQ(row(kSearchHistoryRow), jsonOf(searchHistoryKeywords(1, 15)));
    runVoid(h->add(u"k7"_s));
    db->settle();
    QStringList want = searchHistoryKeywords(6, 15);
    want.removeOne(u"k7"_s);
    want << u"k7"_s;
    EXPECT_EQ(h->list.value(), want);
    EXPECT_EQ(row(kSearchHistoryRow), jsonOf(want));
    runVoid(h->clear());
    db->settle();
    EXPECT_TRUE(h->list.value().isEmpty());
    EXPECT_EQ(row(kSearchHistoryRow), std::nullopt);
}

// The song and playlist search rows keep the order they have always been written in: newest first,
// at most ten. Such a row reads back as the same keywords; each add writes it that way again.
TEST_F(SearchHistoryTest, SheetRowsStayNewestFirstAndHoldTen)
{
    for (const int key : {MySearchHistory::songRow, MySearchHistory::listRow}) {
        SCOPED_TRACE(key);
        putRow(uR"(["晴天","blue","old"])"_s, key);
        auto h = loaded(key);
        EXPECT_EQ(h->newestFirst(), (QStringList{u"晴天"_s, u"blue"_s, u"old"_s}));
        runVoid(h->add(u"old"_s));
        db->settle();
        EXPECT_EQ(row(key), uR"(["old","晴天","blue"])"_s);

        // Twelve stored (newest first): the first ten load; a new keyword pushes the oldest out.
        putRow(jsonOf(searchHistoryKeywords(12, 1)), key);
        h = loaded(key);
        EXPECT_EQ(h->newestFirst(), searchHistoryKeywords(12, 3));
        runVoid(h->add(u"k12"_s));
        runVoid(h->add(QString()));
        db->settle();
        EXPECT_EQ(row(key), jsonOf(searchHistoryKeywords(12, 1))) << "nothing new, nothing written";
        runVoid(h->add(u"new"_s));
        db->settle();
        const QStringList want = QStringList{u"new"_s} + searchHistoryKeywords(12, 4);
        EXPECT_EQ(h->newestFirst(), want);
        EXPECT_EQ(row(key), jsonOf(want));
        runVoid(h->clear());
        db->settle();
        EXPECT_EQ(row(key), std::nullopt);
    }
    // The search page's row is not touched by them.
    EXPECT_EQ(row(kSearchHistoryRow), std::nullopt);
}

// A row that is not JSON loads as an empty history; the next keyword replaces it.
TEST_F(SearchHistoryTest, BrokenRowIsReplacedByTheNextAdd)
{
    putRow(u"not json"_s);
    auto h = loaded();
    EXPECT_TRUE(h->list.value().isEmpty());
    runVoid(h->add(u"blue"_s));
    db->settle();
    EXPECT_EQ(row(kSearchHistoryRow), u"[\"blue\"]"_s);
}

// A keyword added while the row is still being read joins the stored keywords instead of
// overwriting them.
TEST_F(SearchHistoryTest, AddDuringLoadKeepsTheStoredKeywords)
{
    putRow(jsonOf({u"old1"_s, u"old2"_s}));
    SearchHistorySlowHooks slow;
    AppHooks_c::install(&slow);
    ManualLoopClockGuard_c clock;
    auto h = std::make_shared<MySearchHistory>(kSearchHistoryRow);
    auto loading = h->loadHistorySearchList();
    runVoid(h->add(u"fresh"_s));
    runVoid(h->add(u"old1"_s));
    EXPECT_TRUE(h->list.value().isEmpty());
    clock.clock.advance(100);
    runVoid(std::move(loading));
    db->settle();
    const QStringList want{u"old2"_s, u"fresh"_s, u"old1"_s};
    EXPECT_EQ(h->list.value(), want);
    EXPECT_EQ(row(kSearchHistoryRow), jsonOf(want));
    AppHooks_c::install(&toastHooks);
}

// The strip: newest first, each keyword cut at two thirds of the window's smaller side, a tap
// hands the keyword over, the delete button clears; an empty history shows the empty view.
TEST_F(SearchHistoryTest, StripOrderTapsAndClear)
{
    LpThemeGuard_c theme;
    MyScreen_c::setWindowSize(QSize(720, 1280));
    const QString longWord = QString(u"很长的关键词"_s).repeated(20);
    putRow(jsonOf({u"first"_s, u"second"_s, longWord}));
    auto h = loaded();
    QStringList tapped;
    std::unique_ptr<QWidget> strip(h->buildHistorySearch([&](const QString &k) { tapped << k; },
                                                         [] { return new QWidget(); }));
    strip->resize(720, 100);
    strip->show();
    QList<MyGestureDetector *> chips = strip->findChildren<MyGestureDetector *>(u"historyItem"_s);
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0]->toolTip(), longWord);
    EXPECT_EQ(chips[2]->toolTip(), u"first"_s);
    auto *tag = chips[0]->findChild<MyTag *>();
    ASSERT_NE(tag, nullptr);
    EXPECT_LE(tag->sizeHint().width(), 720 * 2 / 3 + 1);
    chips[1]->onTap();
    EXPECT_EQ(tapped, QStringList{u"second"_s});
    auto *del = strip->findChild<MyBtn *>(u"historyClear"_s);
    ASSERT_NE(del, nullptr);
    del->params().onTap();
    QTest::qWait(20);
    db->settle();
    EXPECT_TRUE(h->list.value().isEmpty());
    EXPECT_EQ(row(kSearchHistoryRow), std::nullopt);
    EXPECT_TRUE(strip->findChildren<MyGestureDetector *>(u"historyItem"_s).isEmpty() ||
                !strip->findChildren<MyGestureDetector *>(u"historyItem"_s).first()->isVisible());
    EXPECT_NE(strip->findChild<QWidget *>(u"historyEmpty"_s), nullptr);
}
