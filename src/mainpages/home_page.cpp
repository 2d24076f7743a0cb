/*
 * Shows the home screen as a grid of entry buttons and keeps the order the user drags them into. A
 * fixed table of entries is filtered by plugin switches, sorted by a saved list of routes and
 * followed by three entries that stay last. The routes live in one shared stream, filled from a
 * database row after its first use. Saving a sort sets that stream, and the page, which watches
 * it, lays the grid out again. A tap passes a sign-in check, then runs the entry's own handler or
 * opens its route.
 */
#include "mainpages/home_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/kit_events.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/list/list_widget.h"
#include "kit/popup/my_popup.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "mainpages/main_drawer.h"
#include "shell/shell_asks.h"
#include "shell/shell_page_asks.h"
#include "shell/snv_route.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The database row holding the order as a JSON array of routes. Loading and saving share this key,
// so a new value would leave orders already saved unread.
constexpr qint64 kHomeSortRow = 1300011;

// Null until sortContentlist is first called. Held by pointer so that resetForTest can drop the
// stream and make the next call load it again.
std::unique_ptr<Streamzq_c<std::optional<QStringList>>> &homeSortHolder()
{
    static std::unique_ptr<Streamzq_c<std::optional<QStringList>>> s;
    return s;
}

std::function<bool()> homePlugin(const QString &flag)
{
    // The flag is copied in and the plugin state is asked on each call, so a list built after a
    // switch shows the new state.
    return [flag] { return ShellPageAsks::pluginEnabled(flag); };
}

// The label is a translation key and stays untranslated here; it is translated where it is drawn.
// Leaving out `shown` gives an empty function, which getCrudeList takes as "show it".
SrcItem_c homeItem(const char *label, QString route, QString iconImg, bool signIn, std::function<bool()> shown = {})
{
    SrcItem_c i;
    i.needsSignIn = signIn;
    i.route = std::move(route);
    i.label = QString::fromUtf8(label);
    i.icon = std::move(iconImg);
    i.isShown = std::move(shown);
    return i;
}

// One entry: rounded content-coloured box, picture above the label.
class HomeSrcBtn : public MyAutoInkWell
{
public:
    explicit HomeSrcBtn(const SrcItem_c &item) : m_item(item)
    {
        setObjectName(u"homeSrcBtn"_s);
        // Captures a copy of the entry, because the list it came from is a local of rebuildGrid
        // and is gone before a tap can come.
        onTap = [item] { BuildSrcManager::tap(item); };
        setMinimumHeight(int(r(330)));
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(MyKit_c::theme().blockColor);
        p.drawRoundedRect(QRectF(rect()), r(50), r(50));
        const double icon = r(150);
        const double textH = r(60);
        // Picture, gap and label are centred as one block: 150 + 30 + 60 = 240 units, which leaves
        // 45 above and below in a box 330 high. Without a picture only the 60 of the label count.
        const double total = (m_item.icon ? icon + r(30) : 0) + textH;
        double y = (height() - total) / 2;
        if (m_item.icon) {
            MySvgImage::paint(p, QRectF((width() - icon) / 2, y, icon, icon), *m_item.icon);
            y += icon + r(30);
        }
        MyTextPainter::paint(p, QRectF(r(10), y, width() - r(20), textH), SnvTranslationExtension::xtr(m_item.label), MyTextStyle::main(),
                             Qt::AlignCenter);
        // Called last so that what the base class draws lies over the box; called first, the box
        // would be painted on top of it.
        MyAutoInkWell::paintEvent(e);
    }

private:
    SrcItem_c m_item;
};

// The entry's picture in the sort sheet: a 120-unit box in the theme's icon background colour,
// corners rounded by 30.
class HomeSortIcon : public QWidget
{
public:
    explicit HomeSortIcon(QString name) : m_name(std::move(name)) { setFixedSize(int(r(120)), int(r(120))); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(MyKit_c::theme().iconDecoration.iconColor);
        p.drawRoundedRect(QRectF(rect()), r(30), r(30));
        // A fifth of the width is left free on each side, so a 120-unit box holds a picture of 72.
        const double inset = width() * 0.2;
        MySvgImage::paint(p, QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_name);
    }

private:
    QString m_name;
};

} // namespace

// The position in this table is the default order, and the route is what a saved order knows an
// entry by. Moving a row changes the default; changing a route makes the entry lose its saved
// place.
const QList<SrcItem_c> &BuildSrcManager::contents()
{
    static const QList<SrcItem_c> list{
        homeItem("plugin_localSongs", u"/songs/local"_s, u"song"_s, false),
        homeItem("labelText_orvexAI", u"/plugins/orvexai"_s, u"infinity-loop-colorful"_s, false),
        homeItem("plugin_historySongs", u"/song/history"_s, u"hourglass"_s, false),
        homeItem("plugin_lyric", u"/lyrics"_s, u"lyric"_s, false),
        homeItem("plugin_lyricWord", u"/plugins/lyricWord"_s, u"songLrc"_s, true, homePlugin(u"enableLyricWord"_s)),
        homeItem("plugin_webdav", u"/webdav"_s, u"cloud"_s, true, homePlugin(u"enableWebdav"_s)),
        homeItem("plugin_musicCloud", u"/plugins/cloud"_s, u"cloud"_s, true, homePlugin(u"enableMusicCloud"_s)),
        homeItem("plugin_115Drive", u"/plugins/115Drive/setting"_s, u"cloud"_s, true, homePlugin(u"enable115Drive"_s)),
        homeItem("plugin_aliDrive", u"/plugins/aliDrive/setting"_s, u"cloud"_s, true, homePlugin(u"enableAliDrive"_s)),
        homeItem("plugin_baiduPan", u"/plugins/baidupan/setting"_s, u"cloud"_s, true, homePlugin(u"enableBaiduPan"_s)),
        homeItem("plugin_lanServer", u"/plugins/lanServer"_s, u"server"_s, true, homePlugin(u"enableLanServer"_s)),
        homeItem("plugin_btnToBili", u"/plugins/bilibiliSetting"_s, u"bilibili"_s, true, homePlugin(u"enableBili"_s)),
        homeItem("plugin_audioEffect", u"/plugins/audioEffect"_s, u"wave"_s, false, homePlugin(u"enableAudioEffect"_s)),
        homeItem("plugin_audioWave", u"/plugins/audioWave"_s, u"audioWave"_s, false, homePlugin(u"enableAudioWave"_s)),
        homeItem("plugin_appAnimate", u"/plugins/appAnimate"_s, u"animate"_s, false, homePlugin(u"enableAppAnimate"_s)),
        homeItem("plugin_musicBgWeather", u"/plugins/musicBgWeather"_s, u"sun"_s, false, homePlugin(u"enableMusicBgWeather"_s)),
        homeItem("plugin_screenMask", u"/plugins/screenMask"_s, u"screen"_s, false, homePlugin(u"enableScreenMask"_s)),
        homeItem("plugin_helloMRV", u"/plugins/helloMRV"_s, u"infinity"_s, false, homePlugin(u"enableHelloMRV"_s)),
        homeItem("plugin_scrollBarrage", u"/plugins/scrollBarrage/setting"_s, u"infinity"_s, false, homePlugin(u"enableScrollBarrage"_s)),
        homeItem("plugin_tavrelClock", u"/plugins/tavrelClock"_s, u"clock"_s, false, homePlugin(u"enableTavrelClock"_s)),
        homeItem("plugin_download", u"/DownloadSrc"_s, u"download"_s, false),
    };
    return list;
}

// Takes the row whole or not at all: ["/lyrics", 1] gives nothing, as do missing text and broken
// JSON. An empty array gives an empty list, which sorts like the default.
std::optional<QStringList> BuildSrcManager::parseSortRow(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    if (!doc.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isString())
            return std::nullopt;
        out << v.toString();
    }
    return out;
}

Streamzq_c<std::optional<QStringList>> &BuildSrcManager::sortContentlist()
{
    auto &holder = homeSortHolder();
    if (!holder) {
        // The stream is created before the load starts and returned without waiting for it. Early
        // readers therefore see no saved order, and watchers are told once the row has been read.
        holder = std::make_unique<Streamzq_c<std::optional<QStringList>>>(std::nullopt);
        auto load = []() -> QCoro::Task<> {
            // With no database the stream keeps its empty value. Later calls do not try again,
            // since the holder is already filled.
            if (!SnvDataBase::singletion)
                co_return;
            auto get = SnvDataBase::singletion->get(kHomeSortRow);
            const auto row = co_await std::move(get);
            // The holder is checked again after the await because resetForTest may have dropped
            // the stream meanwhile. A missing or unreadable row leaves the value as it was.
            if (auto parsed = parseSortRow(row ? row->info.data : std::nullopt); parsed && homeSortHolder())
                homeSortHolder()->setValue(parsed);
        };
        snvDetach(load(), "BuildSrcManager.sortContentlist");
    }
    return *holder;
}

void BuildSrcManager::resetForTest() { homeSortHolder().reset(); }

QList<SrcItem_c> BuildSrcManager::getCrudeList()
{
    QList<SrcItem_c> list;
    const QList<SrcItem_c> &all = contents();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].isShown && !all[i].isShown())
            continue;
        SrcItem_c item = all[i];
        // The large base puts entries without a saved place after those with one, still in table
        // order. With "/lyrics", "/songs/local" saved, these get 0 and 1, while "/plugins/orvexai"
        // keeps 1000001 and "/song/history" 1000002.
        item.order = 1000000 + i;
        list << item;
    }
    if (const auto sorted = sortContentlist().value()) {
        for (int j = 0; j < sorted->size(); ++j) {
            for (SrcItem_c &item : list) {
                // A saved route with no match in the list, such as that of a switched-off plugin,
                // is passed over. If a route were saved twice, the later position would win.
                if (item.route == sorted->at(j))
                    item.order = j;
            }
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const SrcItem_c &a, const SrcItem_c &b) { return a.order < b.order; });
    return list;
}

QList<SrcItem_c> BuildSrcManager::createList()
{
    QList<SrcItem_c> list = getCrudeList();
    // Appended after the sorting, so these three stay at the end. The sort sheet works on
    // getCrudeList and never offers them for dragging.
    list << homeItem("plugin_manager", u"/plugins/manager"_s, u"block"_s, false);
    list << homeItem("plugin_laboratory", u"/plugins/lab"_s, u"lab"_s, false);
    SrcItem_c sort = homeItem("plugin_sort", u"filter"_s, u"filter"_s, false);
    // "filter" is not a page path. It is never opened, because tap runs an entry's onTap ahead of
    // its route.
    sort.onTap = [] { showSortSheet(); };
    list << sort;
    return list;
}

void BuildSrcManager::tap(const SrcItem_c &item)
{
    // Checked first, so it holds back an entry's own handler as well as its route.
    if (item.needsSignIn && !ShellAsks::isLogin()) {
        MyPopup::showEasyToast(SnvTranslationExtension::xtr(u"tip_user_needLogin"_s));
        return;
    }
    if (item.onTap) {
        item.onTap();
        return;
    }
    SnvRoute_c::open(item.route);
}

void BuildSrcManager::saveSort(std::optional<QStringList> routes)
{
    // Set before the database is looked at: the page reorders at once, and without a database the
    // order lasts as long as the stream does.
    sortContentlist().setValue(routes);
    if (!SnvDataBase::singletion)
        return;
    // No list means the default order, so the row is removed. An empty list is a different case
    // and would be stored as "[]".
    if (!routes) {
        snvDetach(SnvDataBase::setSingle(SnvSingleValue(), kHomeSortRow, {.doRemove = true}), "BuildSrcManager.sortRow");
        return;
    }
    // Must stay a plain array of strings, since parseSortRow rejects anything else.
    QJsonArray arr;
    for (const QString &r : *routes)
        arr.append(r);
    snvDetach(SnvDataBase::setSingle(SnvSingleValue(QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact))), kHomeSortRow),
              "BuildSrcManager.sortRow");
}

void BuildSrcManager::showSortSheet()
{
    // The rows are dragged by their handles; closing the sheet stores the order shown ("恢复默认":
    // the default).
    auto ctrl = MyListController<SrcItem_c>::make(getCrudeList(), MyListControllerOptions_c{.layoutType = MyListLayoutType_e::ListBox});
    ctrl->initialize();
    // The list's own buttons for opening and saving edit mode are hidden below, so edit mode is
    // switched on here, before the sheet shows.
    ctrl->editOpen();
    auto restore = std::make_shared<bool>(false);
    // The controller and the restore mark are the coroutine's own parameters: a capturing lambda's
    // captures would be gone once the sheet closes and the coroutine resumes.
    auto run = [](std::shared_ptr<MyListController<SrcItem_c>> ctrl, std::shared_ptr<bool> restore) -> QCoro::Task<> {
        MyBottomSheetOptions_c o;
        o.sizeBuilder = [](double h) { return MyPopup::bottomSheetMaxSize(h); };
        auto sheet = MyPopup::showBottomSheet(
            [ctrl, restore] {
                auto *body = new QWidget;
                auto *lay = new QVBoxLayout(body);
                MyListWidgetOptions_c<SrcItem_c> lo;
                lo.base.enableCheck = false;
                lo.base.enableDrop = true;
                lo.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
                lo.onEditSave = MyListCtrlBtn_c<MyListWidgetOptions_c<SrcItem_c>::EditSaveFun>::hide();
                lo.itemLeading = [](const SrcItem_c &, int i) -> QWidget * {
                    // The index counts from 0 and the shown number from 1.
                    auto *num = new MyTextCross(QString::number(i + 1));
                    num->setFixedWidth(int(r(150)));
                    num->align = Qt::AlignCenter;
                    return num;
                };
                auto *list = new MyListWidget<SrcItem_c>(
                    ctrl,
                    [](const SrcItem_c &item, int) -> QWidget * {
                        auto *row = new QWidget;
                        auto *rl = new QHBoxLayout(row);
                        rl->setContentsMargins(0, 0, 0, 0);
                        if (item.icon)
                            rl->addWidget(new HomeSortIcon(*item.icon));
                        rl->addSpacing(int(r(50)));
                        rl->addWidget(new MyTextMain(SnvTranslationExtension::xtr(item.label)), 1);
                        return row;
                    },
                    lo);
                list->setObjectName(u"homeSortList"_s);
                lay->addWidget(list, 1);
                auto *reset = new MyFullBtn([restore] {
                    *restore = true;
                    // The mark is set before closing because the coroutine reads it once the sheet
                    // is gone; the other way round could save the dragged order instead of the
                    // default.
                    MyPopup::closeTop();
                }, u"恢复默认"_s, true);
                lay->addWidget(reset);
                return body;
            },
            u"自定义排序"_s, o);
        // Resumes when the sheet closes, however that happens. There is no cancel: unless the
        // reset button was used, the order on screen is saved even if nothing was dragged.
        co_await std::move(sheet);
        if (*restore) {
            saveSort(std::nullopt);
            co_return;
        }
        QStringList routes;
        // The controller's list holds the dragged order. Only entries shown in the sheet get a
        // place; a plugin switched on later comes after them.
        for (const SrcItem_c &i : ctrl->list)
            routes << i.route;
        saveSort(routes);
    };
    snvDetach(run(ctrl, restore), "BuildSrcManager.sortSheet");
}

// ---- page

HomePage::HomePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"homePage"_s);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_grid = new QWidget;
    m_grid->setObjectName(u"homeGrid"_s);
    const bool column = MyAdaptiveLayout::isColumn();
    const MyEdgeInsets pad = column ? MyEdgeInsets::symmetric(50, 15) : MyEdgeInsets::only(0, 30, 50, 30);
    lay->addWidget(new MyScrollView(pad, Qt::Vertical,
                                    {new BuildUserInfo, new MySettingContentBlock(m_grid, {.margin = MyEdgeInsets{}})}));
    // This first build also reads the sort stream and so starts its load. The saved order usually
    // arrives later, through the watch below, and rebuilds the grid.
    rebuildGrid();
    // The callback captures the page, so the subscription is tied to the page's lifetime.
    StreamzqSubscription_c::keepWhileAlive(
        this, BuildSrcManager::sortContentlist().watch([this](const std::optional<QStringList> &) { rebuildGrid(); }, false));
}

void HomePage::rebuildGrid()
{
    // A widget accepts only one layout, so the old one must go before the new grid is made.
    // Deleting a layout leaves its widgets alive, hence the separate removal of the buttons.
    delete m_grid->layout();
    qDeleteAll(m_grid->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    auto *grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(int(r(50)));
    // A page that has no width yet is measured by the window instead.
    const double avail = std::max(1, width() > 0 ? width() - int(r(200)) : int(MyScreen_c::windowSize().width() - r(200)));
    // n columns of 500 with gaps of 50 take n * 550 - 50 units. Rounding up keeps cells at 500 or
    // narrower: at a scale of 1, 1800 available gives 1850 / 550 = 3.4, so 4 columns of 412.5.
    m_columns = std::max(1, int(std::ceil((avail + r(50)) / (r(500) + r(50)))));
    const QList<SrcItem_c> list = BuildSrcManager::createList();
    // Fills row by row: with 4 columns, entry 5 lands in row 1, column 1, both counted from 0.
    for (int i = 0; i < list.size(); ++i)
        grid->addWidget(new HomeSrcBtn(list[i]), i / m_columns, i % m_columns);
}

bool HomePage::event(QEvent *e)
{
    // The buttons are made anew from a fresh list, which also asks the plugin switches again. The
    // event still goes on to the base class.
    if (e->type() == MyKitRebuildEvent_c::type())
        rebuildGrid();
    return QWidget::event(e);
}

void HomePage::resizeEvent(QResizeEvent *)
{
    const double avail = std::max(1, width() - int(r(200)));
    // Must stay the same formula as in rebuildGrid, or the comparison with m_columns means
    // nothing. Rebuilding only on a changed count spares the buttons during a drag of the window
    // edge: at a scale of 1, 1600 available gives 3 columns and 1601 gives 4.
    if (std::max(1, int(std::ceil((avail + r(50)) / (r(500) + r(50))))) != m_columns)
        rebuildGrid();
}
