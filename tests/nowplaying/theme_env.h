#pragma once
// What the now-playing view tests share: the texts in simplified Chinese, the kit with a theme
// store of its own, and the switch of that store between the light and the night theme.

#include "core/i18n/snv_langs.h"
#include "kit/kit_env.h"
#include "kit/theme_store_base.h"

#include <qcoro/qcorotask.h>

#include <memory>

// The kit reset with a new theme store installed (check it with MyKit_c::themeStoreOrNull).
inline std::unique_ptr<MyThemeStoreBase> snvTestThemeStore(bool isMainProcess = false)
{
    if (!SnvViewStr_e::locale)
        QCoro::waitFor(SnvViewStr_e::init(QPair<QString, QString>(QStringLiteral("zh"), QStringLiteral("CN"))));
    MyKit_c::init();
    MyKit_c::resetForTests();
    auto theme = std::make_unique<MyThemeStoreBase>(isMainProcess);
    MyKit_c::setThemeStore(theme.get());
    return theme;
}

inline void snvTestUseNight(MyThemeStoreBase &theme, bool night)
{
    QCoro::waitFor([](MyThemeStoreBase &t, bool n) -> QCoro::Task<> {
        if (n) {
            auto s = t.useNight(false);
            co_await std::move(s);
        } else {
            auto s = t.useLight(false);
            co_await std::move(s);
        }
    }(theme, night));
}
