/*
 * Converts the mask settings to and from JSON and keeps the opacity between 0 and 0.7 on the way
 * in.
 */
#include "overlay/screen_mask_config.h"

#include "core/parsezq.h"
#include "overlay/lyric_style_json.h"

#include <cmath>

using namespace Qt::StringLiterals;

void ScreenMaskConfig_c::setOpacity(double v)
{
    // The negated comparison also catches NaN, which compares false with everything and would
    // otherwise reach the last branch.
    if (!(v > 0))
        opacity = 0;
    else if (v >= 0.7)
        opacity = 0.7;
    else
        opacity = v;
}

JsonNode_c ScreenMaskConfig_c::toJson() const
{
    return JsonNode_c::object({{u"enable"_s, enable},
                               {u"color"_s, VistraParsezq_c::parseColor2String(color.rgba()).value_or(QString())},
                               {u"opacity"_s, opacity},
                               {u"showNotifyButton"_s, showNotifyButton}});
}

ScreenMaskConfig_c ScreenMaskConfig_c::fromJson(const JsonNode_c &map)
{
    ScreenMaskConfig_c c;
    c.enable = map.optBool(u"enable"_s).value_or(false);
    const auto argb = VistraParsezq_c::parseString2Color(map.optString(u"color"_s));
    c.color = argb ? QColor::fromRgba(*argb) : QColor(0, 0, 0);
    const JsonNode_c o = map.value(u"opacity"_s);
    // A whole number may be stored as a JSON integer and is widened here, so a stored 1 ends up as
    // 0.7; an absent opacity takes 0.5.
    if (o.isInt())
        c.setOpacity(double(o.toInt()));
    else
        c.setOpacity(map.optDouble(u"opacity"_s).value_or(0.5));
    c.showNotifyButton = map.optBool(u"showNotifyButton"_s).value_or(true);
    return c;
}

ScreenMaskConfig_c ScreenMaskConfig_c::fromJsonStr(const QString &text)
{
    return lyricStyleFromJsonStr<ScreenMaskConfig_c>(text);
}
