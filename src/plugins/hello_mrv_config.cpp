#include "plugins/hello_mrv_config.h"

using namespace Qt::StringLiterals;

JsonNode_c HelloMRVConfig_c::toJson() const
{
    return JsonNode_c::object({
        {u"icon"_s, icon ? JsonNode_c(icon->toString()) : JsonNode_c()},
        {u"title"_s, title ? JsonNode_c(*title) : JsonNode_c()},
        {u"depict"_s, depict ? JsonNode_c(*depict) : JsonNode_c()},
        {u"time"_s, time ? JsonNode_c(qint64(time->count())) : JsonNode_c()},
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
