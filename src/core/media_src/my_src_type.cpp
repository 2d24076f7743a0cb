/*
 * Translates between kinds and their stored words by searching one table in both directions.
 */
#include "core/media_src/my_src_type.h"

using namespace Qt::StringLiterals;

namespace {
struct Word
{
    MySrcType_e type;
    const char16_t *word;
};
// Spelling and case are part of the stored text form: a changed word no longer matches texts
// already written. Each kind and each word appears once, so toStr and toType reverse each other.
constexpr Word kWords[] = {
    {MySrcType_e::Bili, u"bili"},
    {MySrcType_e::UrlLink, u"link"},
    {MySrcType_e::AliDrive, u"aliDrive"},
    {MySrcType_e::BaiduPan, u"baiduPan"},
    {MySrcType_e::Drive115, u"drive115"},
    {MySrcType_e::Webdav, u"webdav"},
    {MySrcType_e::MyLink, u"mylink"},
    {MySrcType_e::MyId, u"myid"},
    {MySrcType_e::MyCos, u"mycos"},
    {MySrcType_e::Orvexzq, u"Orvexzq"},
    {MySrcType_e::Local, u"local"},
    {MySrcType_e::LocalCache, u"localCache"},
    {MySrcType_e::LocalCacheId, u"LocalCacheId"},
    {MySrcType_e::LocalContentUrl, u"LocalContentUrl"},
    {MySrcType_e::Asset, u"assest"},
    {MySrcType_e::Disable, u"disable"},
    {MySrcType_e::Undefined, u""},
};
} // namespace

QString MySrcTypeStr_e::toStr(MySrcType_e type)
{
    for (const Word &w : kWords)
        if (w.type == type)
            return QString::fromUtf16(w.word);
    // Reached by a kind without a row; the null string would read back as Undefined.
    return {};
}

std::optional<MySrcType_e> MySrcTypeStr_e::toType(const QString &word)
{
    for (const Word &w : kWords)
        if (word == QStringView(w.word))
            return w.type;
    return std::nullopt;
}

std::optional<MySrcType_e> MySrcTypeStr_e::toType(const std::optional<QString> &word)
{
    // Absent differs from empty: no word gives no kind, "" gives Undefined.
    if (!word)
        return std::nullopt;
    return toType(*word);
}
