/*
 * Builds the two tables of what the layout check opens, and decides which of its findings are
 * tolerated. A route case pairs a route with a function that makes its argument; a popup case
 * holds a function that opens the popup itself, sometimes after opening a page or signing in. Both
 * tables are static and filled on first use, and their functions take the app as a parameter, so
 * the seeded data is read only when a case runs. The helpers before the tables make the longer
 * arguments, open pages and find or click widgets in the window. At the end, layoutAllowed matches
 * a finding against two lists of tolerated ones.
 */
#include "layout_cases.h"

#include "layout_app.h"
#include "kit/layout_findings.h"

#include "core/detached_task.h"
#include "drives/webdav/webdav_folder_list.h"
#include "folders/song_dir_list.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/text_views.h"
#include "librarypages/clocking_sheet.h"
#include "librarypages/search_type.h"
#include "librarypages/songs_page.h"
#include "lists/playlist_local_songs.h"
#include "lists/playlist_pick_sheets.h"
#include "lists/playlist_songs.h"
#include "lists/song_append.h"
#include "lists/song_bottom_sheet.h"
#include "lyricstore/lyric_time_editor.h"
#include "musiccloud/music_cloud_song_edit.h"
#include "nowplaying/full_screen_more.h"
#include "nowplaying/more_page.h"
#include "plugins/script_types.h"
#include "settings/about_page.h"
#include "settings/hide_setting_page.h"
#include "shell/global_pages.h"
#include "shell/image_crop_page.h"
#include "shell/page_frame.h"
#include "shell/snv_route.h"
#include "shell/theme_setting_page.h"

#include <QTest>
#include <QVBoxLayout>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

using Arg = std::function<QVariant(const LayoutApp_c &)>;

// The two texts test different line breaking: Chinese has no spaces, so a line may end between
// characters, while the English one breaks at its spaces. Several cases join both, so that one
// text body has to do each.
const QString kLongZh = u"这是一段很长很长的中文提示文字，窗口窄的时候它应该换行而不是被截断成省略号或者被切掉一半"_s;
const QString kLongEn = u"A long English message that should wrap onto further lines instead of being cut with an ellipsis"_s;

// The popup cases song_menu and song_search call this too, so they open over the same big list as
// the first "/songs" case.
QVariant songsArg(const LayoutApp_c &a) { return SongsPage::arguments(a.bigList); }

// Fills a five-line field that already holds text, so the page is measured with content in it. The
// "oneLine" case further down leaves bindStr as the constructor made it.
QVariant textInputArg(const LayoutApp_c &)
{
    TextInputPageArg_c arg;
    arg.title = u"请输入一个很长的歌单名字 — Enter A Long Playlist Name"_s;
    arg.tip = kLongZh;
    // bindStr is used straight after construction, so TextInputPageArg_c has to create the object
    // behind it by itself; the text is set through the pointer and not by replacing it.
    arg.bindStr->setValue(u"我收藏的所有很长很长名字的歌曲合集"_s);
    arg.maxLines = 5;
    return QVariant::fromValue(arg);
}

// The picture comes from a.imagePath as a local source, so the app must have written that file
// before this runs. Both crop ratios are 1.0, which makes the starting crop and the wanted crop
// agree.
QVariant editImageArg(const LayoutApp_c &a)
{
    EditImagePageArg_c arg;
    arg.image = MySrcImage_c::fromMySrc(MySrc_c(a.imagePath, std::make_shared<MySrcInfo_c>(MySrcType_e::Local)));
    arg.initCropRatio = 1.0;
    arg.cropRatio = 1.0;
    return QVariant::fromValue(arg);
}

// Describes a cloud file that carries the long song's names in two places, the file name and the
// song info, so the edit page has long text whichever of them it shows.
QVariant cloudSongArg(const LayoutApp_c &a)
{
    MusicCloudFileEntity_c f;
    f.fileNameId = u"cloud-1"_s;
    f.size = 7340032;
    f.fileName = a.longSong.name + u".mp3"_s;
    // A new info object is built from the seeded one, so setting name and artist through the
    // pointer below changes this argument only and leaves a.longSong as it is for later cases.
    f.info = std::make_shared<SongInfoEntity_c>(a.longSong.info);
    f.info->name = a.longSong.name;
    f.info->artist = a.longSong.artist;
    return QVariant::fromValue(f);
}

// Opens `route` as its callers do and waits until it is shown with its lists loaded.
void openPage(const LayoutApp_c &a, const QString &route, const QVariant &arg)
{
    // The call reports nothing back, even when its wait runs out, so callers that go on to look
    // for a widget must cope with not finding it.
    a.openRoute(route, arg);
}

// The first shown widget of type T (named `name` when given) in the window.
template<typename T>
T *firstShown(const LayoutApp_c &a, const QString &name = {})
{
    // isVisible() stays true for a row scrolled out of its list, because it only tells that the
    // widget and its parents are not hidden. The visibleRegion() test drops such clipped widgets,
    // which a mouse could not reach. "First" means the order of the object tree, not the position
    // on the screen, and the window itself is not among the candidates.
    for (T *w : a.window()->findChildren<T *>())
        if (w->isVisible() && !w->visibleRegion().isEmpty() && (name.isEmpty() || w->objectName() == name))
            return w;
    // Reached when no widget of the type passes the tests; both the click helper and the
    // song_search case then do nothing.
    return nullptr;
}

// Clicks the first shown widget named `name` as the mouse does.
void clickFirst(const LayoutApp_c &a, const QString &name)
{
    // The click point is in the widget's own coordinates, as QTest expects. When nothing matches
    // there is no click and no message, so a popup case built on this would simply show no popup.
    if (QWidget *w = firstShown<QWidget>(a, name))
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The big list's songs in two folders with long names, as a folder import hands them over.
SnvDirGroups folderGroups(const LayoutApp_c &a)
{
    // The same 40 songs that song_pick_playlist passes as its first argument, so the groups and
    // the flat list agree; change both together. Songs 0 to 19 go to the first folder and 20 to 39
    // to the second. mid() clamps to the list, so a shorter list gives smaller or empty groups and
    // no error.
    const QList<SongEntity_c> songs = a.bigList.song.mid(0, 40);
    return {{u"/music/一个名字很长很长的文件夹/其中的子文件夹 — A Folder With A Long Name"_s, {std::nullopt, songs.mid(0, 20)}},
            {u"/music/Another Folder/第二个文件夹"_s, {std::nullopt, songs.mid(20)}}};
}

} // namespace

// The list is filled by a lambda called on the spot, which allows loops and still leaves a const
// result. It is built once and lives until the program ends, so callers may keep the reference.
const QList<LayoutRouteCase_c> &layoutRouteCases()
{
    static const QList<LayoutRouteCase_c> cases = [] {
        const Arg none;
        QList<LayoutRouteCase_c> c;
        // Leaves signedIn at its default of false, which is why the account page is appended
        // directly instead of through this helper. An empty Arg means the route is opened without
        // an argument, and an empty label marks the first case of a route.
        auto add = [&c](const QString &route, Arg arg = {}, QString label = {}) { c << LayoutRouteCase_c{route, std::move(arg), std::move(label)}; };
        // Start, accounts and song lists.
        for (const char16_t *r : {u"/", u"/home/user", u"/404", u"/unknown", u"/hello", u"/user/login", u"/user/zqcode/allowLogin",
                                  u"/user/retrieve", u"/user/bindEmail", u"/user/resetPasswd", u"/user/reset/name"})
            add(QString::fromUtf16(r));
        // The account page is a signed-in user's (a visitor is sent to the sign-in page).
        c << LayoutRouteCase_c{u"/user/info"_s, {}, {}, true};
        add(u"/songs"_s, songsArg);
        // The second case of "/songs" shows the list with no songs, where the page has to lay out
        // its empty state. The label keeps the two cases apart.
        add(u"/songs"_s, [](const LayoutApp_c &a) { return SongsPage::arguments(a.emptyList); }, u"empty"_s);
        add(u"/songs/local"_s);
        add(u"/song/history"_s);
        // The page takes a list of artists, so even the single long name is wrapped in a
        // QStringList.
        add(u"/song/history/artist/item"_s, [](const LayoutApp_c &a) { return QVariant(QStringList{a.longSong.artist}); });
        // The album is optional; value_or passes an empty string when the song has none, where
        // value() would throw.
        add(u"/song/history/alumb/item"_s, [](const LayoutApp_c &a) { return QVariant(a.longSong.info.album.value_or(QString())); });
        // Now playing, search and shared pages.
        add(u"/musicWarp"_s);
        add(u"/musicWarp/showTime"_s);
        add(u"/musicWarp/fullScreenVideo"_s);
        add(u"/search"_s);
        // Opens the search page with a type and a keyword already given, while the case before it
        // opens the page bare.
        add(u"/search"_s, [](const LayoutApp_c &) {
            return QVariant(QVariantMap{{u"type"_s, QVariant::fromValue(SearchType_e::LocalSong)}, {u"keyword"_s, u"Long"_s}});
        }, u"keyword"_s);
        add(u"/global/textInput"_s, textInputArg);
        // A one-line field, as the folder choice's typed path.
        add(u"/global/textInput"_s, [](const LayoutApp_c &) {
            TextInputPageArg_c arg;
            arg.title = u"添加路径"_s;
            arg.tip = u"请输入文件夹路径"_s;
            arg.maxLines = 1;
            return QVariant::fromValue(arg);
        }, u"oneLine"_s);
        add(u"/global/editImage"_s, editImageArg);
        add(u"/global/initData"_s);
        // Playlists, plugins and drives.
        add(u"/playlist/addlist"_s, [](const LayoutApp_c &) { return QVariant::fromValue(PlayListContentType_e::Local); });
        add(u"/playlist/editlist"_s, [](const LayoutApp_c &a) { return QVariant::fromValue(a.bigList.copyWidth_noSong()); });
        add(u"/playlist/editsong"_s, [](const LayoutApp_c &a) { return QVariant::fromValue(a.longSong); });
        for (const char16_t *r : {u"/playlist/songFolderView", u"/plugins/manager", u"/plugins/cloud", u"/plugins/cloud/info"})
            add(QString::fromUtf16(r));
        add(u"/plugins/cloud/editSong"_s, cloudSongArg);
        for (const char16_t *r : {u"/plugins/screenMask", u"/plugins/bilibiliSetting", u"/plugins/115Drive/list",
                                  u"/plugins/115Drive/setting", u"/plugins/aliDrive/setting"})
            add(QString::fromUtf16(r));
        // Takes a plain string as its argument, unlike the other drive lists here, which are
        // opened without one.
        add(u"/plugins/aliDrive/list"_s, [](const LayoutApp_c &) { return QVariant(u"drive-1"_s); });
        for (const char16_t *r :
             {u"/plugins/audioWave", u"/plugins/audioWave/view", u"/plugins/tavrelClock", u"/plugins/tavrelClock/setting",
              u"/plugins/baidupan/list", u"/plugins/baidupan/setting", u"/plugins/lab", u"/plugins/lanServer",
              u"/plugins/lanServer/control", u"/plugins/lanServer/setting", u"/plugins/lyricWord", u"/plugins/appAnimate",
              u"/plugins/musicBgWeather", u"/plugins/helloMRV", u"/plugins/scrollBarrage/view", u"/plugins/scrollBarrage/setting",
              u"/plugins/orvexai", u"/plugins/orvexai/addModel", u"/plugins/orvexai/addSong"})
            add(QString::fromUtf16(r));
        // Lyrics, settings, server administration, WebDAV, scripts and downloads.
        for (const char16_t *r :
             {u"/lyrics", u"/lyric/srcEditList", u"/setting", u"/setting/about", u"/setting/theme", u"/setting/systemPermission",
              u"/setting/ui", u"/setting/ui/windowPadding", u"/setting/ui/customKeyboard", u"/setting/musicplay",
              u"/setting/musicplay/eq", u"/setting/lyric", u"/setting/lyric/barrageStyle", u"/setting/lyric/statuBarStyle",
              u"/setting/lyric/desktopStyle", u"/setting/lyric/scrollStyle", u"/setting/cacheManager",
              u"/setting/openSourceLicense", u"/setting/hideSetting", u"/setting/hideSetting/serverNetworkSetting",
              u"/setting/hideSetting/log", u"/setting/hideSetting/libmpvConsole", u"/setting/localFileView", u"/serverManage",
              u"/serverManage/app/version", u"/serverManage/app/download", u"/webdav", u"/webdav/addwebdav"})
            add(QString::fromUtf16(r));
        add(u"/webdav/editwebdav"_s, [](const LayoutApp_c &a) { return QVariant::fromValue(a.webdav); });
        add(u"/webdav/folders"_s, [](const LayoutApp_c &a) { return QVariant::fromValue(a.webdav); });
        add(u"/webdav/setting"_s);
        add(u"/script/addscript"_s, [](const LayoutApp_c &) { return QVariant::fromValue(ScriptType_e::Song); });
        add(u"/script/editscript"_s);
        for (const char16_t *r : {u"/DownloadSrc", u"/plugins/audioEffect", u"/openSourceList"})
            add(QString::fromUtf16(r));
        return c;
    }();
    return cases;
}

// Each function only starts its popup and returns: the tasks are detached because their results
// are not wanted here, and waiting for one would hold up the check while the popup is open. The
// caller therefore has to give the popup settleMs to fill in. Entries with a number at their end
// override the default of 450.
const QList<LayoutPopupCase_c> &layoutPopupCases()
{
    static const QList<LayoutPopupCase_c> cases{
        {u"toast_plain"_s, [](const LayoutApp_c &) { MyPopup::showEasyToast(u"拖入的文件(1)均不支持播放，请拖入音频或视频文件"_s); }},
        {u"toast_success"_s, [](const LayoutApp_c &) { snvDetach(MyPopup::showEasySuccess(u"共申请4个权限，成功3个，失败1个"_s), "layout"); }},
        {u"toast_error"_s, [](const LayoutApp_c &) { snvDetach(MyPopup::showEasyError(kLongEn), "layout"); }},
        {u"toast_info"_s, [](const LayoutApp_c &) { snvDetach(MyPopup::showEasyInfo(kLongZh), "layout"); }},
        {u"toast_loading"_s, [](const LayoutApp_c &) { snvDetach(MyPopup::showEasyLoading(u"正在加载很长很长的歌单列表..."_s), "layout"); }},
        {u"snackbar"_s, [](const LayoutApp_c &) { MyPopup::showSnackBar(u"语言 • Language"_s, kLongZh, std::chrono::seconds(30)); }},
        {u"alert"_s, [](const LayoutApp_c &) {
             MyAlertOptions_c o;
             // Two paragraphs in one content string, under a title that is long as well, so both
             // parts of the alert have to wrap.
             o.contentStr = kLongZh + u"\n"_s + kLongEn;
             snvDetach(MyPopup::showAlert(u"确认删除歌单「我收藏的所有很长很长名字的歌曲合集」吗？"_s, o), "layout");
         }},
        {u"sheet"_s, [](const LayoutApp_c &) {
             MyBottomSheetOptions_c o;
             o.depict = kLongZh;
             // A message body wraps (a one-line kit text ends in "…" by its own choice); the
             // body keeps the description's side margins, as the program's sheet bodies do.
             snvDetach(MyPopup::showBottomSheet([]() -> QWidget * {
                 auto *t = new MyTextMain(kLongEn + u" "_s + kLongZh);
                 t->maxLines = 0;
                 t->elide = false;
                 auto *box = new QWidget;
                 auto *l = new QVBoxLayout(box);
                 l->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
                 // The layout is already installed on box, so adding the text makes box its
                 // parent; whoever deletes the returned box deletes the text and the layout with
                 // it.
                 l->addWidget(t);
                 // Takes up the spare height when the sheet makes the body taller than its text,
                 // so the text stays at the top.
                 l->addStretch(1);
                 return box;
             }, u"语言 • Language And Region Settings"_s, o), "layout");
         }},
        {u"select"_s, [](const LayoutApp_c &) {
             QList<MyPopup::SimpleRow_c> rows;
             // Nine rows alternate the languages: even rows are English, odd rows Chinese. Row 2
             // is the selected one, so the mark for the selection is laid out beside an English
             // title.
             for (int i = 0; i < 9; ++i)
             {
                 MyPopup::SimpleRow_c r;
                 r.text = i % 2 ? u"按歌曲名称排序 (很长的说明)"_s : u"Sort By Song Title, Then Artist"_s;
                 r.infoCross = kLongZh;
                 r.isSelected = i == 2;
                 rows << r;
             }
             snvDetach(MyPopup::showSelectSimpleRows(rows, u"排序方式 • Sort Order"_s, {}, kLongEn), "layout");
         }},
        {u"list_info"_s, [](const LayoutApp_c &) {
             QList<MySettingListItemData_c> rows;
             for (int i = 0; i < 6; ++i) {
                 MySettingListItemData_c d;
                 d.title = u"歌曲名称"_s;
                 d.infoCross = i % 2 ? kLongEn : kLongZh;
                 // Worked out from infoCross, so it has to come after the line that sets it;
                 // before it, the test would see an empty text for each row.
                 d.longInfo = MySettingListItemData_c::isLongInfo(d.infoCross);
                 rows << d;
             }
             snvDetach(MyPopup::showListInfo(u"歌曲信息 • Song Information"_s, rows), "layout");
         }},
        {u"markdown"_s, [](const LayoutApp_c &) {
             // Holds a heading, a paragraph and a list item, split by blank lines, so three kinds
             // of Markdown block are laid out with long text.
             snvDetach(MyPopup::showBottomSheetMarkdown(u"# 更新说明 — Release Notes\n\n"_s + kLongZh + u"\n\n- "_s + kLongEn), "layout");
         }},
        {u"select_color"_s, [](const LayoutApp_c &) {
             snvDetach(MyPopup::showSelectColor(QColor(0x66, 0xcc, 0xff), [](QColor) {}, {Qt::red, Qt::green}, u"选择颜色 • Pick A Colour"_s),
                       "layout");
         }},
        // A colour of the swatches opens them with its shades.
        {u"select_color_swatches"_s, [](const LayoutApp_c &) {
             snvDetach(MyPopup::showSelectColor(QColor(0x3f, 0x51, 0xb5), [](QColor) {}, {Qt::red}, u"字体颜色"_s), "layout");
         }},
        // The program's own sheets and menus, opened as their buttons open them.
        {u"song_menu"_s, [](const LayoutApp_c &a) {
             // The page has to be open with its rows loaded before the click; on a list still
             // loading, no "itemMenu" would be found and the menu would not open.
             openPage(a, u"/songs"_s, songsArg(a));
             clickFirst(a, u"itemMenu"_s);
         }, 900},
        {u"song_search"_s, [](const LayoutApp_c &a) {
             openPage(a, u"/songs"_s, songsArg(a));
             // The search popup is made by the list widget on the page, so the page is opened
             // first and the shown list is looked up. Without one the case opens nothing.
             if (auto *list = firstShown<PlaylistSongs>(a))
                 snvDetach(list->createSearchPopup(), "layout");
         }, 900},
        {u"song_sort"_s, [](const LayoutApp_c &) {
             // The callback does nothing with the chosen order. Its co_return is what makes the
             // lambda a coroutine; without it the body would end without returning a Task.
             snvDetach(SongBottomSheet::showSortSongs([](SnvLocalFileSortType_e, MySortOrder_e) -> QCoro::Task<> { co_return; },
                                                      MySortOrder_e::Asc, SnvLocalFileSortType_e::Name),
                       "layout");
         }},
        {u"song_info"_s, [](const LayoutApp_c &a) { snvDetach(SongBottomSheet::showSongInfo(a.infoSong), "layout"); }, 2500},
        {u"song_pick_playlist"_s, [](const LayoutApp_c &a) {
             snvDetach(SongBottomSheetAppend_c::showAppendSongToList(a.bigList.song.mid(0, 40), folderGroups(a)), "layout");
         }, 900},
        {u"song_pick_local"_s, [](const LayoutApp_c &) { snvDetach(SongBottomSheet::showSelectLocalSong(), "layout"); }, 1500},
        {u"folder_pick_local"_s, [](const LayoutApp_c &) { snvDetach(MySongDirList::showSelectDir(), "layout"); }, 1500},
        {u"list_search"_s, [](const LayoutApp_c &a) {
             // The playlist search sheet over the big and the empty playlist, as a list's search opens it.
             const QList<PlaylistEntity_c> lists{a.bigList.copyWidth_noSong(), a.emptyList};
             // One controller serves both the builder and the sheet, and it is initialized before
             // either gets it. The same lists are passed to the sheet as well.
             auto ctrl = PlaylistListCtrl::make(lists, {}, PlayListsDetail::initControllerWorker());
             ctrl->initialize();
             // Captures ctrl by value because the sheet is detached and may call the builder after
             // this function has returned, when a reference to the local would dangle.
             auto builder = [ctrl]() -> QWidget * { return new PlayListsDetail(ctrl, PlayListsDetailOptions_c{}); };
             snvDetach(SongBottomSheet::showSearchLists(ctrl, builder, lists), "layout");
         }, 900},
        // The favourites' menu is a signed-in user's (a visitor is asked to sign in).
        {u"list_favourites_menu"_s, [](const LayoutApp_c &a) {
             // signIn() blocks until the account's data is in, for up to 15 s, and the menu is
             // opened only on success. backToRoot() signs the user out again, so this case cannot
             // count on an earlier sign-in; log_upload signs in for itself in the same way.
             if (a.signIn())
                 snvDetach(BuildPlaylistFavory::showMenu(), "layout");
         }, 900},
        {u"scan"_s, [](const LayoutApp_c &) { snvDetach(PlaylistLocalSongs::showScanSheet(nullptr), "layout"); }},
        {u"scan_ignore"_s, [](const LayoutApp_c &) { snvDetach(PlaylistLocalSongs::showIgnoreSheet(), "layout"); }, 900},
        {u"sleep_timer"_s, [](const LayoutApp_c &) { snvDetach(ClockingSheet_c::showSetClocking(), "layout"); }, 900},
        {u"theme_time"_s, [](const LayoutApp_c &) { snvDetach(ThemeSettingPage::showTimeSheet(true), "layout"); }},
        {u"lyric_time"_s, [](const LayoutApp_c &) { snvDetach(LyricTimeEditor::showSelectLyricTime(83456, [](qint64) {}), "layout"); }},
        {u"video_more"_s, [](const LayoutApp_c &) { snvDetach(FullScreenVideoMore::showMoreList(), "layout"); }},
        // The now-playing more page's sheets, as its volume label and buttons open them.
        {u"nowplaying_volume"_s, [](const LayoutApp_c &) {
             MoreBtnWarp::VolumeOptions_c o;
             o.showPopupSystemVolume = true;
             o.useMusicWarpMaskStyle = true;
             MoreBtnWarp::showVolumeSheet(o);
         }},
        {u"nowplaying_speed"_s, [](const LayoutApp_c &) { MoreBtnWarp::onChangeSpeed(); }},
        {u"nowplaying_pitch"_s, [](const LayoutApp_c &) { MoreBtnWarp::onChangePitch(); }},
        {u"nowplaying_step"_s, [](const LayoutApp_c &) { MoreBtnWarp::onChangeStep(); }},
        {u"exit_dialog"_s, [](const LayoutApp_c &) { snvDetach(MyWindowBase::showExitDialog(), "layout"); }},
        {u"version_log"_s, [](const LayoutApp_c &) { snvDetach(AboutPage::showVersionLog(), "layout"); }, 900},
        {u"developer"_s, [](const LayoutApp_c &) { snvDetach(AboutPage::showDeveloper(), "layout"); }},
        // The object storage takes a signed-in user's files.
        {u"log_upload"_s, [](const LayoutApp_c &a) {
             if (a.signIn())
                 snvDetach(HideSettingPage::showLogUpload(), "layout");
         }, 900},
        {u"play_info"_s, [](const LayoutApp_c &) { snvDetach(HideSettingPage::showPlayInfo(), "layout"); }},
        {u"webdav_pick"_s, [](const LayoutApp_c &) { snvDetach(WebdavBottomSheet::showSelectSongs(), "layout"); }, 900},
    };
    return cases;
}

namespace {

// One allowed finding: the case (empty: any), the kind, a part of the widget path or detail.
struct Allowed_c
{
    // Compared as a prefix, so "404" also covers a case whose name goes on after it. The entries
    // below carry no leading slash, so the names they are compared with must not start with one.
    QString caseName;
    QString kind;
    // Looked for in both the place and the detail of a finding; one hit is enough. An empty text
    // is contained in every string and would allow all findings of this kind for the case.
    QString contains;
};

const QList<Allowed_c> &allowList()
{
    static const QList<Allowed_c> list{
        // The debug middleware cancels a push of "/404" and "/unknown" while a page is shown: the
        // screen stays as it was.
        {u"404"_s, u"not-shown"_s, u"/404"_s},
        {u"unknown"_s, u"not-shown"_s, u"/unknown"_s},
    };
    return list;
}

// Not wanted, still open: findings on the pages and kit parts that another change mends at the
// same time, and pages not yet mended at the minimum window. Each line goes when its fix lands.
const QList<Allowed_c> &pendingList()
{
    // Holds no entries at present, so allowList() alone decides. An entry added here is matched by
    // the same rules as the others.
    static const QList<Allowed_c> list;
    return list;
}

} // namespace

// A finding passes when one entry fits on all three points: case name, kind and text. For example,
// kind "not-shown" on case "404" with "/404" in its place or detail matches the first entry, while
// another kind of finding on the same case does not and is still reported as not allowed.
bool layoutAllowed(const QString &caseName, const LayoutFinding_c &f)
{
    // The sum is a temporary list made on each call; the range-for keeps it alive until the loop
    // ends, so the references into it stay valid.
    for (const Allowed_c &a : allowList() + pendingList())
        if ((a.caseName.isEmpty() || caseName.startsWith(a.caseName)) && a.kind == f.kind
            && (f.where.contains(a.contains) || f.detail.contains(a.contains)))
            return true;
    return false;
}
