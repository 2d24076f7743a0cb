#pragma once
// The text of one settings row the LAN module keeps.

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The row's text; none while the database is closed or the row holds none.
QCoro::Task<std::optional<QString>> lanRowText(qint64 key);
