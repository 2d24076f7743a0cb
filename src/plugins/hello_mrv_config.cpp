#include "plugins/hello_mrv_config.h"

using namespace Qt::StringLiterals;

JsonNode_c HelloMRVConfig_c::toJson() const
{
    std::optional<QString> iconText;
    if (icon)
        iconText = icon->toString();
    std::optional<qint64> ms;
    if (time)
        ms = qint64(time->count());
    return JsonNode_c::object({
        {u"icon"_s, JsonNode_c(iconText)},
        {u"title"_s, JsonNode_c(title)},
        {u"depict"_s, JsonNode_c(depict)},
        {u"time"_s, JsonNode_c(ms)},
    });
}

HelloMRVConfig_c HelloMRVConfig_c::fromJson(const JsonNode_c &map)
{
    HelloMRVConfig_c c;
    const JsonNode_c icon = map.value(u"icon"_s);
    if (icon.isString())
        c.icon = MySrcImage_c::fromStringOrNull(icon.toString());
    c.title = map.optString(u"title"_s);
    c.depict = map.optString(u"depict"_s);
    const JsonNode_c time = map.value(u"time"_s);
    if (time.isInt())
        c.time = std::chrono::milliseconds(time.toInt());
    return c;
}
