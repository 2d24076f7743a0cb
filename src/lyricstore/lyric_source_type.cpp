/*
 * Turns lyric source kinds and notification choices into display texts and stored codes, and codes
 * back into kinds. The functions are pure mappings without state, so the order of calls doesn't
 * matter. A lyric read from a cache row goes from its code through fromCacheCode to a kind, which
 * tryToCacheType can mark as cached and toName can show.
 */
#include "lyricstore/lyric_source_type.h"

using namespace Qt::StringLiterals;

// Out with the Line timing gives "外置歌词 • 逐行"; an unknown timing adds no suffix.
QString LyricSourceType_c::toName(std::optional<LyricSourceType_e> kind, LyricTimeType_e timeType)
{
    if (!kind)
        return u"『无』"_s;
    QString name;
    switch (*kind) {
    case LyricSourceType_e::Inner:
        name = u"内置歌词"_s;
        break;
    case LyricSourceType_e::InnerCache:
        name = u"内置歌词 • 缓存"_s;
        break;
    case LyricSourceType_e::Out:
        name = u"外置歌词"_s;
        break;
    case LyricSourceType_e::OutCache:
        name = u"外置歌词 • 缓存"_s;
        break;
    case LyricSourceType_e::Local:
        name = u"本地歌词"_s;
        break;
    case LyricSourceType_e::MyId:
        name = u"Sonvia云歌词"_s;
        break;
    case LyricSourceType_e::AutoMyId:
        name = u"自动匹配 • 云歌词"_s;
        break;
    case LyricSourceType_e::Disable:
        // Returns at once, since a disabled lyric has no timing to name.
        return u"『禁用歌词』"_s;
    }
    if (timeType == LyricTimeType_e::Verbatim)
        name += u" • 逐字"_s;
    else if (timeType == LyricTimeType_e::Line)
        name += u" • 逐行"_s;
    return name;
}

// The codes are written out because they differ from the enum's order: InnerCache is second there
// but has code 7. Codes already stored must keep their meaning, so a new kind needs a new number.
qint64 LyricSourceType_c::cacheCode(LyricSourceType_e kind)
{
    switch (kind) {
    case LyricSourceType_e::Inner:
        return 1;
    case LyricSourceType_e::Out:
        return 2;
    case LyricSourceType_e::MyId:
        return 3;
    case LyricSourceType_e::Local:
        return 4;
    case LyricSourceType_e::AutoMyId:
        return 5;
    case LyricSourceType_e::Disable:
        return 6;
    case LyricSourceType_e::InnerCache:
        return 7;
    case LyricSourceType_e::OutCache:
        return 8;
    }
    return -1;
}

std::optional<LyricSourceType_e> LyricSourceType_c::fromCacheCode(qint64 code)
{
    switch (code) {
    case 1:
        return LyricSourceType_e::Inner;
    case 2:
        return LyricSourceType_e::Out;
    case 3:
        return LyricSourceType_e::MyId;
    case 4:
        return LyricSourceType_e::Local;
    case 5:
        return LyricSourceType_e::AutoMyId;
    case 6:
        return LyricSourceType_e::Disable;
    // Codes 7 and 8 end here too: a row is read back as Inner or Out, and tryToCacheType adds the
    // cached mark.
    default:
        return std::nullopt;
    }
}

std::optional<LyricSourceType_e> LyricSourceType_c::tryToCacheType(std::optional<LyricSourceType_e> kind)
{
    // An empty optional equals no kind, so none passes through unchanged.
    if (kind == LyricSourceType_e::Inner)
        return LyricSourceType_e::InnerCache;
    if (kind == LyricSourceType_e::Out)
        return LyricSourceType_e::OutCache;
    return kind;
}

QString LyricToNotifyType_c::toName(LyricToNotifyType_e t)
{
    switch (t) {
    case LyricToNotifyType_e::Title:
        return u"歌名"_s;
    case LyricToNotifyType_e::Artist:
        return u"歌手"_s;
    case LyricToNotifyType_e::TitleTr:
        return u"翻译"_s;
    case LyricToNotifyType_e::None:
        break;
    }
    return u"不启用"_s;
}

QString LyricToNotifyType_c::toDepict(LyricToNotifyType_e t)
{
    switch (t) {
    case LyricToNotifyType_e::Title:
        return u"将系统通知中的『歌名』替换显示为『正在播放的歌词』"_s;
    case LyricToNotifyType_e::Artist:
        return u"将系统通知中的『歌手』替换显示为『正在播放的歌词』"_s;
    case LyricToNotifyType_e::TitleTr:
        return u"• 将系统通知中的『歌名』替换显示为『正在播放的歌词』\n• 如果有翻译歌词，则同时替换『歌名』为源歌词，『歌手』为翻译歌词"_s;
    case LyricToNotifyType_e::None:
        break;
    }
    // None has no description, while toName still gives it a label.
    return QString();
}

std::optional<LyricToNotifyType_e> LyricToNotifyType_c::toEnum(qint64 code)
{
    // The bounds are the first and last enumerator, None 1 and TitleTr 4; 0 and 5 give none. A new
    // enumerator needs a wider range, or its code is refused.
    if (code < 1 || code > 4)
        return std::nullopt;
    return LyricToNotifyType_e(code);
}
