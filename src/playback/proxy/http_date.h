#pragma once
// HTTP dates (IMF-fixdate "Sun, 06 Nov 1994 08:49:37 GMT"; RFC 850 and asctime forms are read too).

#include <QDateTime>
#include <QString>

#include <optional>

namespace HttpDate {
QString format(const QDateTime &time);
// None for an empty or unreadable text.
std::optional<QDateTime> parse(const QString &text);
} // namespace HttpDate
