#pragma once
// The pictures the tests write under <build>/renders/ for a person to look at.

#include <QImage>
#include <QString>

namespace sonvia::test {

// Saves `img` as a PNG at zlib's fastest level (Qt's quality 80): the default level took a
// fifth of the layout check's processor time, for files a quarter smaller.
inline bool saveRender(const QImage &img, const QString &path) { return img.save(path, "PNG", 80); }

} // namespace sonvia::test
