// The log viewer reading real log files: newest first, blank pieces skipped, pieces that are not
// records still shown, each file read once until refresh, the row texts, the record sheet, and
// the renders.
#include "audiofx_fixture.h"

#include "core/logger.h"
#include "kit/list/list_widget.h"
#include "settings/log_page.h"

#include <QDir>
#include <QFile>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// The temporary directory is a member, and googletest builds a new fixture object for each test,
// so no test sees log files left by another.
class LogPageTest : public AudioFxTest
{
protected:
    void SetUp() override
    {
        AudioFxTest::SetUp();
        // The logger is stopped before initDo gives it this test's directory, so the paths from
        // errLogFile() and infoLogFile() are to be asked for only after SetUp.
        SnvLogger::shutdown();
        SnvLogger::initDo(logHome.path());
    }
    void TearDown() override
    {
        // The logger stops here while the directory still exists; logHome is removed later, when
        // the fixture object is destroyed.
        SnvLogger::shutdown();
        AudioFxTest::TearDown();
    }
    // Gives the text of one record without a separator, so callers append SnvLogger::separator
    // themselves. The time is in milliseconds since the epoch.
    static QString record(const QString &level, int value, qint64 ms, const QString &prefix, const QStringList &msgs)
    {
        const LogzqItem item(prefix, msgs);
        return LogzqRecord::getJsonStr(LogzqLevel_c{level, value}, u"Global"_s, item.toJson(), 1,
                                       QDateTime::fromMSecsSinceEpoch(ms));
    }
    static void writeFile(const QString &path, const QString &text)
    {
        QFile f(path);
        // A failed ASSERT leaves only this helper, not the calling test. Truncate replaces
        // whatever the file held, and the QFile destructor closes it on return, so a page opened
        // afterwards reads the whole text.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // Goes through the route, as a user would, and returns null when the top page is not a
    // LogPage, so callers must check the result before using it.
    LogPage *open()
    {
        SnvRoute_c::open(u"/setting/hideSetting/log"_s);
        drain();
        auto *page = qobject_cast<LogPage *>(topPage());
        if (page)
            page->resize(window->size());
        drain();
        return page;
    }
    QTemporaryDir logHome;
};

} // namespace

TEST(LogPageTexts, NewestFirstAndRowTexts)
{
    const QString sep = SnvLogger::separator;
    const QString a = LogzqRecord::getJsonStr(LogzqLevel_c::INFO, u"A"_s, LogzqItem(u"first"_s, QStringList{u"a"_s, u"b"_s}).toJson(),
                                              1, QDateTime::fromMSecsSinceEpoch(1000));
    const QString b = LogzqRecord::getJsonStr(LogzqLevel_c::SEVERE, u"B"_s, LogzqItem(u"second"_s, QStringList{}).toJson(), 2,
                                              QDateTime::fromMSecsSinceEpoch(2000));
    // A file that ends with the separator gives no empty row at the top.
    const QList<LogzqRecord> recs = LogPage::parseNewestFirst(a + sep + u"  \r\n"_s + sep + b + sep);
    // The input splits into record a, a piece of spaces and line ends, record b and an empty tail.
    // The two blank pieces drop out, and b, standing last in the text, becomes row 0.
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(recs[0].item.prefix, u"second"_s);
    EXPECT_EQ(recs[1].item.prefix, u"first"_s);
    EXPECT_EQ(LogPage::messagesLine(recs[1]), u"[a, b]"_s);
    EXPECT_EQ(LogPage::messagesLine(recs[0]), QString());
    EXPECT_EQ(LogPage::levelColor(recs[1]), QColor::fromRgba(0xFF66CCFF));
    EXPECT_EQ(LogPage::levelColor(recs[0]), QColor::fromRgba(0xFFEBC2CE));

    // A piece that is not a record: empty level name, value -777, time 0, no messages.
    const QList<LogzqRecord> odd = LogPage::parseNewestFirst(u"garbage"_s);
    ASSERT_EQ(odd.size(), 1);
    EXPECT_TRUE(odd[0].level.name.isEmpty());
    EXPECT_EQ(odd[0].level.value, -777);
    EXPECT_EQ(LogPage::messagesLine(odd[0]), QString());
    // The unknown level -777 falls back to the colour that INFO has above; SEVERE has its own.
    EXPECT_EQ(LogPage::levelColor(odd[0]), QColor::fromRgba(0xFF66CCFF));
    // The expected text is computed, not written out, because time 0 is 1969-12-31 in time zones
    // west of Greenwich.
    EXPECT_EQ(LogPage::dateLine(QDateTime::fromMSecsSinceEpoch(0)), QDateTime::fromMSecsSinceEpoch(0).toString(u"yyyy-MM-dd"_s));

    const QDateTime t(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    EXPECT_EQ(LogPage::dateLine(t), u"2026-03-04"_s);
    // Milliseconds are padded to three digits, so 89 reads 089.
    EXPECT_EQ(LogPage::timeLine(t), u"05:06:07.089"_s);
    EXPECT_EQ(LogPage::sheetTime(t), u"2026-03-04 05:06:07.089"_s);
}

TEST_F(LogPageTest, ReadsEachFileOnceAndRefreshShowsNewRecords)
{
    const QString sep = SnvLogger::separator;
    writeFile(SnvLogger::errLogFile(), record(u"SEVERE"_s, 1000, 1000, u"old error"_s, {u"x"_s}) + sep +
                                           record(u"WARNING"_s, 900, 2000, u"new error"_s, {u"y"_s}) + sep);
    writeFile(SnvLogger::infoLogFile(), record(u"INFO"_s, 800, 3000, u"info"_s, {u"a"_s, u"b"_s}) + sep);
    LogPage *page = open();
    ASSERT_TRUE(page);
    // The error file is loaded by the time the list holds its two records, so the checks below
    // wait for that.
    ASSERT_TRUE(waitFor([page] { return page->controller->list.size() == 2; }));
    EXPECT_TRUE(page->view.value());
    EXPECT_EQ(page->controller->list[0].item.prefix, u"new error"_s);

    // setViewType returns a task; QCoro::waitFor runs the event loop until it is done, so the list
    // can be checked on the next line. True selects the errors, false the info file.
    QCoro::waitFor(page->setViewType(false));
    EXPECT_EQ(page->controller->list.size(), 1);
    EXPECT_EQ(LogPage::messagesLine(page->controller->list[0]), u"[a, b]"_s);
    QCoro::waitFor(page->setViewType(true));
    QCoro::waitFor(page->setViewType(false));
    // The views went error, info, error, info, yet each counter stays at 1: going back to a view
    // uses what was read before.
    EXPECT_EQ(page->errReads, 1);
    EXPECT_EQ(page->infoReads, 1);

    // New errors are shown first after a refresh of the error view.
    QCoro::waitFor(page->setViewType(true));
    Loggerzq(u"Test"_s).severe(LogzqItem(u"fresh"_s, QStringList{u"z"_s}));
    drain();
    // The record just logged does not reach the open list by itself; the count goes from 2 to 3
    // only through refresh().
    EXPECT_EQ(page->controller->list.size(), 2);
    EXPECT_TRUE(QCoro::waitFor(page->refresh()));
    ASSERT_EQ(page->controller->list.size(), 3);
    EXPECT_EQ(page->controller->list[0].item.prefix, u"fresh"_s);
    EXPECT_EQ(page->errReads, 2);
    // The page never writes the files.
    QFile f(SnvLogger::infoLogFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(u"info"_s));
}

TEST_F(LogPageTest, MissingFileShowsAnEmptyListAndTheSheetShowsMessages)
{
    // Makes sure the error file is absent even if starting the logger created it; removing a file
    // that does not exist does no harm.
    QFile::remove(SnvLogger::errLogFile());
    writeFile(SnvLogger::infoLogFile(), record(u"INFO"_s, 800, 3000, u"info"_s, {u"a"_s, u"b"_s}) + SnvLogger::separator);
    LogPage *page = open();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->controller->list.isEmpty());
    QCoro::waitFor(page->setViewType(false));
    page->showDetail(page->controller->list[0]);
    drain();
    QWidget *sheet = MyPopup::topModal();
    ASSERT_TRUE(sheet);
    auto *msgs = sheet->findChild<QLabel *>(u"logDetailMessages"_s);
    ASSERT_TRUE(msgs);
    // The sheet puts a blank line between messages, while the row of the same record shows them as
    // [a, b].
    EXPECT_EQ(msgs->text(), u"a\n\nb"_s);
    EXPECT_TRUE(msgs->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST_F(LogPageTest, Renders)
{
    const QString sep = SnvLogger::separator;
    writeFile(SnvLogger::errLogFile(), record(u"SEVERE"_s, 1000, 1766000000000, u"AudioStore.play"_s, {u"播放失败"_s, u"file: x"_s}) +
                                           sep + record(u"WARNING"_s, 900, 1766000100000, u"MpvEngine options"_s, {u"ao: null"_s}) + sep +
                                           u"not a record"_s + sep);
    EXPECT_EQ(renderBoth(u"log"_s, [] { return new LogPage(); }).size(), 4);
    const auto recs = LogPage::parseNewestFirst(record(u"SEVERE"_s, 1000, 1766000000000, u"AudioStore.play"_s, {u"播放失败"_s, u"file: x"_s}));
    // The sheet is opened by a page, so every page the callback makes is kept here until the test
    // ends instead of being destroyed when the callback returns.
    std::vector<std::unique_ptr<LogPage>> holder;
    EXPECT_EQ(renderPopupBoth(u"log_detail"_s,
                              [&holder, recs] {
                                  holder.emplace_back(new LogPage());
                                  holder.back()->showDetail(recs.first());
                              })
                  .size(),
              4);
}
