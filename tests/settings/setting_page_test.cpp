// The settings index: its eight rows in order, each opening its page by route (a page that is not
// built opens the shell's placeholder), and back returns to the index.
#include "settings_fixture.h"

#include "kit/icons.h"
#include "settings/setting_page.h"
#include "settings/settings_icons.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace {

class SettingPageTest : public SettingsTest
{
};

struct IndexRow
{
    QString title;
    QString icon;
    QString route;
};

// The table is built on the first call, not during static initialisation. Only the first icon is a
// bare name; the others go through settingsIcon.
const QList<IndexRow> &indexRows()
{
    static const QList<IndexRow> rows{
        {u"插件"_s, u"block"_s, u"/plugins/manager"_s},
        {u"界面"_s, settingsIcon(u"painting"_s), u"/setting/ui"_s},
        {u"主题"_s, settingsIcon(u"theme"_s), u"/setting/theme"_s},
        {u"音视频播放"_s, settingsIcon(u"music3"_s), u"/setting/musicplay"_s},
        {u"歌词"_s, settingsIcon(u"lyric"_s), u"/setting/lyric"_s},
        {u"缓存 & 下载"_s, settingsIcon(u"clean"_s), u"/setting/cacheManager"_s},
        {u"系统权限"_s, settingsIcon(u"key"_s), u"/setting/systemPermission"_s},
        {u"关于"_s, settingsIcon(u"info"_s), u"/setting/about"_s},
    };
    return rows;
}

} // namespace

TEST_F(SettingPageTest, RowsInOrderWithTheirIconsOnEveryOpening)
{
    // The second round builds a new page and expects the same rows again, so rows that pile up in
    // shared state would show as a wrong count.
    for (int opening = 0; opening < 2; ++opening) {
        SettingPage page;
        ASSERT_TRUE(page.list());
        ASSERT_EQ(page.list()->rows.size(), indexRows().size());
        for (int i = 0; i < indexRows().size(); ++i) {
            const MySettingListItemData_c &d = page.list()->rows[i];
            EXPECT_EQ(d.title, indexRows()[i].title) << i;
            EXPECT_EQ(d.leaderSvgName, indexRows()[i].icon) << i;
            EXPECT_TRUE(MySvg::exists(*d.leaderSvgName)) << d.leaderSvgName->toStdString();
            EXPECT_TRUE(d.normalAction) << "arrow " << i;
            EXPECT_FALSE(d.infoCross.has_value());
        }
    }
}

// Every tap pushes its route once; back comes back to the index.
TEST_F(SettingPageTest, EachRowOpensItsRouteOnceAndBackReturns)
{
    // Opening the root first puts a page below the index.
    SnvRoute_c::open(u"/"_s);
    drain();
    SnvRoute_c::open(u"/setting"_s);
    drain();
    ASSERT_EQ(MyRoute_c::currentRoute(), u"/setting"_s);
    // Measured with the index on top; each round must rise to depth + 1 and come back to exactly
    // this value.
    const int depth = SnvRoute_c::depth();
    for (const IndexRow &r : indexRows()) {
        // The page is looked up again in each round, so no pointer is carried across the
        // navigation, and a back that lands on another page stops the test here.
        auto *page = qobject_cast<SettingPage *>(topPage());
        ASSERT_TRUE(page) << r.title.toStdString();
        page->resize(window->size());
        const int i = rowIndex(page->list(), r.title);
        ASSERT_GE(i, 0);
        QTest::mouseClick(page->list()->row(i), Qt::LeftButton);
        drain();
        EXPECT_EQ(MyRoute_c::currentRoute(), r.route) << r.title.toStdString();
        EXPECT_EQ(SnvRoute_c::depth(), depth + 1) << r.title.toStdString();
        // The routes in the table are all different, so one tap on each row must leave each count
        // at 1; a tap handled twice would give 2.
        EXPECT_EQ(SnvRoute_c::openCount(r.route), 1) << r.title.toStdString();
        SnvRoute_c::back();
        drain();
        EXPECT_EQ(MyRoute_c::currentRoute(), u"/setting"_s) << r.title.toStdString();
        EXPECT_EQ(SnvRoute_c::depth(), depth);
    }
}

TEST_F(SettingPageTest, Renders)
{
    const QStringList files = renderBoth(u"setting_index"_s, [] { return new SettingPage(); });
    EXPECT_EQ(files.size(), 4);
}

// Every icon of the setting pages' own folder that the sources name is packaged and draws.
TEST_F(SettingPageTest, OwnIconsNamedInTheSourcesArePackaged)
{
    // Finds calls with a literal name: settingsIcon(u"clean"_s) captures clean. A name passed
    // through a variable is not found. The raw string has its own delimiter because the pattern
    // itself contains a bracket followed by a quote.
    static const QRegularExpression use(uR"re(settingsIcon\(u"([^"]+)"_s\))re"_s);
    QStringList names;
    // The sources are read from the source tree at run time, and entryList does not descend into
    // subfolders.
    const QDir src(QString::fromUtf8(SONVIA_SOURCE_DIR) + u"/src/settings"_s);
    for (const QString &file : src.entryList({u"*.cpp"_s, u"*.h"_s})) {
        QFile f(src.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = use.globalMatch(text); it.hasNext();)
            names << it.next().captured(1);
    }
    names.removeDuplicates();
    // If the pattern or the folder stopped matching, the loop below would have nothing to check
    // and pass; this lower bound makes that fail.
    EXPECT_GE(names.size(), 15);
    for (const QString &n : names) {
        EXPECT_TRUE(MySvg::exists(settingsIcon(n))) << n.toStdString();
        // Finding the file is not enough: the renderer has to parse it, so a damaged SVG fails
        // here.
        QSvgRenderer r(MySvg::pathOf(settingsIcon(n)));
        EXPECT_TRUE(r.isValid()) << n.toStdString();
    }
}
