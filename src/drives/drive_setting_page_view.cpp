/*
 * Builds the account line, switch block and file list button of a drive's setting page, with
 * object names made from the caller's prefix; the switches read and write the plugin store
 * directly.
 */
#include "drives/drive_setting_page_view.h"

#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "plugins/plugins_store.h"

using namespace Qt::StringLiterals;

MyTextMain *driveAccountLine(const QString &objectName, bool bound, bool loading)
{
    // Not bound wins over loading. Bound and not loading means failed, so callers use this line
    // only while they have no account to show.
    const QString line = !bound ? u"• 未绑定云盘账号"_s : loading ? u"• 正在获取云盘账号信息"_s : u"• 云盘账号信息获取失败"_s;
    auto *t = new MyTextMain(line);
    t->setObjectName(objectName);
    t->maxLines = 0;
    t->elide = false;
    return t;
}

QWidget *driveSwitchBlock(const QString &prefix, const QList<DriveSwitch_c> &rows)
{
    PluginsStore *plugins = PluginsStore::to();
    QList<MySettingListItemData_c> items;
    for (const DriveSwitch_c &row : rows) {
        // Shared with the callback, which outlives this loop. Without a plugin store the switch
        // starts off.
        auto on = std::make_shared<MyRxObj_c<bool>>(plugins && row.value(*plugins));
        // The switch's own new value is ignored: the store is flipped and then read back, so the
        // row shows what the store holds.
        items << MySettingListItemData_c::buildSwitchBoolObx(on, row.title, row.text, [on, row](bool) {
            if (PluginsStore *s = PluginsStore::to()) {
                row.flip(*s);
                on->setValue(row.value(*s));
            }
        });
    }
    auto *list = new MySettingList(items, true);
    list->setObjectName(prefix + u"SettingList"_s);
    auto *block = new MySettingTitleContentBlock(u"设置"_s, list);
    block->setObjectName(prefix + u"SettingBlock"_s);
    return block;
}

QWidget *driveFileListButton(const QString &prefix, std::function<QCoro::Task<>()> open)
{
    auto *b = MyFullBtn::loading(std::move(open), u"文件列表"_s);
    b->setObjectName(prefix + u"FileListBtn"_s);
    return b;
}
