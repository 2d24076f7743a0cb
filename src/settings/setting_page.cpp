/*
 * Describes the settings index as a list of row data, each with a title, a route and an icon, and
 * shows it in a single card, so adding a page here means adding one entry whose route is
 * registered elsewhere.
 */
#include "settings/setting_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/content_blocks.h"
#include "settings/settings_icons.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

MySettingListItemData_c settingIndexRoute(const QString &title, const QString &route, const QString &icon)
{
    // buildPageRoute supplies the row for the route; only the icon in front is added here.
    MySettingListItemData_c d = MySettingListItemData_c::buildPageRoute(title, route);
    d.leaderSvgName = icon;
    return d;
}

} // namespace

QList<MySettingListItemData_c> SettingPage::rows()
{
    // The plugin manager's row: pushed without arguments, like the others.
    MySettingListItemData_c plugins = settingIndexRoute(SnvLangs::plugin_manager(), u"/plugins/manager"_s, u"block"_s);
    // Replaces the row's tap handler. The handler is a plain callback that cannot await, so the
    // navigation task is handed to snvDetach.
    plugins.onItemTap = [](MySettingList *, const MySettingListItemData_c &, int) {
        snvDetach(SnvRoute_c::toNamedRaw(u"/plugins/manager"_s), "SettingPage.plugins");
    };
    return {plugins,
            settingIndexRoute(SnvLangs::labelText_setting_ui(), u"/setting/ui"_s, settingsIcon(u"painting"_s)),
            settingIndexRoute(SnvLangs::labelText_setting_theme(), u"/setting/theme"_s, settingsIcon(u"theme"_s)),
            settingIndexRoute(SnvLangs::labelText_setting_mediaPlay(), u"/setting/musicplay"_s, settingsIcon(u"music3"_s)),
            settingIndexRoute(SnvLangs::labelText_setting_lyric(), u"/setting/lyric"_s, settingsIcon(u"lyric"_s)),
            settingIndexRoute(SnvLangs::labelText_setting_cacheAndDownload(), u"/setting/cacheManager"_s, settingsIcon(u"clean"_s)),
            settingIndexRoute(SnvLangs::labelText_setting_permission(), u"/setting/systemPermission"_s, settingsIcon(u"key"_s)),
            settingIndexRoute(SnvLangs::btn_about(), u"/setting/about"_s, settingsIcon(u"info"_s))};
}

// m_list can be looked up in the initialiser list because the base class is constructed first,
// with the content that holds the list. rows() runs once per page, so titles are those current at
// construction.
SettingPage::SettingPage(QWidget *parent)
    : MyPageBase(SnvLangs::labelText_setting(), new MyPageContent({MySettingContentBlock::inContent(new MySettingList(rows(), true))}),
                 true, parent),
      m_list(findChild<MySettingList *>())
{
    setObjectName(u"SettingPage"_s);
}
