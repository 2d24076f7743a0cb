/*
 * Offers the ways to add songs to a list and carries out the one picked. entries() builds the
 * choices from the plugin flags, show() presents them and waits for the sheet to close, and run()
 * then opens a page or starts an import. Imports come from one map for the whole program, filled
 * through setLead() and looked up only when an entry runs, so an operation may be registered after
 * the sheet was built.
 */
#include "librarypages/songs_add_sheet.h"

#include "core/i18n/snv_langs.h"
#include "core/system/app_hooks.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "shell/shell_page_asks.h"
#include "shell/snv_route.h"

#include <QMap>

using namespace Qt::StringLiterals;

namespace {

// Created on first use, so setLead() works even when called during static initialisation.
QMap<SongsLead_e, SongsAddSheet_c::Lead> &addSheetLeads()
{
    static QMap<SongsLead_e, SongsAddSheet_c::Lead> leads;
    return leads;
}

// `svgImg` names a picture (":/kit/icons/img"), drawn in the row's leading tile.
SongsAddEntry_c addSheetLead(QString title, QString svgImg, SongsLead_e lead, std::optional<QString> info = std::nullopt)
{
    // The values follow the field order of SongsAddEntry_c. A set lead is what sends run() to the
    // import; the route stays empty.
    return SongsAddEntry_c{std::move(title), std::move(svgImg), std::move(info), lead, QString(), QVariant()};
}

// Without a lead, run() opens the route with these arguments.
SongsAddEntry_c addSheetPage(QString title, QString svgImg, std::optional<QString> info, QString route, QVariant args = {})
{
    return SongsAddEntry_c{std::move(title), std::move(svgImg), std::move(info), std::nullopt, std::move(route), std::move(args)};
}

} // namespace

// A second call for the same kind replaces the first operation.
void SongsAddSheet_c::setLead(SongsLead_e kind, Lead lead) { addSheetLeads().insert(kind, std::move(lead)); }

// An unknown kind yields an empty function, so it reads the same as a kind registered with an
// empty one.
bool SongsAddSheet_c::hasLead(SongsLead_e kind) { return bool(addSheetLeads().value(kind)); }

bool SongsAddSheet_c::pluginOn(const QString &flag) { return ShellPageAsks::pluginEnabled(flag); }

// The flags are read afresh on each call. With every plugin off five entries remain: local songs,
// the OrvexAI page, other playlists, the plugin manager hint and song links.
QList<SongsAddEntry_c> SongsAddSheet_c::entries()
{
    const bool bili = pluginOn(u"enableBili"_s);
    const bool cloud = pluginOn(u"enableMusicCloud"_s);
    const bool ali = pluginOn(u"enableAliDrive"_s);
    const bool webdav = pluginOn(u"enableWebdav"_s);
    QList<SongsAddEntry_c> out;
    out << addSheetLead(u"导入本地歌曲"_s, u"song"_s, SongsLead_e::LocalSongs);
    out << addSheetPage(u"OrvexAI歌曲"_s, u"infinity-loop-colorful"_s, u"多个AI模型翻唱歌曲"_s, u"/plugins/orvexai"_s);
    if (cloud)
        out << addSheetLead(u"导入音乐云盘歌曲"_s, u"cloud"_s, SongsLead_e::MusicCloudSongs);
    if (ali)
        out << addSheetLead(u"导入阿里云盘歌曲"_s, u"cloud"_s, SongsLead_e::AliDriveSongs);
    if (pluginOn(u"enableBaiduPan"_s))
        out << addSheetLead(u"导入百度云盘歌曲"_s, u"cloud"_s, SongsLead_e::BaiduPanSongs);
    if (pluginOn(u"enable115Drive"_s))
        out << addSheetLead(u"导入115云盘歌曲"_s, u"cloud"_s, SongsLead_e::Drive115Songs);
    if (webdav)
        out << addSheetLead(u"导入Webdav歌曲"_s, u"cloud"_s, SongsLead_e::WebdavSongs);
    if (bili) {
        // "bili" is the link word SearchTypes_c::linkWord() gives for Bili, so the two must change
        // together.
        out << addSheetPage(u"搜索Bili歌曲"_s, u"search"_s, u"简单方便"_s, u"/search"_s, QVariantMap{{u"type"_s, u"bili"_s}});
        out << addSheetLead(u"导入Bili收藏夹"_s, u"bilibili"_s, SongsLead_e::BiliStar);
        out << addSheetLead(u"导入Bili视频合集"_s, u"bilibili"_s, SongsLead_e::BiliSongPackage);
        out << addSheetLead(u"批量导入Bili视频"_s, u"bilibili"_s, SongsLead_e::MultiBiliSongs, u"导入多个不同bv号的B站视频"_s);
    }
    out << addSheetLead(u"导入其他歌单的歌曲"_s, u"playlist"_s, SongsLead_e::OtherPlaylist);
    if (!bili && !cloud && !webdav && !ali)
        out << addSheetPage(u"更多音源"_s, u"block"_s, u"前往安装插件获得更多音源支持"_s, u"/plugins/manager"_s);
    out << addSheetLead(u"批量导入歌曲链接"_s, u"link"_s, SongsLead_e::MultiLinkSongs, u"导入多个歌曲源文件链接"_s);
    return out;
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> SongsAddSheet_c::run(SongsAddEntry_c entry, SongListCtrlPtr ctrl)
{
    if (!entry.lead) {
        SnvRoute_c::open(entry.route, entry.routeArgs);
        co_return std::nullopt;
    }
    // A copy, so that replacing the operation through setLead() during the import doesn't destroy
    // the function still running.
    const Lead lead = addSheetLeads().value(*entry.lead);
    if (!lead) {
        AppHooks_c::current().showEasyToast(entry.title + u"：当前版本不可用"_s);
        co_return std::nullopt;
    }
    auto importing = lead(std::move(ctrl));
    co_return co_await std::move(importing);
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> SongsAddSheet_c::show(SongListCtrlPtr ctrl)
{
    if (!ctrl)
        co_return std::nullopt;
    // The chosen entry runs after the sheet has closed; its answer is the sheet's.
    auto chosen = std::make_shared<std::optional<SongsAddEntry_c>>();
    QList<MySettingListItemData_c> rows;
    for (const SongsAddEntry_c &e : entries()) {
        MySettingListItemData_c r;
        r.title = e.title;
        r.leaderSvgImg = e.svgImg;
        r.infoCross = e.infoCross;
        r.longInfo = MySettingListItemData_c::isLongInfo(r.infoCross);
        // The entry is captured by value because the list from entries() is gone when the tap
        // comes. The choice is written before the popup closes, since show() reads it right after.
        r.onItemTap = [chosen, e](MySettingList *, const MySettingListItemData_c &, int) {
            *chosen = e;
            MyPopup::closeTop();
        };
        rows << r;
    }
    MySelectOptions_c o;
    o.data = rows;
    auto sheet = MyPopup::showSelect(SnvLangs::labelText_addSong(), o);
    co_await std::move(sheet);
    // Still empty when the sheet was dismissed without a tap.
    if (!*chosen)
        co_return std::nullopt;
    auto running = run(**chosen, std::move(ctrl));
    co_return co_await std::move(running);
}
