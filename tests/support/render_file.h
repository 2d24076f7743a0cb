#pragma once
// The pictures the tests write under <build>/renders/ for a person to look at.

#include <QImage>
#include <QString>

namespace sonvia::test {

// Saves `img` as a PNG at `path`, quickly: each row filtered against the row above and
// run-length coded at zlib's fastest level. Qt's writer tries every filter on each row: at its
// fastest level it took three times as long (a quarter of the layout check's processor time), at
// its default level six times, for files about as small as these.
bool saveRender(const QImage &img, const QString &path);

} // namespace sonvia::test
