/*
 * Decides what the now-playing screen draws behind itself and keeps the answer in one process-wide
 * state. A stored code becomes a kind through toEnum, and resolve turns it into the kind in
 * effect, using one random draw that is kept for the run. Weather kinds are drawn from a light or
 * a night list, which a weather plugin can replace with lists read from the database. Cover
 * colours come from getIconColor, which loads the song's image, builds a palette in a worker and
 * hands it to setIconColor. Watchers learn of a new weather or palette through the two tick
 * streams, and flush refreshes whichever of the two the current kind needs.
 */
#include "shell/music_warp_background.h"
#include "shell/shell_page_asks.h"

#include "core/logger.h"
#include "core/parsezq.h"
#include "data/db_managers.h"
#include "core/utilzq.h"
#include "data/snv_database.h"
#include "core/detached_task.h"
#include "playback/audio_store.h"
#include "playback/src_store.h"
#include "shell/my_image.h"
#include "shell/theme_store.h"

#include <QDateTime>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The state shared by the static methods below. The two optionals stay empty until first asked
// for, so a random draw happens on demand and then holds. The ticks carry only a counter or a
// stamp; watchers read the real value from the other fields.
struct BgState
{
    QList<WeatherKind_e> light = WeatherKind_c::lightDefault();
    QList<WeatherKind_e> night = WeatherKind_c::nightDefault();
    std::optional<WeatherKind_e> weather;
    std::optional<int> autoDraw;
    SnvIconPalette_c colors;
    qint64 colorTime = 0;
    Streamzq_c<int> weatherTick{0};
    Streamzq_c<qint64> colorTick{0};
};

// Built on first use, so no other static object can reach it before its lists of defaults exist.
BgState &bgState()
{
    static BgState s;
    return s;
}

struct BgHsl
{
    double h, s, l;
};

// Saturation is held at zero or above so that the range checks and distances in bgPick work on 0
// to 1.
BgHsl bgHslOf(const QColor &c)
{
    const QColor h = c.toHsl();
    return {h.hslHueF(), std::max(0.0, double(h.hslSaturationF())), double(h.lightnessF())};
}

// One target of the palette: the lightness and saturation it wants and their limits.
struct BgTarget
{
    double minL, targetL, maxL, minS, targetS, maxS;
};

std::optional<QColor> bgPick(const QList<std::pair<QColor, int>> &buckets, const BgTarget &t, int maxCount,
                             QList<QRgb> &used)
{
    double best = -1;
    std::optional<QColor> out;
    for (const auto &[c, n] : buckets) {
        if (used.contains(c.rgb()))
            continue;
        const BgHsl hsl = bgHslOf(c);
        if (hsl.l < t.minL || hsl.l > t.maxL || hsl.s < t.minS || hsl.s > t.maxS)
            continue;
        const double score = (1 - std::abs(hsl.s - t.targetS)) * 0.24 + (1 - std::abs(hsl.l - t.targetL)) * 0.52 +
                             (double(n) / std::max(1, maxCount)) * 0.24;
        // Only a strictly better score replaces the choice, so on a tie the earlier bucket wins,
        // which is the more common one after the sort in generate.
        if (score > best) {
            best = score;
            out = c;
        }
    }
    if (out)
        used.append(out->rgb());
    return out;
}

} // namespace

bool MusicWarpBackgroundType_c::isPluginInit = false;
bool MusicWarpBackgroundType_c::isUseWeatherTypeInit = false;

// Groups the pixels into coarse colour buckets, takes the largest as dominant and lets bgPick
// choose the other four. A null image, or one with no pixel opaque enough, gives a palette with
// every field empty.
SnvIconPalette_c SnvIconPalette_c::generate(const QImage &image)
{
    SnvIconPalette_c p;
    if (image.isNull())
        return p;
    // The loop below reads raw QRgb values from the scan lines, which needs this exact 32-bit
    // layout without premultiplied alpha.
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    // The limit is on the pixel count, not on a side: 200 by 50 is 10000 pixels and stays as it
    // is, while 448 by 224 shrinks to 112 by 56.
    if (img.width() * img.height() > 112 * 112)
        img = img.scaled(112, 112, Qt::KeepAspectRatio, Qt::FastTransformation);
    // 5 bits a channel: the colour of a bucket is the mean of its pixels.
    QHash<int, std::array<qint64, 4>> sums;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = line[x];
            // Mostly transparent pixels are left out, as their colour is hardly seen.
            if (qAlpha(px) < 125)
                continue;
            // Dropping the low three bits puts channel values 200 to 207 together, as each gives
            // 25. The three 5-bit parts sit side by side in a 15-bit key, so there are at most
            // 32768 buckets.
            const int key = ((qRed(px) >> 3) << 10) | ((qGreen(px) >> 3) << 5) | (qBlue(px) >> 3);
            auto &s = sums[key];
            s[0] += qRed(px);
            s[1] += qGreen(px);
            s[2] += qBlue(px);
            s[3] += 1;
        }
    }
    if (sums.isEmpty())
        return p;
    QList<std::pair<QColor, int>> buckets;
    int maxCount = 0;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const auto &s = it.value();
        buckets.append({QColor(int(s[0] / s[3]), int(s[1] / s[3]), int(s[2] / s[3])), int(s[3])});
        maxCount = std::max(maxCount, int(s[3]));
    }
    // The hash has no dependable order, so equal counts are settled by the colour value; the same
    // image then gives the same palette in each run.
    std::sort(buckets.begin(), buckets.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first.rgb() < b.first.rgb();
    });
    p.dominant = buckets.front().first;
    // The dominant colour is not entered here, so one of the four swatches may repeat it.
    QList<QRgb> used;
    // The vibrant targets accept saturation from 0.35 and the muted ones up to 0.4. A light bucket
    // at 0.38 fits both, and goes to the vibrant swatch if it wins there, since that one is picked
    // first.
    p.lightVibrant = bgPick(buckets, {0.55, 0.74, 1.0, 0.35, 1.0, 1.0}, maxCount, used);
    p.darkVibrant = bgPick(buckets, {0.0, 0.26, 0.45, 0.35, 1.0, 1.0}, maxCount, used);
    p.lightMuted = bgPick(buckets, {0.55, 0.74, 1.0, 0.0, 0.3, 0.4}, maxCount, used);
    p.darkMuted = bgPick(buckets, {0.0, 0.26, 0.45, 0.0, 0.3, 0.4}, maxCount, used);
    return p;
}

// The stored codes do not follow the order of the enum, so they must go through this switch and
// its inverse toCode rather than a cast. An unknown code gives nothing, and the caller picks the
// fallback.
std::optional<MusicWarpBackgroundType_e> MusicWarpBackgroundType_c::toEnum(int code)
{
    switch (code) {
    case 1:
        return MusicWarpBackgroundType_e::None;
    case 2:
        return MusicWarpBackgroundType_e::MaskStaticColorful;
    case 3:
        return MusicWarpBackgroundType_e::WeatherAuto;
    case 4:
        return MusicWarpBackgroundType_e::MaskDynamicColorful;
    case 5:
        return MusicWarpBackgroundType_e::Auto;
    default:
        return std::nullopt;
    }
}

int MusicWarpBackgroundType_c::toCode(MusicWarpBackgroundType_e type)
{
    switch (type) {
    case MusicWarpBackgroundType_e::None:
        return 1;
    case MusicWarpBackgroundType_e::MaskStaticColorful:
        return 2;
    case MusicWarpBackgroundType_e::WeatherAuto:
        return 3;
    case MusicWarpBackgroundType_e::MaskDynamicColorful:
        return 4;
    case MusicWarpBackgroundType_e::Auto:
        return 5;
    }
    return 5;
}

QString MusicWarpBackgroundType_c::toName(MusicWarpBackgroundType_e type)
{
    switch (type) {
    case MusicWarpBackgroundType_e::None:
        return u"纯色"_s;
    case MusicWarpBackgroundType_e::Auto:
        return u"随机"_s;
    case MusicWarpBackgroundType_e::MaskStaticColorful:
        return u"渐变色"_s;
    case MusicWarpBackgroundType_e::MaskDynamicColorful:
        return u"动态渐变色"_s;
    case MusicWarpBackgroundType_e::WeatherAuto:
        return u"天气"_s;
    }
    return {};
}

QString MusicWarpBackgroundType_c::toDepict(MusicWarpBackgroundType_e type)
{
    switch (type) {
    case MusicWarpBackgroundType_e::None:
        return u"• 性能负担小"_s;
    case MusicWarpBackgroundType_e::Auto:
        return u"• 根据当前主题和设置随机调整播放页面样式"_s;
    case MusicWarpBackgroundType_e::MaskStaticColorful:
        return u"• 渐变色；性能负担较小"_s;
    case MusicWarpBackgroundType_e::MaskDynamicColorful:
        return u"• 性能负担较大"_s;
    case MusicWarpBackgroundType_e::WeatherAuto:
        return u"• 跟随白昼、夜间主题随机使用多种动态明、暗天气\n• 安装插件『天气背景』可扩展选择更多天气类型\n• 性能负担较大"_s;
    }
    return {};
}

// Any stored kind except Auto is returned untouched. For Auto, draw 0 means the plain background
// and draw 1 the weather, but only with the plugin. The rest is a gradient, moving or still by the
// animation level. Over the draws 0 to 3 the gradient therefore gets two of four with the plugin
// and three of four without it.
MusicWarpBackgroundType_e MusicWarpBackgroundType_c::resolve(MusicWarpBackgroundType_e stored, int draw,
                                                             bool weatherPlugin, bool mediumAnimations)
{
    if (stored != MusicWarpBackgroundType_e::Auto)
        return stored;
    if (draw == 0)
        return MusicWarpBackgroundType_e::None;
    if (draw == 1 && weatherPlugin)
        return MusicWarpBackgroundType_e::WeatherAuto;
    return mediumAnimations ? MusicWarpBackgroundType_e::MaskDynamicColorful : MusicWarpBackgroundType_e::MaskStaticColorful;
}

int MusicWarpBackgroundType_c::autoDraw()
{
    auto &s = bgState();
    // Drawn once and kept, so that repeated calls during a run agree on what Auto means. The bound
    // is exclusive, giving 0 to 3.
    if (!s.autoDraw)
        s.autoDraw = int(Utilzq_c::random().bounded(4));
    return *s.autoDraw;
}

// Without a theme store, or with a code toEnum does not know, the stored kind counts as Auto. The
// plugin flag and animation level are read on each call, so the result can change during a run
// although the draw does not.
MusicWarpBackgroundType_e MusicWarpBackgroundType_c::useMusicWarpBackgroundType()
{
    MusicWarpBackgroundType_e stored = MusicWarpBackgroundType_e::Auto;
    bool medium = true;
    if (ThemeStore *t = MyStore::tryFind<ThemeStore>()) {
        stored = toEnum(t->musicWarpBackgroundType).value_or(MusicWarpBackgroundType_e::Auto);
        medium = t->isableAnimated(MyAnimatedLevel_e::Medium);
    }
    return resolve(stored, autoDraw(), weatherPluginEnabled(), medium);
}

bool MusicWarpBackgroundType_c::weatherPluginEnabled()
{
    return isPluginInit || ShellPageAsks::pluginEnabled(u"enableMusicBgWeather"_s);
}

bool MusicWarpBackgroundType_c::useMaskStyle()
{
    // A background image of the user's theme settings calls for the mask style whatever the kind
    // is, even the plain one.
    if (ThemeStore *t = MyStore::tryFind<ThemeStore>(); t && t->getMusicWarpBackgroundImg())
        return true;
    return useMusicWarpBackgroundType() != MusicWarpBackgroundType_e::None;
}

QList<WeatherKind_e> &MusicWarpBackgroundType_c::lightWeather() { return bgState().light; }
QList<WeatherKind_e> &MusicWarpBackgroundType_c::nightWeather() { return bgState().night; }

// The list can be changed through the reference lightWeather returns, so an empty one is handled
// here with a fixed kind; bounded would have no valid index to give.
WeatherKind_e MusicWarpBackgroundType_c::getLightWeather()
{
    const auto &l = bgState().light;
    return l.isEmpty() ? WeatherKind_e::middleSnow : l.at(int(Utilzq_c::random().bounded(int(l.size()))));
}

WeatherKind_e MusicWarpBackgroundType_c::getNightWeather()
{
    const auto &l = bgState().night;
    return l.isEmpty() ? WeatherKind_e::lightRainy : l.at(int(Utilzq_c::random().bounded(int(l.size()))));
}

// Filters first and changes the list only when something is left, so a refused call leaves both
// list and row as they were. The new list applies at once, while the row is written by a detached
// task the caller does not wait for.
bool MusicWarpBackgroundType_c::setUseWeatherType(const QList<WeatherKind_e> &kinds, bool isLight)
{
    if (kinds.isEmpty())
        return false;
    const QList<WeatherKind_e> offered = isLight ? WeatherKind_c::lightOffered() : WeatherKind_c::nightOffered();
    QList<WeatherKind_e> kept;
    for (WeatherKind_e k : kinds)
        if (offered.contains(k))
            kept.append(k);
    if (kept.isEmpty())
        return false;
    (isLight ? bgState().light : bgState().night) = kept;
    if (SnvDataBase::singletion)
        snvDetach([](QString text, qint64 row) -> QCoro::Task<> {
            auto write = SnvDataBase::setSingle(text, row);
            co_await std::move(write);
        }(
                      WeatherKind_c::toJsonStr(kept), isLight ? 1210028 : 1210029),
                  "MusicWarpBackgroundType_c.setUseWeatherType");
    return true;
}

QCoro::Task<> MusicWarpBackgroundType_c::initUseWeatherType()
{
    if (!isPluginInit || isUseWeatherTypeInit)
        co_return;
    // Raised before the first suspension, so a second call made while the rows are being read
    // returns at once instead of loading again.
    isUseWeatherTypeInit = true;
    if (!SnvDataBase::singletion)
        co_return;
    const QList<qint64> keys{1210028, 1210029};
    auto read = SnvDataBase::singletion->gets(keys);
    const QList<std::optional<SingletionEntityDB>> rows = co_await std::move(read);
    for (int i = 0; i < keys.size() && i < rows.size(); ++i) {
        if (!rows[i] || !rows[i]->info.data)
            continue;
        // A text that does not parse is logged by the parser and skipped.
        const std::optional<QList<qint64>> codes = Parsezq_c::tryParseStringToListInt(*rows[i]->info.data);
        if (!codes)
            continue;
        // Loading goes through the same setter as a user's choice: kinds not offered for the theme
        // are dropped, an empty result leaves the current list, and the kept kinds are written
        // back to their row.
        setUseWeatherType(WeatherKind_c::fromCodes(*codes), keys[i] == 1210028);
    }
}

namespace {

// Looks at the stored choice, not at the kind in effect, so an Auto that resolved to weather does
// not count.
bool bgWeatherChosen()
{
    const ThemeStore *t = MyStore::tryFind<ThemeStore>();
    return t && MusicWarpBackgroundType_c::toEnum(t->musicWarpBackgroundType) == MusicWarpBackgroundType_e::WeatherAuto;
}

} // namespace

QCoro::Task<> MusicWarpBackgroundType_c::startWeatherPlugin()
{
    isPluginInit = true;
    // Cleared so that the lists are read afresh after each start of the plugin.
    isUseWeatherTypeInit = false;
    if (!bgWeatherChosen())
        co_return;
    auto init = initUseWeatherType();
    co_await std::move(init);
    setWeatherType();
}

QCoro::Task<> MusicWarpBackgroundType_c::removeWeatherPlugin()
{
    isPluginInit = false;
    bgState().light = WeatherKind_c::lightDefault();
    bgState().night = WeatherKind_c::nightDefault();
    if (!bgWeatherChosen())
        co_return;
    // With isPluginInit down this returns without reading, so the draw below uses the defaults set
    // above.
    auto init = initUseWeatherType();
    co_await std::move(init);
    setWeatherType();
}

// Draws again on each call; without a theme store it uses the night list. The counter goes up even
// when the same kind comes out twice, and the new weather is stored before watchers are told.
WeatherKind_e MusicWarpBackgroundType_c::setWeatherType()
{
    const ThemeStore *t = MyStore::tryFind<ThemeStore>();
    const bool light = t ? t->isLight() : false;
    bgState().weather = light ? getLightWeather() : getNightWeather();
    bgState().weatherTick.notify(bgState().weatherTick.value() + 1);
    return *bgState().weather;
}

// Gives the weather already drawn, or makes the first draw without a tick, so that merely reading
// does not wake the watchers.
WeatherKind_e MusicWarpBackgroundType_c::useWeatherType()
{
    auto &s = bgState();
    if (!s.weather) {
        const ThemeStore *t = MyStore::tryFind<ThemeStore>();
        s.weather = (t && t->isLight()) ? getLightWeather() : getNightWeather();
    }
    return *s.weather;
}

Streamzq_c<int> &MusicWarpBackgroundType_c::weatherChanged() { return bgState().weatherTick; }
const SnvIconPalette_c &MusicWarpBackgroundType_c::iconColors() { return bgState().colors; }
qint64 MusicWarpBackgroundType_c::iconColorTime() { return bgState().colorTime; }
Streamzq_c<qint64> &MusicWarpBackgroundType_c::iconColorChanged() { return bgState().colorTick; }

void MusicWarpBackgroundType_c::setIconColor(const SnvIconPalette_c &palette)
{
    auto &s = bgState();
    s.colors = palette;
    // Milliseconds scaled to microseconds. Palette and stamp are both set before the notify, so a
    // watcher that reads them back gets the new pair.
    s.colorTime = QDateTime::currentMSecsSinceEpoch() * 1000;
    s.colorTick.notify(s.colorTime);
}

QCoro::Task<> MusicWarpBackgroundType_c::getIconColor()
{
    AudioStore *audio = AudioStore::to();
    if (!audio)
        co_return;
    // The small variant is used only when it has an address; otherwise the full image source takes
    // its place.
    std::optional<MySrcImage_c> src = audio->img96 && !audio->img96->src.isEmpty() ? audio->img96 : audio->iconSrc;
    if (!src || src->src.isEmpty())
        co_return;
    // Any kind of picture source: files, the picture cache and web addresses (through the image
    // view's disk cache).
    auto providing = MyImage::getImageProviderByLastTypeAsync(src->type(), src->src);
    const std::optional<MyImageProvider_c> provider = co_await std::move(providing);
    if (!provider)
        co_return;
    auto loading = MyImage::loadBytes(*provider);
    const std::optional<QByteArray> bytes = co_await std::move(loading);
    if (!bytes || bytes->isEmpty())
        co_return;
    // Decoding and counting run in a worker on their own copy of the byte array. The shared state
    // is touched only after the await, outside the worker.
    QFuture<std::optional<SnvIconPalette_c>> future = QtConcurrent::run([data = *bytes]() -> std::optional<SnvIconPalette_c> {
        const QImage img = QImage::fromData(data);
        if (img.isNull())
            return std::nullopt;
        return SnvIconPalette_c::generate(img);
    });
    const std::optional<SnvIconPalette_c> palette = co_await future;
    // A failed decode keeps the old colours. An image that decodes but is fully transparent still
    // yields a palette, an empty one, and that replaces them.
    if (palette)
        setIconColor(*palette);
}

QCoro::Task<> MusicWarpBackgroundType_c::flush(bool isMust)
{
    const MusicWarpBackgroundType_e type = useMusicWarpBackgroundType();
    const bool mask = type == MusicWarpBackgroundType_e::MaskStaticColorful ||
                      type == MusicWarpBackgroundType_e::MaskDynamicColorful;
    // An unforced flush has work only for the gradient kinds, whose colours follow the song; a new
    // weather is drawn only when isMust is set.
    if (!isMust && !mask)
        co_return;
    if (mask)
        co_await getIconColor();
    else if (type == MusicWarpBackgroundType_e::WeatherAuto)
        setWeatherType();
}

// Puts lists, draws, colours and flags back to their starting values; the tick streams keep their
// last value and their watchers.
void MusicWarpBackgroundType_c::resetForTest()
{
    bgState().light = WeatherKind_c::lightDefault();
    bgState().night = WeatherKind_c::nightDefault();
    bgState().weather.reset();
    bgState().autoDraw.reset();
    bgState().colors = {};
    bgState().colorTime = 0;
    isPluginInit = false;
    isUseWeatherTypeInit = false;
}
