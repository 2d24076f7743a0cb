#pragma once
// The remove button of a row in a scan-folder list (a folder path with its optional note).

#include "kit/list/list_controller.h"

#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

using ScanPathEntry = QPair<QString, std::optional<QString>>;

// Drops the row of `path` from the list, then calls `onChanged` (which writes the rows back).
QWidget *scanPathRemoveButton(std::weak_ptr<MyListController<ScanPathEntry>> list, const QString &path,
                              std::function<void()> onChanged);
