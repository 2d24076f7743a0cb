#pragma once
// Messages of the overlay link (main process -> overlay process, one way): an integer command
// and a JSON content, sent as the UTF-8 JSON text {"cmd": <integer>, "content": <value>} in one
// frame of the framed socket.
//
//   link->send(BarrageMsg_c::position(ms));              // encode: BarrageMsg_c::toJsonStr
//   std::optional<BarrageMsg_c> m = BarrageMsg_c::formJsonStr(text);   // decode, never throws

#include "core/json_node.h"
#include "kit/theme_enums.h"
#include "overlay/lyric_overlay_type.h"

#include <QList>
#include <QString>

#include <optional>

class LyricSrcEntity_c;
class LyricSrcItemEntity_c;

// The command codes.
struct BarrageCmd_c
{
    static constexpr qint64 ClearAll = 1;          // any: drop every shown line and the lyric
    static constexpr qint64 Close = 2;             // "": drop everything, end the overlay process
    static constexpr qint64 Rebuild = 3;           // any: rebuild the overlay content
    static constexpr qint64 Init = 5;              // init map
    static constexpr qint64 ScreenMask = 6;        // mask configuration map or null, re-places the window
    static constexpr qint64 Clear = 10;            // "" or bool: drop the lines (true or "": the lyric too)
    static constexpr qint64 FreeLine = 101;        // {"id", "content": line map}
    static constexpr qint64 LyricLine = 102;       // {"id", "raw", "tr"?}
    static constexpr qint64 DesktopAppendInfo = 103; // text or null
    static constexpr qint64 LyricSrc = 104;        // {"lyricSrc": lyric map or null, "srcInfo": text or null}
    static constexpr qint64 Position = 105;        // integer, milliseconds
    static constexpr qint64 WordLyric = 106;       // bool
    static constexpr qint64 SelectLine = 110;      // integer line id
    static constexpr qint64 ShowLyric = 1000;      // bool
    static constexpr qint64 RangePreview = 1001;   // bool
    static constexpr qint64 OverlayType = 1002;    // integer kind code
    static constexpr qint64 Playing = 1006;        // bool
    static constexpr qint64 LinesAllowed = 1007;   // bool
    static constexpr qint64 BarrageStyle = 1110;   // barrage style map
    static constexpr qint64 StatuBarStyle = 1120;  // status-bar style map
    static constexpr qint64 DesktopStyle = 1130;   // desktop style map
    static constexpr qint64 ScreenMaskConfig = 1200; // mask configuration map or null, no placement
    static constexpr qint64 Theme = 1300;          // the main window's theme code (0 day, 1 night) or null
};

// Line ids of commands 102 and 110: index + cloud lyric id x 100000 (a lyric without cloud id
// counts as -1; no lyric at all: index - 200000). The free line of command 101 has id -1.
class BarrageLineId_c
{
public:
    static constexpr qint64 freeLine = -1;
    static qint64 make(qint64 index, qint64 lrcid, bool hasLyric = true);
    // The line index of an id: its non-negative remainder modulo 100000.
    static qint64 indexOf(qint64 id);
};

// Content of command 102.
struct BarrageLyricLine_c
{
    qint64 id = 0;
    qint64 raw = 0;
    std::optional<qint64> tr;
};

// Content of command 101.
struct BarrageFreeLine_c
{
    qint64 id = BarrageLineId_c::freeLine;
    JsonNode_c line; // the line map, read with LyricSrcItemEntity_c::fromJson
};

class BarrageMsg_c
{
public:
    qint64 cmd = -1;
    JsonNode_c content;

    BarrageMsg_c() = default;
    BarrageMsg_c(qint64 cmd, JsonNode_c content = JsonNode_c()) : cmd(cmd), content(std::move(content)) {}

    JsonNode_c toJson() const;
    QString toJsonStr() const;
    // "cmd" missing or null reads -1, any other non-integer throws JsonTypeError_c; "content"
    // missing reads null.
    static BarrageMsg_c formJson(const JsonNode_c &map);
    // The message of a JSON object text; none for anything else. Never throws.
    static std::optional<BarrageMsg_c> formJsonStr(const QString &text);

    // ---- senders' builders ----
    static BarrageMsg_c close();
    // An empty text drops the lines and the lyric; a flag drops the lines and, when true, the lyric.
    static BarrageMsg_c clear(std::optional<bool> alsoLyric = std::nullopt);
    static BarrageMsg_c showLyric(bool show);
    static BarrageMsg_c init(const JsonNode_c &initMap);
    static BarrageMsg_c desktopAppendInfo(const std::optional<QString> &text);
    // "-- " + name + "•" + artist
    static QString appendInfoText(const QString &name, const QString &artist);
    static BarrageMsg_c lyricSrc(const LyricSrcEntity_c *lyric, const std::optional<QString> &srcInfo);
    static BarrageMsg_c position(qint64 ms);
    static BarrageMsg_c lyricLine(const BarrageLyricLine_c &line);
    static BarrageMsg_c freeLine(const LyricSrcItemEntity_c &line, qint64 id = BarrageLineId_c::freeLine);
    static BarrageMsg_c selectLine(qint64 id);
    static BarrageMsg_c overlayType(MyLyricOverlayType_e type);
    static BarrageMsg_c theme(MyThemeIndex_e index);

    // The initial messages of the lyric-overlay user, in their fixed order: 10 (""), 1000 (true),
    // 5 (init map), 103 (Desktop kind only), 104, 105.
    static QList<BarrageMsg_c> initialMessages(const JsonNode_c &initMap, MyLyricOverlayType_e type,
                                               const std::optional<QString> &appendInfo,
                                               const BarrageMsg_c &lyricSrcMsg, qint64 positionMs);

    // ---- receivers' readers (none: the content has another shape and the command does nothing) ----
    static std::optional<BarrageLyricLine_c> readLyricLine(const JsonNode_c &content);
    static std::optional<BarrageFreeLine_c> readFreeLine(const JsonNode_c &content);
    // Command 10: whether the lyric is dropped too (true unless the content is false).
    static bool readClearDropsLyric(const JsonNode_c &content);
    // Command 1002: the new kind; null gives Barrage; none keeps the kind.
    static std::optional<MyLyricOverlayType_e> readOverlayType(const JsonNode_c &content);
    // Command 1300: the theme; null gives None; none keeps the theme.
    static std::optional<MyThemeIndex_e> readTheme(const JsonNode_c &content);
    // Command 104: outer none leaves the value as it is; an inner none drops it.
    struct LyricSrcContent_c
    {
        std::optional<std::optional<JsonNode_c>> lyricSrc; // the lyric map
        std::optional<std::optional<QString>> srcInfo;
    };
    static std::optional<LyricSrcContent_c> readLyricSrc(const JsonNode_c &content);

    bool operator==(const BarrageMsg_c &o) const { return cmd == o.cmd && content == o.content; }
};
