#pragma once
// Menu rows of the folder lists: every row first closes the menu, then acts.

#include "kit/setting_rows.h"

#include <functional>
#include <optional>

class FolderRows_c
{
public:
    static MySettingListItemData_c row(std::optional<QString> img, std::optional<QString> svg, QString title,
                                       std::optional<QString> info, std::function<void()> action, bool arrow = true,
                                       bool enable = true, bool closeFirst = true);
};
