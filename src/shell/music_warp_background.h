#pragma once
// What decides the now-playing screen's background: the chosen kind and the kind in effect (Auto
// draws once per run), the weather kinds of the light and night themes, and the five cover
// colours (the palette of the current song's image, made in a worker) with their change stamp.

#include "core/stream.h"
#include "kit/weather_kind.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

enum class MusicWarpBackgroundType_e { None, Auto, MaskStaticColorful, MaskDynamicColorful, WeatherAuto };

// The palette of an image: dominant, light vibrant, dark vibrant, light muted, dark muted.
struct SnvIconPalette_c
{
    std::optional<QColor> dominant;
    std::optional<QColor> lightVibrant;
    std::optional<QColor> darkVibrant;
    std::optional<QColor> lightMuted;
    std::optional<QColor> darkMuted;

    // Swatches of an image (any size; larger ones are sampled).
    static SnvIconPalette_c generate(const QImage &image);
};

class MusicWarpBackgroundType_c
{
public:
    static std::optional<MusicWarpBackgroundType_e> toEnum(int code);
    static int toCode(MusicWarpBackgroundType_e type);
    static QString toName(MusicWarpBackgroundType_e type);
    static QString toDepict(MusicWarpBackgroundType_e type);

    // The kind in effect for a stored kind; Auto resolves by `autoDraw` (0..3).
    static MusicWarpBackgroundType_e resolve(MusicWarpBackgroundType_e stored, int autoDraw, bool weatherPlugin,
                                             bool mediumAnimations);
    // The kind in effect now (stored row of the theme store, this run's draw, the plugin flag and
    // the animation level).
    static MusicWarpBackgroundType_e useMusicWarpBackgroundType();
    // Whether the play pages draw their mask style over the background.
    static bool useMaskStyle();
    static int autoDraw();

    static QList<WeatherKind_e> &lightWeather();
    static QList<WeatherKind_e> &nightWeather();
    static bool isPluginInit;
    // The two lists were loaded from their rows (once per start of the weather plugin).
    static bool isUseWeatherTypeInit;
    // The weather background plugin is enabled (its start set the flag, or the plugin registry
    // says so).
    static bool weatherPluginEnabled();
    static WeatherKind_e getLightWeather();
    static WeatherKind_e getNightWeather();
    // Keeps the kinds offered for the theme (in order, repeats kept); false when none remain.
    static bool setUseWeatherType(const QList<WeatherKind_e> &kinds, bool isLight);
    // Loads the enabled kinds from rows 1210028 (light) and 1210029 (night), once while the weather
    // plugin runs; a row that does not parse is logged and its list stays.
    static QCoro::Task<> initUseWeatherType();
    // The weather plugin's start and removal: the flags, the lists (loaded, or back to the
    // defaults) and, while the weather background is chosen, a new weather from them.
    static QCoro::Task<> startWeatherPlugin();
    static QCoro::Task<> removeWeatherPlugin();

    // The weather drawn now; "weatherType" watchers follow weatherChanged.
    static WeatherKind_e useWeatherType();
    static WeatherKind_e setWeatherType();
    static Streamzq_c<int> &weatherChanged();

    // The cover colours and their stamp ("IconColor").
    static const SnvIconPalette_c &iconColors();
    static qint64 iconColorTime();
    static void setIconColor(const SnvIconPalette_c &palette);
    static Streamzq_c<qint64> &iconColorChanged();
    // Palette of the current song's image (its 96 px variant when there is one); the colours stay
    // when there is no image or it does not decode.
    static QCoro::Task<> getIconColor();
    // ThemeStore::flushMusicWarpBackground's work.
    static QCoro::Task<> flush(bool isMust);

    static void resetForTest();
};
