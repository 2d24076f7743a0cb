// The assistant catalogue module: the catalogue page and the publishing pages on their routes,
// and the automation commands of the catalogue.
#include "core/app_modules.h"
#include "orvex/orvex_add_pages.h"
#include "orvex/orvex_automation.h"
#include "orvex/orvex_models_page.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

template<typename T>
std::optional<T> orvexRouteArg(const QVariant &arguments)
{
    if (arguments.canConvert<T>() && arguments.metaType() == QMetaType::fromType<T>())
        return arguments.value<T>();
    return std::nullopt;
}

} // namespace

void snvInstall_orvex()
{
    using B = SnvRoutePage::Builder;
    SnvRoute_c::registerPage(u"/plugins/orvexai"_s, B([](const QVariant &) { return new OrvexAiModelsPage(); }));
    SnvRoute_c::registerPage(u"/plugins/orvexai/addModel"_s, B([](const QVariant &a) {
        return new OrvexAiAddModelPage(orvexRouteArg<OrvexAIModel_c>(a));
    }));
    SnvRoute_c::registerPage(u"/plugins/orvexai/addSong"_s, B([](const QVariant &a) {
        return new OrvexAiAddSongPage(orvexRouteArg<OrvexAISong_c>(a));
    }));
    OrvexAutomation_c::install();
}
