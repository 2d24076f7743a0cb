/*
 * Builds switch and arrow rows as plain data whose closures do the work later: the trailing widget
 * is made when normalAction runs, and a tap on the row calls the caller's action.
 */
#include "shell/store_setting_rows.h"

MySettingListItemData_c SnvStoreRows_c::switchRow(MyStore *store, QString title, std::function<bool()> value,
                                                  std::function<void()> toggle, std::optional<QString> info,
                                                  std::optional<QString> svgName)
{
    MySettingListItemData_c d;
    d.title = std::move(title);
    // Measured before the next line moves info away.
    d.longInfo = MySettingListItemData_c::isLongInfo(info);
    d.infoCross = std::move(info);
    d.leaderSvgName = std::move(svgName);
    // The closure can outlive the store, so it holds a QPointer; once that is null, the new switch
    // gets no watcher and keeps its first value.
    QPointer<MyStore> s = store;
    d.normalAction = [s, value, toggle] {
        // The switch's own bool is dropped, since toggle takes none; the watcher sets the switch
        // from value() when the store notifies.
        auto *sw = new MySwitchBool(value(), [toggle](bool) { toggle(); });
        if (s)
            StreamzqSubscription_c::keepWhileAlive(sw, s->addWatcher([sw, value] { sw->setValue(value()); }));
        return sw;
    };
    d.onItemTap = [toggle](MySettingList *, const MySettingListItemData_c &, int) { toggle(); };
    return d;
}

MySettingListItemData_c SnvStoreRows_c::linkRow(QString title, std::function<void()> tap, std::optional<QString> info,
                                                std::optional<QString> svgName)
{
    MySettingListItemData_c d;
    d.title = std::move(title);
    d.longInfo = MySettingListItemData_c::isLongInfo(info);
    d.infoCross = std::move(info);
    d.leaderSvgName = std::move(svgName);
    d.normalAction = [] { return new MySimpleBtn_pointRight; };
    d.onItemTap = [tap](MySettingList *, const MySettingListItemData_c &, int) { tap(); };
    return d;
}
