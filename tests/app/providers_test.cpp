#include "core/app_modules.h"
#include "core/provider.h"

#include <gtest/gtest.h>

namespace {

// Every question a built module is named to answer has its answer installed in the program.
TEST(Providers, EveryProviderOfABuiltModuleIsInstalled)
{
    snvInstallAllModules();
    const QStringList built = SnvAppModules_c::builtModules();
    ASSERT_FALSE(built.isEmpty());
    const QStringList missing = SnvProviderRegistry_c::missing(built);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u", ").toStdString();
}

// A provider that is not installed answers its default and is reported by its module.
TEST(Providers, AMissingAnswerIsReported)
{
    static SnvProvider_c<int()> probe{"probe", "probe_module", [] { return 7; }};
    EXPECT_EQ(probe(), 7);
    EXPECT_TRUE(SnvProviderRegistry_c::missing({QStringLiteral("probe_module")}).contains(u"probe_module/probe"));
    probe.install([] { return 9; });
    EXPECT_EQ(probe(), 9);
    EXPECT_FALSE(SnvProviderRegistry_c::missing({QStringLiteral("probe_module")}).contains(u"probe_module/probe"));
    {
        SnvProviderGuard_c<int()> g(probe, [] { return 1; });
        EXPECT_EQ(probe(), 1);
    }
    EXPECT_EQ(probe(), 9);
}

} // namespace
