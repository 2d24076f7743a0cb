#pragma once
// The plugin manager ("/plugins/manager"): the catalogue as one card of rows (icon, name with its
// version tag, state button and menu, summary) over a list controller, and the custom install
// card after the last row. Row states follow the registry on every whole-app rebuild.

#include "plugins/plugins_store.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

template<typename T>
class MyListController;
struct MySettingListItemData_c;

enum class _PluginItemState_e { NotInstall, Installed, UpdateAvailable, NotAvailable };

using PluginListCtrl = MyListController<MyPluginItemPtr>;

class PluginList
{
public:
    static QWidget *build(std::shared_ptr<PluginListCtrl> ctrl);

    // The row's state against the registry now.
    static _PluginItemState_e itemState(const MyPluginItem_c &item);
    // The state button (none for NotAvailable) and the menu button, side by side.
    static QWidget *buildItemAction(MyPluginItemPtr item);
    // The row menu's entries: (image, text) in order.
    static QList<MySettingListItemData_c> menuRows(MyPluginItemPtr item);

    static QCoro::Task<> onInstallTap(MyPluginItemPtr item);
    static QCoro::Task<> onUpdateTap(MyPluginItemPtr item);
    static QCoro::Task<> onRemoveTap(MyPluginItemPtr item);
    static void onOpenTap(const QString &route);
    static QCoro::Task<> showDetails(MyPluginItemPtr item);
    // The row's menu: a selection sheet titled with the item's name.
    static QCoro::Task<> showMenu(MyPluginItemPtr item);

    // The custom install: picker, the parse wait, then the signature toast.
    static QCoro::Task<> onCustomInstallTap();
    // The parse wait of a package of `size` bytes: whole MiB, at least 1 s and at most 3 s; none
    // without a size.
    static std::chrono::seconds customInstallWait(std::optional<qint64> size);
};

class PluginsManagerPage
{
public:
    static QWidget *build();
    static void registerRoute();
    // The page's list controller, starting with every row shimmering; `load` fills it.
    static std::shared_ptr<PluginListCtrl> createController();
    static QCoro::Task<> load(std::weak_ptr<PluginListCtrl> ctrl);
};
