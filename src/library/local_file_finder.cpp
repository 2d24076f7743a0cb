/*
 * Turns the scan settings into JSON and back, and decides by file extension which paths count as
 * media. Reading goes from text through fromJsonStr to fromJson, where readPathMap accepts either
 * an object of labels or a plain array of paths; toJson writes only the object form. Both input
 * shapes are filled through setPath, which keeps keys unique. The extension filter is a callable
 * that JSON does not carry, so the caller supplies it again on each load.
 */
#include "library/local_file_finder.h"

#include "core/logger.h"
#include "core/text/string_util.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Entries of the set must be lower-case, because the extension is lowered before the lookup: MP3
// is found as mp3. A missing or empty extension never matches.
bool extIn(const QString &path, const QSet<QString> &set)
{
    const auto ext = StringUtilzq_c::getFileNameEXT(path);
    if (!ext || ext->isEmpty())
        return false;
    return set.contains(ext->toLower());
}

const QSet<QString> &videoSet()
{
    // Built once, on first use. The begin and end iterators come from two separate calls, which
    // works only because defVideoFileEXT returns a reference to one static list.
    static const QSet<QString> s(SnvLocalFileFinder_c::defVideoFileEXT().begin(),
                                 SnvLocalFileFinder_c::defVideoFileEXT().end());
    return s;
}
const QSet<QString> &mediaSet()
{
    static const QSet<QString> s(SnvLocalFileFinder_c::defMeidaFileEXT().begin(),
                                 SnvLocalFileFinder_c::defMeidaFileEXT().end());
    return s;
}

SnvPathMap readPathMap(const JsonNode_c *node)
{
    SnvPathMap out;
    if (!node)
        return out;
    if (node->isObject()) {
        for (const auto &[k, v] : node->toObject()) {
            std::optional<QString> label;
            // A JSON null becomes a label that is set but holds a null string, unlike the unset
            // label that array entries get. Numbers and other values are kept as their JSON text,
            // so 5 gives the label "5".
            if (v.isNull())
                label = QString();
            else if (v.isString())
                label = v.toString();
            else
                label = v.toJsonText();
            SnvLocalFileFinder_c::setPath(out, k, label);
        }
    } else if (node->isArray()) {
        QStringList list;
        for (const JsonNode_c &e : node->toArray())
            if (e.isString())
                list << e.toString();
        out = SnvLocalFileFinder_c::listStrToMap(list);
    }
    return out;
}

JsonNode_c writePathMap(const SnvPathMap &map)
{
    JsonNode_c::Object obj;
    for (const auto &[k, v] : map)
        obj.append({k, v ? JsonNode_c(*v) : JsonNode_c()});
    return JsonNode_c::object(std::move(obj));
}

} // namespace

const QStringList &SnvLocalFileFinder_c::defAudioFileEXT()
{
    static const QStringList l{u"mp3"_s, u"flac"_s, u"wav"_s, u"m4a"_s, u"aac"_s, u"aa3"_s, u"ape"_s,
                               u"ac3"_s, u"aiff"_s, u"aif"_s, u"aifc"_s, u"afc"_s, u"alac"_s, u"wma"_s,
                               u"dts"_s, u"dsf"_s, u"dff"_s, u"diff"_s, u"oma"_s, u"ogg"_s, u"oga"_s,
                               u"opus"_s, u"ra"_s, u"thd"_s, u"mka"_s, u"3gp"_s, u"m4b"_s};
    return l;
}

const QStringList &SnvLocalFileFinder_c::defVideoFileEXT()
{
    static const QStringList l{u"m4s"_s, u"mp4"_s, u"mkv"_s, u"wmv"_s, u"flv"_s,
                               u"avi"_s, u"mov"_s, u"m4v"_s, u"asf"_s, u"rm"_s};
    return l;
}

const QStringList &SnvLocalFileFinder_c::defMeidaFileEXT()
{
    static const QStringList l = defAudioFileEXT() + defVideoFileEXT();
    return l;
}

bool SnvLocalFileFinder_c::isFileMedia(const QString &path)
{
    return extIn(path, mediaSet());
}

bool SnvLocalFileFinder_c::isFileVideo(const QString &path)
{
    return extIn(path, videoSet());
}

bool SnvLocalFileFinder_c::isFileLrc(const QString &path)
{
    static const QSet<QString> s{u"lrc"_s};
    return extIn(path, s);
}

QCoro::Task<bool> SnvLocalFileFinder_c::isAllow(QString path) const
{
    co_return isAllow_fileEXT(path);
}

void SnvLocalFileFinder_c::setPath(SnvPathMap &map, const QString &path, std::optional<QString> label)
{
    // The match is exact and case-sensitive, so /Music and /music are two keys.
    for (auto &e : map) {
        if (e.first == path) {
            e.second = std::move(label);
            return;
        }
    }
    map.append({path, std::move(label)});
}

QStringList SnvLocalFileFinder_c::keysOf(const SnvPathMap &map)
{
    QStringList out;
    for (const auto &e : map)
        out << e.first;
    return out;
}

SnvPathMap SnvLocalFileFinder_c::listStrToMap(const QStringList &list)
{
    SnvPathMap out;
    for (const QString &s : list)
        setPath(out, s, std::nullopt);
    return out;
}

SnvPathMap SnvLocalFileFinder_c::listEntityToMap(const QList<QPair<QString, std::optional<QString>>> &entries)
{
    // For a repeated key the last label wins but the first place stays: (a, x), (b, y), (a, z)
    // gives a with z, then b with y.
    SnvPathMap out;
    for (const auto &[k, v] : entries)
        setPath(out, k, v);
    return out;
}

SnvLocalFileFinder_c SnvLocalFileFinder_c::fromJson(const JsonNode_c &obj, Filter filter)
{
    if (!obj.isObject())
        throw JsonTypeError_c(u"SnvLocalFileFinder_c: not an object"_s);
    SnvLocalFileFinder_c f;
    f.fileFilter = std::move(filter);
    f.paths = readPathMap(obj.find(u"paths"_s));
    f.ignorePaths = readPathMap(obj.find(u"ignorePaths"_s));
    // Only 2 selects FastBySystem; a missing or unknown number falls back to BySoft. The order
    // below works the same way, with 1 for Desc and Asc otherwise.
    f.findType = obj.optInt(u"findType"_s).value_or(1) == 2 ? SnvLocalFileFindType_e::FastBySystem
                                                             : SnvLocalFileFindType_e::BySoft;
    // A missing limit means no limit, not the 512000 a default-constructed object starts with.
    f.limitSize = obj.optDouble(u"limitSize"_s).value_or(-1);
    f.order = obj.optInt(u"order"_s).value_or(2) == 1 ? MySortOrder_e::Desc : MySortOrder_e::Asc;
    f.type = SnvLocalFileSortType_c::toEnum(obj.optInt(u"type"_s).value_or(1)).value_or(SnvLocalFileSortType_e::Name);
    return f;
}

SnvLocalFileFinder_c SnvLocalFileFinder_c::fromJsonStr(const QString &text, Filter filter)
{
    try {
        // The filter is copied here, not moved, because the fallback after the catch still needs
        // it when parsing throws.
        return fromJson(JsonNode_c::parseObjectOrThrow(text), filter);
    } catch (const std::exception &e) {
        Loggerzq::to().severe(LogzqItem(u"Json 解析失败"_s, QStringList{QString::fromUtf8(e.what()), text}));
    }
    SnvLocalFileFinder_c f;
    f.fileFilter = std::move(filter);
    f.limitSize = -1;
    return f;
}

JsonNode_c SnvLocalFileFinder_c::toJson() const
{
    JsonNode_c::Object obj;
    obj.append({u"paths"_s, writePathMap(paths)});
    obj.append({u"ignorePaths"_s, writePathMap(ignorePaths)});
    // These numbers must stay in step with the ones fromJson tests.
    obj.append({u"findType"_s, JsonNode_c(qint64(findType == SnvLocalFileFindType_e::BySoft ? 1 : 2))});
    obj.append({u"limitSize"_s, JsonNode_c(limitSize)});
    obj.append({u"order"_s, JsonNode_c(qint64(MySortOrder_c::toCode(order)))});
    obj.append({u"type"_s, JsonNode_c(qint64(SnvLocalFileSortType_c::toCode(type)))});
    return JsonNode_c::object(std::move(obj));
}
