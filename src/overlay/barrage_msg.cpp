/*
 * Builds and reads the messages of the overlay link, each a command number with a content node.
 * The sender uses one factory per command, which fixes the shape of the content, and toJsonStr for
 * the text. The receiver passes the text to formJsonStr, which checks the envelope only, and then
 * gives the content to the read method for that command. Most of these readers answer unusable
 * content with nullopt, so the receiver can drop a message without catching anything.
 */
#include "overlay/barrage_msg.h"

#include "lyrics/lyric_src_entity.h"

using namespace Qt::StringLiterals;

// Packs the line index and the lyric id into one number: index 7 of lyric 3 is 300007, and index 7
// without a lyric is -199993. The index must stay below 100000, or it runs into the lyric part.
qint64 BarrageLineId_c::make(qint64 index, qint64 lrcid, bool hasLyric)
{
    // Wrapping arithmetic: an absurd cloud id from outside must not be undefined behaviour.
    if (!hasLyric)
        return qint64(quint64(index) - 200000u);
    return qint64(quint64(index) + quint64(lrcid) * 100000u);
}

qint64 BarrageLineId_c::indexOf(qint64 id)
{
    // The remainder takes the sign of the id, hence the correction: -199993 leaves -99993, and
    // adding 100000 gives back 7. This works for both forms because 200000 is a multiple of
    // 100000, provided make did not wrap.
    const qint64 r = id % 100000;
    return r < 0 ? r + 100000 : r;
}

JsonNode_c BarrageMsg_c::toJson() const
{
    return JsonNode_c::object({{u"cmd"_s, JsonNode_c(cmd)}, {u"content"_s, content}});
}

QString BarrageMsg_c::toJsonStr() const
{
    return toJson().toJsonText();
}

BarrageMsg_c BarrageMsg_c::formJson(const JsonNode_c &map)
{
    BarrageMsg_c m;
    m.cmd = map.optInt(u"cmd"_s).value_or(-1);
    m.content = map.value(u"content"_s);
    return m;
}

// Text that is not JSON, a value that is not an object and a "cmd" of the wrong type all give
// nullopt. A missing "cmd" does not: the message comes back with -1.
std::optional<BarrageMsg_c> BarrageMsg_c::formJsonStr(const QString &text)
{
    const std::optional<JsonNode_c> v = JsonNode_c::parse(text);
    if (!v || !v->isObject())
        return std::nullopt;
    try {
        return formJson(*v);
    } catch (const JsonTypeError_c &) {
        return std::nullopt;
    }
}

BarrageMsg_c BarrageMsg_c::close()
{
    return {BarrageCmd_c::Close, JsonNode_c(QString())};
}

// An unset flag is sent as a text, not a bool. readClearDropsLyric takes anything but a bool as
// true, so clear() drops the lyric too and only clear(false) keeps it.
BarrageMsg_c BarrageMsg_c::clear(std::optional<bool> alsoLyric)
{
    return {BarrageCmd_c::Clear, alsoLyric ? JsonNode_c(*alsoLyric) : JsonNode_c(QString())};
}

BarrageMsg_c BarrageMsg_c::showLyric(bool show)
{
    return {BarrageCmd_c::ShowLyric, JsonNode_c(show)};
}

BarrageMsg_c BarrageMsg_c::init(const JsonNode_c &initMap)
{
    return {BarrageCmd_c::Init, initMap};
}

BarrageMsg_c BarrageMsg_c::desktopAppendInfo(const std::optional<QString> &text)
{
    return {BarrageCmd_c::DesktopAppendInfo, text ? JsonNode_c(*text) : JsonNode_c()};
}

QString BarrageMsg_c::appendInfoText(const QString &name, const QString &artist)
{
    return u"-- "_s + name + u"•"_s + artist;
}

// Both keys are written even when there is nothing to send; null then says that there is no lyric
// or no source info.
BarrageMsg_c BarrageMsg_c::lyricSrc(const LyricSrcEntity_c *lyric, const std::optional<QString> &srcInfo)
{
    return {BarrageCmd_c::LyricSrc,
            JsonNode_c::object({{u"lyricSrc"_s, lyric ? lyric->toJson() : JsonNode_c()},
                                {u"srcInfo"_s, srcInfo ? JsonNode_c(*srcInfo) : JsonNode_c()}})};
}

BarrageMsg_c BarrageMsg_c::position(qint64 ms)
{
    return {BarrageCmd_c::Position, JsonNode_c(ms)};
}

BarrageMsg_c BarrageMsg_c::lyricLine(const BarrageLyricLine_c &line)
{
    JsonNode_c c = JsonNode_c::object({{u"id"_s, JsonNode_c(line.id)}, {u"raw"_s, JsonNode_c(line.raw)}});
    // The key is left out when there is no translation; readLyricLine takes an absent key and a
    // null alike.
    if (line.tr)
        c.insert(u"tr"_s, JsonNode_c(*line.tr));
    return {BarrageCmd_c::LyricLine, c};
}

BarrageMsg_c BarrageMsg_c::freeLine(const LyricSrcItemEntity_c &line, qint64 id)
{
    return {BarrageCmd_c::FreeLine, JsonNode_c::object({{u"id"_s, JsonNode_c(id)}, {u"content"_s, line.toJson()}})};
}

BarrageMsg_c BarrageMsg_c::selectLine(qint64 id)
{
    return {BarrageCmd_c::SelectLine, JsonNode_c(id)};
}

BarrageMsg_c BarrageMsg_c::overlayType(MyLyricOverlayType_e type)
{
    return {BarrageCmd_c::OverlayType, JsonNode_c(qint64(MyLyricOverlayType_c::toCode(type)))};
}

BarrageMsg_c BarrageMsg_c::theme(MyThemeIndex_e index)
{
    const std::optional<int> code = MyThemeIndex_c::toCode(index);
    // A theme without a code goes out with no content given; readTheme reads null as None.
    if (!code)
        return {BarrageCmd_c::Theme};
    return {BarrageCmd_c::Theme, JsonNode_c(qint64(*code))};
}

QList<BarrageMsg_c> BarrageMsg_c::initialMessages(const JsonNode_c &initMap, MyLyricOverlayType_e type,
                                                  const std::optional<QString> &appendInfo,
                                                  const BarrageMsg_c &lyricSrcMsg, qint64 positionMs)
{
    // The order matters. clear() also drops a lyric, so it must come before the lyric source, and
    // the position comes last so that it applies to the new lyric. Desktop gets six messages, the
    // other kinds five.
    QList<BarrageMsg_c> out{clear(), showLyric(true), init(initMap)};
    if (type == MyLyricOverlayType_e::Desktop)
        out.append(desktopAppendInfo(appendInfo));
    out.append(lyricSrcMsg);
    out.append(position(positionMs));
    return out;
}

std::optional<BarrageLyricLine_c> BarrageMsg_c::readLyricLine(const JsonNode_c &content)
{
    if (!content.isObject())
        return std::nullopt;
    const JsonNode_c *id = content.find(u"id"_s);
    const JsonNode_c *raw = content.find(u"raw"_s);
    const JsonNode_c *tr = content.find(u"tr"_s);
    // Both numbers are required. A translation may be missing or null, but one of another kind
    // rejects the whole line below.
    if (!id || !id->isInt() || !raw || !raw->isInt())
        return std::nullopt;
    BarrageLyricLine_c line{id->toInt(), raw->toInt(), std::nullopt};
    if (tr && !tr->isNull()) {
        if (!tr->isInt())
            return std::nullopt;
        line.tr = tr->toInt();
    }
    return line;
}

std::optional<BarrageFreeLine_c> BarrageMsg_c::readFreeLine(const JsonNode_c &content)
{
    if (!content.isObject())
        return std::nullopt;
    const JsonNode_c *id = content.find(u"id"_s);
    const JsonNode_c *line = content.find(u"content"_s);
    // A missing or null id is accepted and replaced by BarrageLineId_c::freeLine, while an id of
    // another kind rejects the line.
    if (!line || !line->isObject() || (id && !id->isNull() && !id->isInt()))
        return std::nullopt;
    return BarrageFreeLine_c{id && id->isInt() ? id->toInt() : BarrageLineId_c::freeLine, *line};
}

bool BarrageMsg_c::readClearDropsLyric(const JsonNode_c &content)
{
    return content.isBool() ? content.toBool() : true;
}

std::optional<MyLyricOverlayType_e> BarrageMsg_c::readOverlayType(const JsonNode_c &content)
{
    // Null selects Barrage, the same default as in BarrageInit_c.
    if (content.isNull())
        return MyLyricOverlayType_e::Barrage;
    return MyLyricOverlayType_c::toEnum(content);
}

std::optional<MyThemeIndex_e> BarrageMsg_c::readTheme(const JsonNode_c &content)
{
    if (content.isNull())
        return MyThemeIndex_e::None;
    // Only the known codes: a wider integer must not wrap into one.
    if (!content.isInt() || content.toInt() < 0 || content.toInt() > 1)
        return std::nullopt;
    // The cast cannot lose anything, as only 0 and 1 get this far.
    return MyThemeIndex_c::toEnum(int(content.toInt()));
}

std::optional<BarrageMsg_c::LyricSrcContent_c> BarrageMsg_c::readLyricSrc(const JsonNode_c &content)
{
    if (!content.isObject())
        return std::nullopt;
    LyricSrcContent_c out;
    const JsonNode_c lyric = content.value(u"lyricSrc"_s);
    // Null and a wrong kind are kept apart: null assigns an empty optional, while a text or number
    // leaves the field as constructed. The same goes for "srcInfo", so one bad key does not reject
    // the other.
    if (lyric.isObject())
        out.lyricSrc = std::optional<JsonNode_c>(lyric);
    else if (lyric.isNull())
        out.lyricSrc = std::optional<JsonNode_c>();
    const JsonNode_c info = content.value(u"srcInfo"_s);
    if (info.isString())
        out.srcInfo = std::optional<QString>(info.toString());
    else if (info.isNull())
        out.srcInfo = std::optional<QString>();
    return out;
}
