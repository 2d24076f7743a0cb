#pragma once
// The kit's few links to the layers above it. The shell binds the theme store at start-up and may
// install the hooks; tests install recording ones.

#include <QString>
#include <QUrl>

#include <functional>

class MyThemeStoreBase;
class MyTheme_c;
struct MyThemeData_c;

class MyKit_c
{
public:
    // The one theme store of the process: MyGlobalStoreBase::theme_s (set once; a second set is
    // refused and logged).
    static bool setThemeStore(MyThemeStoreBase *store);
    // Reading before it is set is an error: logs and aborts in debug builds, falls back otherwise.
    static MyThemeStoreBase &themeStore();
    static MyThemeStoreBase *themeStoreOrNull();
    // Tests only: forget the bound store.
    static void resetForTests();

    // The current theme extension: every kit painter reads its colours here, at paint time.
    static const MyTheme_c &theme();
    static const MyThemeData_c &themeData();

    // Whole-application rebuild (MyGlobalStoreBase::appRebuild). init() installs repaintAll as
    // the rebuild until the shell installs its own (which should call repaintAll too).
    static void appRebuild(bool immediately = false);
    // Sends MyKitRebuildEvent_c to every widget, then re-lays out and repaints it.
    static void repaintAll();

    // Opens an http(s) address in the system browser; other schemes are refused (returns false).
    // An address of the program's own pages opens in the program (the opener set below claims it).
    using UrlOpener = std::function<bool(const QUrl &)>;
    static void setUrlOpener(UrlOpener opener);
    static void setOwnPageOpener(UrlOpener opener);
    static bool openUrl(const QUrl &url);

    // Installs the font substitution for the kit's font family and the Qt resources. Idempotent.
    static void init();
    static QString fontFamily(); // "HarmonyOS_Sans"
};
