#include "plugins/app_animate_config.h"

#include "core/setting_key.h"
#include "plugins/plugins_store.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// An integral JSON number, or none.
std::optional<qint64> appAnimateCode(const JsonNode_c &v)
{
    if (v.isInt())
        return v.toInt();
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e9)
            return qint64(d);
    }
    return std::nullopt;
}

std::optional<double> appAnimateScale(const JsonNode_c &v)
{
    if (!v.isInt() && !v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

JsonNode_c appAnimateScaleJson(const std::optional<double> &v)
{
    return v ? JsonNode_c(*v) : JsonNode_c();
}

} // namespace

int AppAnimateConfig_c::scrollTypeCode(ScrollLyricAnimateStyleType_e type)
{
    switch (type) {
    case ScrollLyricAnimateStyleType_e::None: return 1;
    case ScrollLyricAnimateStyleType_e::TextAnimate: return 2;
    case ScrollLyricAnimateStyleType_e::Scale: return 5;
    }
    return 5;
}

int AppAnimateConfig_c::miniLyricTypeCode(MiniLyricAutoType_e type)
{
    switch (type) {
    case MiniLyricAutoType_e::Auto: return 1;
    case MiniLyricAutoType_e::Mini: return 2;
    case MiniLyricAutoType_e::Scroll: return 3;
    }
    return 2;
}

JsonNode_c AppAnimateConfig_c::toJson() const
{
    return JsonNode_c::object({
        {u"scrollLyricAnimateType"_s, JsonNode_c(qint64(scrollTypeCode(scrollLyricAnimateType)))},
        {u"musicWarpMiniLyricType"_s, JsonNode_c(qint64(miniLyricTypeCode(musicWarpMiniLyricType)))},
        {u"miniLyricScale"_s, appAnimateScaleJson(miniLyricScale)},
        {u"mainLyricScale"_s, appAnimateScaleJson(mainLyricScale)},
    });
}

AppAnimateConfig_c AppAnimateConfig_c::fromJson(const JsonNode_c &map)
{
    AppAnimateConfig_c c;
    switch (appAnimateCode(map.value(u"scrollLyricAnimateType"_s)).value_or(0)) {
    case 1: c.scrollLyricAnimateType = ScrollLyricAnimateStyleType_e::None; break;
    case 2: c.scrollLyricAnimateType = ScrollLyricAnimateStyleType_e::TextAnimate; break;
    default: c.scrollLyricAnimateType = ScrollLyricAnimateStyleType_e::Scale; break;
    }
    switch (appAnimateCode(map.value(u"musicWarpMiniLyricType"_s)).value_or(0)) {
    case 1: c.musicWarpMiniLyricType = MiniLyricAutoType_e::Auto; break;
    case 3: c.musicWarpMiniLyricType = MiniLyricAutoType_e::Scroll; break;
    default: c.musicWarpMiniLyricType = MiniLyricAutoType_e::Mini; break;
    }
    c.miniLyricScale = appAnimateScale(map.value(u"miniLyricScale"_s));
    c.mainLyricScale = appAnimateScale(map.value(u"mainLyricScale"_s));
    return c;
}

AppAnimateConfig_c &PluginsStore::appAnimateConfig()
{
    if (!m_appAnimateConfig)
        m_appAnimateConfig = AppAnimateConfig_c();
    return *m_appAnimateConfig;
}

void PluginsStore::setAppAnimateConfig(std::optional<AppAnimateConfig_c> config, bool doSave)
{
    if (config)
        m_appAnimateConfig = std::move(config);
    update();
    if (doSave)
        snv_setting_detail::startWrite(AppAnimateConfig_c::rowKey, appAnimateConfig().toJson().toJsonText());
}
