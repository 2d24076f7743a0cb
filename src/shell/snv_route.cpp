/*
 * Keeps the table of named routes and takes each push through it. initRouteList has to run before
 * attach, which gives the navigator a page builder for each table entry and installs
 * routeThroughTable as the router of MyRoute_c. A push then passes the entry's middlewares and the
 * duplicate rule, waits in pushAndWait while the page is up, and afterwards does the bookkeeping
 * and the dispose hooks. All of it shares one static State, whose open counts tell whether a name
 * is already on the stack.
 */
#include "shell/snv_route.h"

#include "core/detached_task.h"
#include "kit/route.h"
#include "shell/route_middlewares.h"
#include "shell/route_transition.h"
#include "shell/tabs_page.h"
#include "shell/unknown_page.h"

#include <QPointer>
#include <QStackedWidget>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
// Reached without locks, so every navigation call belongs on one thread.
struct State
{
    // Unset means not built yet, which initRouteList and isInitialised tell apart from an empty
    // list.
    std::optional<QList<SnvRoutePage>> routes;
    // Kept apart from the table, so that a page can register its builder before or after the table
    // is built.
    QHash<QString, SnvRoutePage::Builder> builders;
    // Pages per route name, raised just before a push and lowered once it completes. A name is
    // taken out at zero, so a missing key means not open.
    QHash<QString, int> open;
    // Needed beside the values because nullopt is a legal default: the optional alone could not
    // tell whether the setter has run.
    bool defTransitionSet = false;
    bool defDurationSet = false;
    std::optional<SnvRouteTransition_e> defTransition;
    std::optional<std::chrono::milliseconds> defDuration;
    // Becomes null by itself when the navigator is destroyed, so depth() then answers 0 instead of
    // reading a dead object.
    QPointer<MyNavigator_c> nav;
};
State &st()
{
    static State s;
    return s;
}

using Mw = std::shared_ptr<SnvRouteMiddleware_c>;
// Makes a new instance per call, so "/musicWarp" and "/musicWarp/showTime" do not share one
// although they name the same class. Repeated pushes of one route do share its instance.
template<typename M>
Mw mw()
{
    return std::make_shared<M>();
}

// Both texts must end in a null character, since fromUtf16 gets no length. What is not set here
// keeps the defaults of SnvRoutePage, such as reorder for duplicates and no transition of its own.
SnvRoutePage page(const char16_t *name, const char16_t *cls, QList<Mw> m = {})
{
    SnvRoutePage p;
    p.name = QString::fromUtf16(name);
    p.pageClass = QString::fromUtf16(cls);
    p.middlewares = std::move(m);
    return p;
}

// Names should be unique: find() returns the first match, so a second entry with the same name
// would never be reached.
QList<SnvRoutePage> buildTable()
{
    QList<SnvRoutePage> t;
    auto root = page(u"/", u"TabsPage", {mw<PreventInsertMiddleware_c>()});
    root.popGesture = false;
    // Opening "/" while it is on the stack then ends with an invalid result, where reorder would
    // remove the tabs page and build it again.
    root.duplicate = SnvDuplicate_e::doNothing;
    t << root;
    auto home = page(u"/home/user", u"TabsPage");
    home.popGesture = false;
    home.duplicate = SnvDuplicate_e::doNothing;
    t << home;
    t << page(u"/404", u"UnknownPage", {mw<DebugMiddleware_c>()});
    t << page(u"/unknown", u"UnknownPage", {mw<DebugMiddleware_c>()});
    t << page(u"/hello", u"HelloPage");
    t << page(u"/user/login", u"LoginPage", {mw<LoginMiddleware_c>()});
    t << page(u"/user/zqcode/allowLogin", u"ZqcodeAllowLoginPage");
    t << page(u"/user/retrieve", u"UserRetrieve");
    t << page(u"/user/bindEmail", u"UserBindEmail");
    t << page(u"/user/resetPasswd", u"UserResetPasswd");
    t << page(u"/user/info", u"UserInfoPage", {mw<UserInfoMiddleware_c>()});
    t << page(u"/user/reset/name", u"ResetUserNamePage");
    t << page(u"/songs", u"SongsPage");
    t << page(u"/songs/local", u"LocalSongsPage");
    t << page(u"/song/history", u"HistorySongsPage");
    t << page(u"/song/history/artist/item", u"HistoryArtistSongPage");
    t << page(u"/song/history/alumb/item", u"HistoryAlbumSongPage");

    auto warp = page(u"/musicWarp", u"MusicWarp", {mw<MuiscWarpMiddleware_c>()});
    warp.transition = SnvRouteTransition_e::DownToUp;
    // Fixed here so that a different program-wide default does not change this page's timing.
    warp.transitionDuration = std::chrono::milliseconds(300);
    warp.reverseTransitionDuration = std::chrono::milliseconds(300);
    warp.curve = QEasingCurve::OutQuart;
    warp.opaque = false;
    warp.fullscreenDialog = true;
    warp.duplicate = SnvDuplicate_e::doNothing;
    t << warp;
    t << page(u"/musicWarp/showTime", u"ShowTimePage", {mw<MuiscWarpMiddleware_c>()});
    t << page(u"/musicWarp/fullScreenVideo", u"FullScreenVideo");
    t << page(u"/search", u"SearchPage", {mw<SearchMiddleware_c>()});
    auto input = page(u"/global/textInput", u"TextInputPage");
    input.transition = SnvRouteTransition_e::NoTransition;
    // Zero has to be written out, because an unset duration falls back to the default, or to 300
    // ms.
    input.transitionDuration = std::chrono::milliseconds(0);
    input.reverseTransitionDuration = std::chrono::milliseconds(0);
    input.fullscreenDialog = true;
    input.preventDuplicates = false;
    input.opaque = false;
    t << input;
    t << page(u"/global/editImage", u"EditImagePage");
    t << page(u"/global/initData", u"InitDataPage");

    t << page(u"/playlist/addlist", u"AddListPage");
    t << page(u"/playlist/editlist", u"EditListPage");
    t << page(u"/playlist/editsong", u"EditSongPage");
    t << page(u"/playlist/songFolderView", u"SongFolderView");
    t << page(u"/plugins/manager", u"PluginsManagerPage");
    t << page(u"/plugins/cloud", u"MusicCloudPage");
    t << page(u"/plugins/cloud/info", u"MusicCloudInfoPage", {mw<MusicCloudInfoMiddleware_c>()});
    t << page(u"/plugins/cloud/editSong", u"EditMusicCloudSong");
    t << page(u"/plugins/screenMask", u"ScreenMaskPage");
    t << page(u"/plugins/bilibiliSetting", u"BilibiliSetting");
    t << page(u"/plugins/115Drive/list", u"Drive115ListPage");
    t << page(u"/plugins/115Drive/setting", u"Drive115SettingPage");
    t << page(u"/plugins/aliDrive/setting", u"AliDriveSettingPage");
    t << page(u"/plugins/aliDrive/list", u"AliDriveListPage");
    t << page(u"/plugins/audioWave", u"AudioWavePage");
    t << page(u"/plugins/audioWave/view", u"AudioWaveView");
    t << page(u"/plugins/tavrelClock", u"TavrelClockPage", {mw<TavrelClockMiddleware>()});
    t << page(u"/plugins/tavrelClock/setting", u"TavrelClockSetting");
    t << page(u"/plugins/baidupan/list", u"BaiduPanListPage");
    t << page(u"/plugins/baidupan/setting", u"BaiduPanSettingPage");
    t << page(u"/plugins/lab", u"LaboratoryPage");
    t << page(u"/plugins/lanServer", u"LanServerPage");
    t << page(u"/plugins/lanServer/control", u"LanServerCtrlpage", {mw<LanServerCtrlMiddleware_c>()});
    t << page(u"/plugins/lanServer/setting", u"LanServerSettingPage");
    t << page(u"/plugins/lyricWord", u"LyricWordPage");
    t << page(u"/plugins/appAnimate", u"AppAnimatePage");
    t << page(u"/plugins/musicBgWeather", u"MusicBgWeatherSettingPage");
    t << page(u"/plugins/helloMRV", u"HelloMiravelSettingPage");
    t << page(u"/plugins/scrollBarrage/view", u"ScrollBarrageViewPage");
    t << page(u"/plugins/scrollBarrage/setting", u"ScrollBarrageSettingPage");
    t << page(u"/plugins/orvexai", u"OrvexAiModelsPage");
    t << page(u"/plugins/orvexai/addModel", u"OrvexAiAddModelPage");
    t << page(u"/plugins/orvexai/addSong", u"OrvexAiAddSongPage");

    t << page(u"/lyrics", u"LyricsPage");
    t << page(u"/lyric/srcEditList", u"LyricSrcEditListPage", {mw<LyricSrcEditListMiddleware>()});
    t << page(u"/setting", u"SettingPage");
    t << page(u"/setting/about", u"AboutPage");
    t << page(u"/setting/theme", u"ThemeSettingPage");
    t << page(u"/setting/systemPermission", u"PermissionSettingPage");
    t << page(u"/setting/ui", u"UISettingPage");
    t << page(u"/setting/ui/windowPadding", u"WindowPaddingSettingPage");
    t << page(u"/setting/ui/customKeyboard", u"CustomKeyboardPage");
    t << page(u"/setting/musicplay", u"MusicPlaySettingPage");
    t << page(u"/setting/musicplay/eq", u"MusicEQSettingPage");
    t << page(u"/setting/lyric", u"LyricSettingPage");
    t << page(u"/setting/lyric/barrageStyle", u"LyricBarrageStylePage", {mw<LyricBarrageStyleMiddleware_c>()});
    t << page(u"/setting/lyric/statuBarStyle", u"LyricStatuBarStylePage", {mw<LyricBarrageStyleMiddleware_c>()});
    t << page(u"/setting/lyric/desktopStyle", u"LyricDesktopStylePage", {mw<LyricBarrageStyleMiddleware_c>()});
    t << page(u"/setting/lyric/scrollStyle", u"LyricScrollStylePage");
    t << page(u"/setting/cacheManager", u"CacheManagerPage");
    t << page(u"/setting/openSourceLicense", u"OpenSourceLicensePage");
    t << page(u"/setting/hideSetting", u"HideSettingPage");
    t << page(u"/setting/hideSetting/serverNetworkSetting", u"ServerNetWorkSettingPage");
    t << page(u"/setting/hideSetting/log", u"LogPage");
    t << page(u"/setting/hideSetting/libmpvConsole", u"LibmpvConsole");
    t << page(u"/setting/localFileView", u"LocalFileListPage");
    t << page(u"/serverManage", u"ServerManage");
    t << page(u"/serverManage/app/version", u"ServerAppVersionPage");
    t << page(u"/serverManage/app/download", u"AppDownloadPage");
    t << page(u"/webdav", u"WebdavPage");
    t << page(u"/webdav/addwebdav", u"AddWebdav");
    t << page(u"/webdav/editwebdav", u"EditWebdav");
    t << page(u"/webdav/folders", u"WebdavFoldersPage");
    t << page(u"/webdav/setting", u"WebdavSettingPage");
    t << page(u"/script/addscript", u"AddScriptPage");
    t << page(u"/script/editscript", u"EditScriptPage");
    t << page(u"/DownloadSrc", u"DownloadSrcPage");
    t << page(u"/plugins/audioEffect", u"AudioEffectPage");
    t << page(u"/openSourceList", u"OpenSourceListPage");
    return t;
}

// The application view's entry for names the table does not hold.
const SnvRoutePage &unknownRoute()
{
    // Lends only its middlewares to an unknown name; the target keeps the name it was asked for.
    // Unless one of them redirects to a name in the table, the push still ends without a page.
    static const SnvRoutePage p = page(u"/404", u"UnknownPage", {mw<DebugMiddleware_c>()});
    return p;
}
} // namespace

void SnvRoutePage::setDefTransition(std::optional<SnvRouteTransition_e> t)
{
    if (st().defTransitionSet)
        throw std::logic_error("defTransition already initialised");
    // Passing nullopt also uses up the single allowed call, and pages without a transition of
    // their own then stay with Zoom.
    st().defTransitionSet = true;
    st().defTransition = t;
}

void SnvRoutePage::setDefTransitionDuration(std::optional<std::chrono::milliseconds> d)
{
    if (st().defDurationSet)
        throw std::logic_error("defTransitionDuration already initialised");
    st().defDurationSet = true;
    st().defDuration = d;
}

std::optional<SnvRouteTransition_e> SnvRoutePage::defTransition() { return st().defTransition; }
std::optional<std::chrono::milliseconds> SnvRoutePage::defTransitionDuration() { return st().defDuration; }

SnvRouteTransition_e SnvRoutePage::effectiveTransition() const
{
    // Only an unset value falls through. A page that holds SnvRouteTransition_e::Default gets
    // exactly that back, not the program-wide default.
    if (transition)
        return *transition;
    return st().defTransition.value_or(SnvRouteTransition_e::Zoom);
}

std::chrono::milliseconds SnvRoutePage::effectiveDuration() const
{
    // With a program-wide default of 200 ms, "/musicWarp" still enters in its own 300 ms and
    // "/search", which sets none, in 200 ms.
    if (transitionDuration)
        return *transitionDuration;
    return st().defDuration.value_or(std::chrono::milliseconds(300));
}

std::chrono::milliseconds SnvRoutePage::effectiveReverseDuration() const
{
    // Does not look at the page's entering time: with transitionDuration at 100 ms and no reverse
    // value, the page leaves with the default, or in 300 ms.
    if (reverseTransitionDuration)
        return *reverseTransitionDuration;
    return st().defDuration.value_or(std::chrono::milliseconds(300));
}

void SnvRoute_c::initRouteList()
{
    if (st().routes)
        throw std::logic_error("routes already initialised");
    // The list is not changed after this, so pointers from find() stay good until resetForTest
    // drops it.
    st().routes = buildTable();
}

bool SnvRoute_c::isInitialised() { return st().routes.has_value(); }

const QList<SnvRoutePage> &SnvRoute_c::routes()
{
    // Gives callers a valid reference to loop over before initRouteList has run.
    static const QList<SnvRoutePage> empty;
    return st().routes ? *st().routes : empty;
}

// Answers null for every name before the table is built. The pointer belongs to the table, so
// callers must not delete it.
const SnvRoutePage *SnvRoute_c::find(const QString &name)
{
    for (const SnvRoutePage &p : routes())
        if (p.name == name)
            return &p;
    return nullptr;
}

void SnvRoute_c::registerPage(const QString &name, SnvRoutePage::Builder builder)
{
    // A later registration for the same name replaces the earlier one; pages already built stay as
    // they are.
    st().builders.insert(name, std::move(builder));
}

QWidget *SnvRoute_c::buildPage(const QString &name, const QVariant &arguments)
{
    auto it = st().builders.find(name);
    // An empty function, or a builder that returns null, counts as no builder and falls through to
    // the built-in pages.
    if (it != st().builders.end() && *it)
        if (QWidget *w = (*it)(arguments))
            return w;
    if (name == u"/"_s)
        return TabsPage::toTabsPage(1);
    if (name == u"/home/user"_s)
        return TabsPage::toTabsPage(0);
    return new UnknownPage();
}

// Null is allowed: it takes the navigator away but leaves the router installed.
void SnvRoute_c::attach(MyNavigator_c *navigator)
{
    st().nav = navigator;
    MyRoute_c::setNavigator(navigator);
    // The second function lets MyRoute_c ask whether the table holds a name.
    MyRoute_c::setRouter(&SnvRoute_c::routeThroughTable, [](const QString &name) { return find(name) != nullptr; });
    if (!navigator)
        return;
    for (const SnvRoutePage &p : routes()) {
        const QString name = p.name;
        // Captures just the name and looks the builder up when the page is built, so registerPage
        // may come after attach. initRouteList may not, because this loop would then find no
        // entries.
        navigator->setRoute(name, [name](const QVariant &args) { return buildPage(name, args); });
    }
    // The check of the host's direct children keeps a repeated attach from creating a second
    // transition view.
    if (navigator->host() && !navigator->host()->findChild<SnvRouteTransitionView_c *>(QString(), Qt::FindDirectChildrenOnly))
        new SnvRouteTransitionView_c(navigator);
}

int SnvRoute_c::openCount(const QString &name) { return st().open.value(name); }
int SnvRoute_c::depth() { return st().nav ? st().nav->depth() : 0; }

QCoro::Task<QVariant> SnvRoute_c::toNamedRaw(QString name, QVariant arguments)
{
    // Goes by way of MyRoute_c, whose router is routeThroughTable. That function must therefore
    // push with pushAndWait, as calling back into this one would start the routing over.
    return MyRoute_c::toNamedRaw(std::move(name), std::move(arguments));
}

// The one path of every push: middlewares (with their redirects), then the duplicate rule.
QCoro::Task<QVariant> SnvRoute_c::routeThroughTable(QString name, QVariant arguments)
{
    SnvRouteTarget_c target{std::move(name), std::move(arguments)};
    const SnvRoutePage *entry = nullptr;
    // Middlewares may redirect; a chain of redirects ends after a few steps.
    for (int hop = 0; hop < 8; ++hop) {
        // Looked up again on each pass, as the name may have changed. If "/a" is redirected to
        // "/b", the second pass runs the middlewares of "/b" from the first one on, and the loop
        // ends when none of them changes the name.
        entry = find(target.name);
        const SnvRoutePage &e = entry ? *entry : unknownRoute();
        bool redirected = false;
        for (const auto &m : e.middlewares) {
            auto next = m->redirectDelegate(target);
            // A cancelled push leaves before anything is counted, so neither redirect() nor
            // onPageDispose() is called for it.
            if (!next)
                co_return QVariant();
            // Only a new name restarts the checks. A middleware that changes just the arguments
            // lets the list go on, and the next one sees the changed arguments.
            if (next->name != target.name) {
                target = *next;
                redirected = true;
                break;
            }
            target = *next;
        }
        if (!redirected)
            break;
        // The entry belongs to the name just left. Clearing it makes the lookup after the loop use
        // the new name when the passes run out.
        entry = nullptr;
    }
    if (!entry)
        entry = find(target.name);
    if (!entry)
        co_return QVariant();
    if (st().open.value(target.name) > 0) {
        // Returns before the redirect() hooks and the count, so the page already open is left
        // untouched.
        if (entry->duplicate == SnvDuplicate_e::doNothing)
            co_return QVariant();
        // Once the removed page's own push resumes it lowers the count, and that may happen before
        // or after the increment below: 1, 0, 1 or 1, 2, 1. Both end at 1, which a plain flag
        // could not manage.
        MyRoute_c::remove(target.name);
    }
    // Copied because the wait below can outlast the table; the shared pointers keep the
    // middlewares alive for onPageDispose. The entry must not be used after the wait.
    const auto middlewares = entry->middlewares;
    for (const auto &m : middlewares)
        m->redirect(target.name);
    const QString opened = target.name;
    // Counted before the wait, so that another push of the same name meanwhile finds it open.
    st().open[opened] += 1;
    const QVariant result = co_await MyRoute_c::pushAndWait(target.name, target.arguments);
    // If resetForTest emptied the counts during the wait, the key is created at 0 and drops to -1,
    // and the test for <= 0 removes it again.
    if (--st().open[opened] <= 0)
        st().open.remove(opened);
    // Runs after the count is lowered, so a hook that asks openCount no longer finds this page in
    // it.
    for (const auto &m : middlewares)
        m->onPageDispose();
    co_return result;
}

void SnvRoute_c::open(const QString &name, const QVariant &arguments)
{
    // The lambda captures nothing and takes its values by copy, because the coroutine goes on
    // after open() has returned. Captures would be gone with the lambda, and references with the
    // caller's strings.
    auto task = [](QString n, QVariant a) -> QCoro::Task<> { co_await toNamedRaw(std::move(n), std::move(a)); };
    snvDetach(task(name, arguments), "SnvRoute_c.open");
}

void SnvRoute_c::back(const QVariant &result)
{
    // Depth 1 is the root page alone, which has to stay.
    if (!st().nav || st().nav->depth() <= 1)
        return;
    MyRoute_c::back(result);
}

void SnvRoute_c::backFrom(const QWidget *page, const QVariant &result)
{
    if (st().nav && st().nav->indexOf(page) > 0)
        MyRoute_c::backFrom(page, result);
}

void SnvRoute_c::openOrBackTo(const QString &name)
{
    if (openCount(name) <= 0 || !st().nav) {
        open(name);
        return;
    }
    // With "/", "/songs" and "/search" stacked, asking for "/songs" closes one page. The depth
    // test protects the root page, and the count ends the loop if the wanted page itself goes.
    // Each back() has to take effect before it returns, or the same conditions would hold again.
    while (st().nav->depth() > 1 && MyRoute_c::currentRoute() != name && openCount(name) > 0)
        MyRoute_c::back();
}

void SnvRoute_c::removeWhenAutoPush(const QString &name)
{
    MyRoute_c::remove(u"/musicWarp"_s);
    MyRoute_c::remove(name);
}

void SnvRoute_c::resetForTest()
{
    st().routes.reset();
    st().builders.clear();
    st().open.clear();
    // Clearing the flags with the values lets the next test set its own defaults without a throw.
    st().defTransitionSet = st().defDurationSet = false;
    st().defTransition.reset();
    st().defDuration.reset();
    st().nav = nullptr;
    MyRoute_c::setNavigator(nullptr);
    // Removes the router too, so a test has to call both initRouteList and attach again before it
    // navigates by table.
    MyRoute_c::setRouter({}, {});
}

QString SnvRouteNames_e::getShowName(const QString &name)
{
    if (name == u"/home/user"_s)
        return u"功能主页"_s;
    if (name == u"/musicWarp"_s)
        return u"播放页面"_s;
    if (name == u"/songs/local"_s)
        return u"本地歌曲"_s;
    // Answers for "/" and also for every name without a case above, so an unknown name is not
    // reported as such.
    return u"歌单主页"_s;
}

// A name added here also needs a case in getShowName, or it shows the same label as "/".
QStringList SnvRouteNames_e::startPageNames() { return {u"/"_s, u"/home/user"_s, u"/musicWarp"_s, u"/songs/local"_s}; }
