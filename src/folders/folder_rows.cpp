/*
 * Builds one menu row from its icon, texts and action, closing the top popup before the action
 * unless the caller opts out.
 */
#include "folders/folder_rows.h"

#include "kit/buttons.h"
#include "kit/popup/my_popup.h"

MySettingListItemData_c FolderRows_c::row(std::optional<QString> img, std::optional<QString> svg, QString title,
                                          std::optional<QString> info, std::function<void()> action, bool arrow, bool enable,
                                          bool closeFirst)
{
    MySettingListItemData_c r;
    r.leaderSvgImg = std::move(img);
    r.leaderSvgName = std::move(svg);
    r.title = std::move(title);
    r.infoCross = std::move(info);
    // Reads the row's field, since the parameter has already been moved from.
    r.longInfo = MySettingListItemData_c::isLongInfo(r.infoCross);
    if (arrow)
        r.normalAction = [] { return new MySimpleBtn_pointRight; };
    r.enable = enable;
    // A disabled row, or one without an action, gets no tap handler.
    if (enable && action)
        r.onItemTap = [action, closeFirst](MySettingList *, const MySettingListItemData_c &, int) {
            // Closing comes first, so a popup opened by the action isn't the one closed.
            if (closeFirst)
                MyPopup::closeTop();
            action();
        };
    return r;
}
