#include "playback/download_names.h"

#include "data/song_entity.h"
#include "data/src_infos.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString SnvDownloadNames_c::sanitize(const QString &text)
{
    static const QString removed = u"\\*?:\"<>|./"_s;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (removed.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f)
            continue;
        out.append(c);
    }
    out = out.trimmed();
    // Cut to the byte limit without splitting a surrogate pair.
    while (out.toUtf8().size() > maxNameBytes) {
        int cut = int(out.size()) - 1;
        if (cut > 0 && out.at(cut).isLowSurrogate())
            --cut;
        out.truncate(cut);
    }
    return out.trimmed();
}

QString SnvDownloadNames_c::songFileName(const SongEntity_c &song)
{
    return sanitize(song.name + u'-' + song.artist);
}

QString SnvDownloadNames_c::extensionFor(const MySrc_c &src)
{
    if (src.type() == MySrcType_e::Bili || src.type() == MySrcType_e::Orvexzq)
        return u"m4a"_s;
    const auto *info = src.infoAs<SongAudioSrcInfo_c>();
    if (info && info->size && *info->size >= flacFromBytes)
        return u"flac"_s;
    return u"mp3"_s;
}

std::optional<QString> SnvDownloadNames_c::inside(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(u'\\'))
        return std::nullopt;
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(base + u'/' + name);
    if (QFileInfo(path).absolutePath() != base)
        return std::nullopt;
    return path;
}
