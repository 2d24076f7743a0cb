#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#ifdef SONVIA_TEST_UBSAN
// The sanitizer's findings come with the stack that led to them.
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}
#endif

// Runs this executable again with the network shim preloaded (once: a run that has it goes on, as
// under ctest, which preloads it), so that the tests and every program they start reach the
// loopback network only.
static void preloadNetworkShim(char **argv)
{
    setenv("SONVIA_NETWORK_GUARD_LOG", SONVIA_NETWORK_GUARD_LOG, 0);
    const char *shim = SONVIA_NETWORK_SHIM;
    const char *preload = std::getenv("LD_PRELOAD");
    if (preload && std::strstr(preload, shim))
        return;
    std::string value = shim;
    if (preload && *preload)
        value += std::string(":") + preload;
    setenv("LD_PRELOAD", value.c_str(), 1);
    // Under the address sanitizer the shim comes before its runtime.
    const char *asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0").c_str(), 1);
    execv("/proc/self/exe", argv);
    std::perror("preloading the network shim");
    std::exit(2);
}

// ctest runs a unit-test program as a few gtest shards (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX).
// gtest has picked the shard's tests before the environments are set up; from then on the
// variables are gone, so that a program a test starts (this one in a child mode, say) runs
// what it is asked to run.
class ShardVariablesScrub : public ::testing::Environment
{
public:
    void SetUp() override
    {
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        unsetenv("GTEST_SHARD_STATUS_FILE");
    }
};

// Every test executable runs inside one QApplication on the offscreen platform. SONVIA_TESTING
// keeps the tests and the programs they start away from the machine's keyring and its network
// (a test that wants the real keyring removes it from its program's environment).
int main(int argc, char **argv)
{
    preloadNetworkShim(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SONVIA_TESTING", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonvia-test"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ShardVariablesScrub);
    return RUN_ALL_TESTS();
}
