#pragma once
// The stable 30-bit hash of a text key. Its values are stored (play-history ids, local cache ids
// of cached media), so the function never changes: "abc" gives 756227931, "" gives 1.

#include <QStringView>

qint64 strHash30(QStringView text);
