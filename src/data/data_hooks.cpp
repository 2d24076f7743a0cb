/*
 * Holds the process-wide function objects with their starting values; assigning another function
 * changes what later calls get.
 */
#include "data/data_hooks.h"

#include "core/text/chinese_fold.h"

#include <QSet>

using namespace Qt::StringLiterals;

std::function<std::optional<qint64>()> SnvDataHooks::currentUid = [] {
    return std::optional<qint64>();
};
std::function<bool()> SnvDataHooks::isSimulateRandPlayMode = [] { return false; };
std::function<QStringList(const QString &)> SnvDataHooks::sliceSongArtist =
    &SnvDataHooks::defaultSliceSongArtist;
// Replaces one UTF-16 unit by one unit, so the text keeps its length; a unit that the map lacks
// stays as it is.
std::function<QString(const QString &)> SnvDataHooks::toSimplified = [](const QString &t) {
    const QHash<char16_t, char16_t> &map = traditionalToSimplifiedCharMap();
    QString out = t;
    for (QChar &c : out)
        c = QChar(map.value(c.unicode(), c.unicode()));
    return out;
};

QStringList SnvDataHooks::defaultSliceSongArtist(const QString &text)
{
    static const QString seps = u"/|丨\\&＆、,，;；"_s;
    QStringList out;
    QSet<QString> seen;
    QString cur;
    // Ends the current name. Blank pieces, as between two adjacent separators, are dropped, and
    // repeats are found by their lower-cased form.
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
    flush();
    return out;
}
