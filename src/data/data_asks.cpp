/*
 * Splits an artist text at single separator characters into trimmed names and keeps the first
 * spelling of a repeat: "A/b;a" gives A and b.
 */
#include "data/data_asks.h"

#include <QSet>

using namespace Qt::StringLiterals;

QStringList snvDefaultSliceSongArtist(const QString &text)
{
    static const QString seps = u"/|丨\\&＆、,，;；"_s;
    QStringList out;
    QSet<QString> seen;
    QString cur;
    auto flush = [&] {
        const QString t = cur.trimmed();
        cur.clear();
        if (t.isEmpty() || seen.contains(t.toLower()))
            return;
        seen.insert(t.toLower());
        out << t;
    };
    for (QChar c : text) {
        if (seps.contains(c))
            flush();
        else
            cur += c;
    }
    // The last name has no separator after it.
    flush();
    return out;
}
