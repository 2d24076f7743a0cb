#pragma once
// The weather background's page ("/plugins/musicBgWeather"): the now-playing background kind and,
// for the light and the night theme, a switch per offered weather kind. The switches build once
// the stored sets are loaded; each accepted change writes the theme's row at once, and turning
// off a theme's last kind is refused with a toast.

#include "kit/weather_kind.h"

#include <QList>
#include <QString>

#include <memory>

class QWidget;
class MyRxControllerBase;

class MusicBgWeatherSettingPage
{
public:
    // What one page holds: one flag per offered kind of each theme (display order), whether the
    // sets are loaded, and the controllers of the light and night rows.
    struct State_c
    {
        QList<bool> lightFlags;
        QList<bool> nightFlags;
        bool loaded = false;
        std::shared_ptr<MyRxControllerBase> lightCtrl;
        std::shared_ptr<MyRxControllerBase> nightCtrl;
        std::shared_ptr<MyRxControllerBase> pageCtrl; // "rows": the cards are built again

        // The flags of a theme from its set.
        void buildRows(bool light);
        // Flips the kind at `index`; the enabled kinds in display order go to the theme's set.
        // Refused (flag back, toast): false.
        bool toggle(bool light, int index);
    };

    static QWidget *build();
    static QWidget *build(std::shared_ptr<State_c> state);
    // The name shown for a kind ("大雪", "多云夜晚", ...).
    static QString kindName(WeatherKind_e kind);
    static QList<WeatherKind_e> offered(bool light);
    // The kinds whose flag is on, in display order.
    static QList<WeatherKind_e> enabledKinds(bool light, const QList<bool> &flags);
    // The toast of a refused change.
    static QString refusedText(bool light);
};
