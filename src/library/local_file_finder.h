#pragma once
// The scan configuration of the local library (and of the lyric folders): folders to scan, paths
// to leave out, the smallest file taken, the library's sort, and the extension filter.

#include "core/json_node.h"
#include "library/song_sort.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

enum class SnvLocalFileFindType_e { BySoft, FastBySystem };

// An ordered map of paths to optional labels (keys unique, first place kept).
using SnvPathMap = QList<QPair<QString, std::optional<QString>>>;

class SnvLocalFileFinder_c
{
public:
    using Filter = std::function<bool(const QString &path)>;

    SnvLocalFileFindType_e findType = SnvLocalFileFindType_e::BySoft;
    SnvPathMap paths;
    SnvPathMap ignorePaths;
    double limitSize = 512000; // bytes; 0 or less: no limit
    MySortOrder_e order = MySortOrder_e::Asc;
    SnvLocalFileSortType_e type = SnvLocalFileSortType_e::Name;
    Filter fileFilter = &SnvLocalFileFinder_c::isFileMedia; // not stored

    // An unreadable text (not an object, or a value of the wrong kind) is logged and gives empty
    // maps, BySoft, no size limit, Asc and Name.
    static SnvLocalFileFinder_c fromJsonStr(const QString &text, Filter filter);
    // Throws JsonTypeError_c for a value of the wrong kind.
    static SnvLocalFileFinder_c fromJson(const JsonNode_c &obj, Filter filter);
    JsonNode_c toJson() const;
    QString toString() const { return toJson().toJsonText(); }

    bool isAllow_fileEXT(const QString &path) const { return fileFilter && fileFilter(path); }
    QCoro::Task<bool> isAllow(QString path) const;

    static bool isFileMedia(const QString &path);
    static bool isFileVideo(const QString &path);
    static bool isFileLrc(const QString &path);
    static const QStringList &defAudioFileEXT();
    static const QStringList &defVideoFileEXT();
    static const QStringList &defMeidaFileEXT();

    static SnvPathMap listStrToMap(const QStringList &list);
    static SnvPathMap listEntityToMap(const QList<QPair<QString, std::optional<QString>>> &entries);
    // Sets a key's label, appending a new key at the end.
    static void setPath(SnvPathMap &map, const QString &path, std::optional<QString> label = std::nullopt);
    static QStringList keysOf(const SnvPathMap &map);
};
