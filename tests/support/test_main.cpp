#include <QApplication>
#include <gtest/gtest.h>

#ifdef SONVIA_TEST_UBSAN
// The sanitizer's findings come with the stack that led to them.
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}
#endif

// Every test executable runs inside one QApplication on the offscreen platform. SONVIA_TESTING
// keeps the tests and the programs they start away from the machine's keyring and its network
// (a test that wants the real keyring removes it from its program's environment).
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SONVIA_TESTING", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonvia-test"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
