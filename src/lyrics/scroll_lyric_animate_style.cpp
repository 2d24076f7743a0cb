/*
 * Supplies the fixed timings and display name of each line-change style and converts an index to a
 * style.
 */
#include "lyrics/scroll_lyric_animate_style.h"

const ScrollLyricAnimateStyle_c &ScrollLyricAnimateStyle_c::of(ScrollLyricAnimateStyleType_e type)
{
    // Values follow the member order: type, lineDuration, endDuration, styleDuration, scales.
    // Being static, the objects outlive the call, so the returned reference stays valid.
    static const ScrollLyricAnimateStyle_c none{ScrollLyricAnimateStyleType_e::None, 500, 300, 0, false};
    static const ScrollLyricAnimateStyle_c text{ScrollLyricAnimateStyleType_e::TextAnimate, 500, 300, 500, false};
    static const ScrollLyricAnimateStyle_c scale{ScrollLyricAnimateStyleType_e::Scale, 700, 300, 700, true};
    switch (type) {
    case ScrollLyricAnimateStyleType_e::TextAnimate:
        return text;
    case ScrollLyricAnimateStyleType_e::Scale:
        return scale;
    case ScrollLyricAnimateStyleType_e::None:
        break;
    }
    return none;
}

QString ScrollLyricAnimateStyle_c::toName(ScrollLyricAnimateStyleType_e type)
{
    switch (type) {
    case ScrollLyricAnimateStyleType_e::TextAnimate:
        return QStringLiteral("过渡");
    case ScrollLyricAnimateStyleType_e::Scale:
        return QStringLiteral("缩放");
    case ScrollLyricAnimateStyleType_e::None:
        break;
    }
    return QStringLiteral("无");
}

std::optional<ScrollLyricAnimateStyleType_e> ScrollLyricAnimateStyle_c::fromIndex(qint64 index)
{
    // The limit is the last enumerator, Scale, and must grow with the enum: 2 gives Scale, 3 gives
    // none.
    if (index < 0 || index > 2)
        return std::nullopt;
    return ScrollLyricAnimateStyleType_e(index);
}
