/*
 * Loads OpenCC's character table into a hash of single UTF-16 units, once, and folds texts through
 * it. Each replacement is one unit for one, so a folded text keeps its length and positions.
 * Whatever goes wrong while loading ends in an empty map, with which texts come back unchanged.
 */
#include "core/text/chinese_fold.h"

#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <cstdio>
#include <memory>

#include <opencc/DictEntry.hpp>
#include <opencc/Lexicon.hpp>
#include <opencc/MarisaDict.hpp>

namespace {

QString findCharacterTable()
{
    const QString name = QStringLiteral("opencc/TSCharacters.ocd2");
    QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, name);
    // Covers an environment whose data folders do not include /usr/share.
    if (path.isEmpty() && QFile::exists(QStringLiteral("/usr/share/") + name))
        path = QStringLiteral("/usr/share/") + name;
    return path;
}

// The single code unit of a UTF-8 text, or 0 when it is not exactly one BMP character.
char16_t singleUnit(const std::string &utf8)
{
    // A character beyond the BMP takes two units in a QString, so it gives 0 and its entry is
    // skipped.
    const QString s = QString::fromStdString(utf8);
    return s.size() == 1 && !s[0].isSurrogate() ? s[0].unicode() : 0;
}

QHash<char16_t, char16_t> loadMap()
{
    QHash<char16_t, char16_t> map;
    const QString path = findCharacterTable();
    if (path.isEmpty()) {
        qWarning("OpenCC character table not found: no traditional to simplified folding");
        return map;
    }
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(QFile::encodeName(path).constData(), "rb"),
                                                &std::fclose);
    if (!file)
        return map;
    try {
        const opencc::MarisaDictPtr dict = opencc::MarisaDict::NewFromFile(file.get());
        for (const auto &entry : *dict->GetLexicon()) {
            if (entry->NumValues() == 0)
                continue;
            const char16_t from = singleUnit(entry->Key());
            const char16_t to = singleUnit(entry->GetDefault());
            // Identical pairs are not stored, since a lookup that finds nothing already keeps the
            // unit.
            if (from != 0 && to != 0 && from != to)
                map.insert(from, to);
        }
    } catch (const std::exception &e) {
        qWarning("OpenCC character table unreadable: %s", e.what());
        // Drops the entries read before the failure, so the map is never half a table.
        map.clear();
    }
    return map;
}

} // namespace

const QHash<char16_t, char16_t> &traditionalToSimplifiedCharMap()
{
    // Initialised on the first call, which C++ makes thread-safe. An empty result is kept too:
    // loading is not tried again.
    static const QHash<char16_t, char16_t> map = loadMap();
    return map;
}

QString traditionalToSimplified(const QString &text)
{
    const QHash<char16_t, char16_t> &map = traditionalToSimplifiedCharMap();
    if (map.isEmpty())
        return text;
    QString out = text;
    for (QChar &c : out) {
        const auto it = map.constFind(c.unicode());
        if (it != map.constEnd())
            c = QChar(*it);
    }
    return out;
}
