/*
 * Keeps the theme state the interface reads and switches between the light and night themes by
 * hand, by the clock or by system brightness. setUseModel stops the old way of following, applies
 * the right theme at once, then starts a timer or a signal connection. Each of these paths ends in
 * setIndex, which swaps the theme data and then refreshes palette, popups and system style. The
 * window getters subtract the stored padding fractions from the screen's window size.
 */
#include "kit/theme_store_base.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "core/utilzq.h"
#include "core/json_node.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/system_brightness.h"
#include "kit/theme.h"

#include <QGuiApplication>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// One hook for the whole process, shared by every store. Returning a reference lets
// setPopupStyleHook assign to it and setIndex test and call it.
std::function<void()> &popupStyleHook()
{
    static std::function<void()> hook;
    return hook;
}

JsonNode_c textOrNull(const std::optional<QString> &s) { return s ? JsonNode_c(*s) : JsonNode_c(); }
} // namespace

// ---- MyThemeBackgroundImg_c

QString MyThemeBackgroundImg_c::toJsonStr() const
{
    return JsonNode_c::object({{u"img"_s, textOrNull(img)}, {u"musicWarpImg"_s, textOrNull(musicWarpImg)}}).toJsonText();
}

MyThemeBackgroundImg_c MyThemeBackgroundImg_c::fromJsonStr(const QString &text)
{
    const auto node = JsonNode_c::parse(text);
    if (!node || !node->isObject())
        return {};
    // One field of the wrong type discards both, so a half-read result is not returned.
    try {
        MyThemeBackgroundImg_c out;
        out.img = node->optString(u"img"_s);
        out.musicWarpImg = node->optString(u"musicWarpImg"_s);
        return out;
    } catch (const JsonTypeError_c &) {
        return {};
    }
}

// ---- MyPadding_c

QString MyPadding_c::toJsonStr() const
{
    return JsonNode_c::object({{u"top"_s, top}, {u"bottom"_s, bottom}, {u"left"_s, left}, {u"right"_s, right}}).toJsonText();
}

// Missing sides read as 0; unreadable text, a non-object or a side of the wrong type gives a
// default padding as a whole. Ranges are not checked here but in sanitized().
MyPadding_c MyPadding_c::fromJsonStr(const QString &text)
{
    const auto node = JsonNode_c::parse(text);
    if (!node || !node->isObject())
        return {};
    try {
        MyPadding_c p;
        p.top = node->optDouble(u"top"_s).value_or(0.0);
        p.bottom = node->optDouble(u"bottom"_s).value_or(0.0);
        p.left = node->optDouble(u"left"_s).value_or(0.0);
        p.right = node->optDouble(u"right"_s).value_or(0.0);
        return p;
    } catch (const JsonTypeError_c &) {
        return {};
    }
}

// Sides are fractions of the window. Negative, NaN and infinite ones become 0 first, since a NaN
// sum would slip past the tests below. Then an opposing pair that would fill the window is dropped
// together: left 0.6 with right 0.5 makes both 0 and leaves top and bottom alone.
MyPadding_c MyPadding_c::sanitized() const
{
    auto side = [](double v) { return (std::isfinite(v) && v > 0) ? v : 0.0; };
    MyPadding_c p{side(top), side(bottom), side(left), side(right)};
    if (p.left + p.right >= 1)
        p.left = p.right = 0;
    if (p.top + p.bottom >= 1)
        p.top = p.bottom = 0;
    return p;
}

// ---- MyThemeStoreBase

MyThemeStoreBase::MyThemeStoreBase(bool isMainProcess, QObject *parent)
    : MyStore(parent), isMainProcess(isMainProcess), m_themeData(MyTheme_c::getBaseTheme())
{
}

MyThemeStoreBase::~MyThemeStoreBase()
{
    cancleFollowSystem();
    cancleFollowTime();
}

const MyTheme_c &MyThemeStoreBase::theme() const { return *m_themeData->ext; }

// Compares declaration positions: a setting of Medium (3) allows Low (2) but not High (4). Disable
// is handled first because, as a requested level, it would otherwise pass under any higher
// setting.
bool MyThemeStoreBase::isableAnimated(MyAnimatedLevel_e level) const
{
    if (animatedLevel == MyAnimatedLevel_e::Disable || level == MyAnimatedLevel_e::Disable)
        return false;
    return int(animatedLevel) >= int(level);
}

double MyThemeStoreBase::windowWidth() const
{
    // With left 0.1 and right 0.2, a window 1000 wide gives 700.
    return MyScreen_c::windowSize().width() * (1 - m_windowPadding.left - m_windowPadding.right);
}

double MyThemeStoreBase::windowHeight() const
{
    return MyScreen_c::windowSize().height() * (1 - m_windowPadding.top - m_windowPadding.bottom);
}

double MyThemeStoreBase::windowContentHeight() const
{
    const double h = windowHeight();
    return SnvGlobalUtil_c::isFullScreen() ? h : h - r(130);
}

std::optional<QString> MyThemeStoreBase::getBackgroundImg() const
{
    return isLight() ? lightBackground.img : nightBackground.img;
}

std::optional<QString> MyThemeStoreBase::getMusicWarpBackgroundImg() const
{
    return isLight() ? lightBackground.musicWarpImg : nightBackground.musicWarpImg;
}

std::optional<QColor> MyThemeStoreBase::imageForegroundColor() const
{
    if (isNight() && enableNightImageForegroundColor)
        return nightImageForegroundColor;
    return std::nullopt;
}

void MyThemeStoreBase::setEnableAnimatedLevel(MyAnimatedLevel_e level, bool doRebuild)
{
    animatedLevel = level;
    update();
    if (doRebuild)
        MyKit_c::appRebuild(false);
}

QCoro::Task<> MyThemeStoreBase::setWindowScan(double scale, bool doRebuild)
{
    // The finite test is needed for NaN, which would fail scale <= 0 and be stored.
    if (!std::isfinite(scale) || scale <= 0) {
        Loggerzq::to().warning(LogzqItem(u"MyThemeStoreBase.setWindowScan"_s, {{u"invalid scale, using 1.0"_s}}));
        scale = 1.0;
    }
    m_windowScale = scale;
    MyScreen_c::setWindowScale(scale);
    update();
    if (doRebuild)
        MyKit_c::appRebuild(true);
    co_return;
}

QCoro::Task<> MyThemeStoreBase::setWindowPadding(MyPadding_c padding, bool doRebuild)
{
    const MyPadding_c safe = padding.sanitized();
    if (!(safe == padding))
        Loggerzq::to().warning(LogzqItem(u"MyThemeStoreBase.setWindowPadding"_s, {{u"padding leaves no usable area: "_s + padding.toJsonStr()}}));
    m_windowPadding = safe;
    update();
    if (doRebuild)
        MyKit_c::appRebuild(true);
    co_return;
}

QCoro::Task<> MyThemeStoreBase::setEnableNightImageForegroundColor(bool flag, bool doForceUpdate)
{
    enableNightImageForegroundColor = flag;
    update();
    // imageForegroundColor() gives none outside the night theme, so a rebuild there would change
    // nothing.
    if (doForceUpdate && isNight())
        MyKit_c::appRebuild(false);
    co_return;
}

// The order matters: the palette is derived from the new m_themeData, and the popup hook runs
// after both are in place. The rebuild waits for updateSystemStyle(), so it may come after a
// detached caller has already returned.
QCoro::Task<> MyThemeStoreBase::setIndex(MyThemeIndex_e index, bool doForceUpdate)
{
    currentIndex.notify(index);
    m_themeData = MyTheme_c::ofIndex(index);
    // Native widgets (menus, text fields, dialogs) take the theme's colours too.
    if (qGuiApp)
        QGuiApplication::setPalette(m_themeData->palette());
    if (popupStyleHook())
        popupStyleHook()();
    co_await updateSystemStyle();
    if (doForceUpdate)
        MyKit_c::appRebuild(true);
}

QCoro::Task<> MyThemeStoreBase::useLight(bool doForceUpdate) { co_await setIndex(lightIndex, doForceUpdate); }

QCoro::Task<> MyThemeStoreBase::useNight(bool doForceUpdate) { co_await setIndex(nightIndex, doForceUpdate); }

void MyThemeStoreBase::setUseModel(MyThemeUseModel_e model, bool doRebuild)
{
    // Tests the old useModel, so it must run before the assignment below; otherwise the previous
    // timer or connection would stay active beside the new one.
    if (useModel == MyThemeUseModel_e::followTime)
        cancleFollowTime();
    else if (useModel == MyThemeUseModel_e::followSystem)
        cancleFollowSystem();
    useModel = model;
    switch (model) {
    case MyThemeUseModel_e::followTime:
        followPoint = followingTime(doRebuild);
        setFollowingTime();
        break;
    case MyThemeUseModel_e::followSystem:
        followingSystem(doRebuild);
        setFollowingSystem();
        break;
    case MyThemeUseModel_e::Night: snvDetach(useNight(doRebuild), "MyThemeStoreBase.setUseModel"); break;
    case MyThemeUseModel_e::Light: snvDetach(useLight(doRebuild), "MyThemeStoreBase.setUseModel"); break;
    }
    update();
}

QTime MyThemeStoreBase::now() const { return m_now ? m_now() : QTime::currentTime(); }

// Times are minutes since midnight. Light at 07:00 (420) and night at 19:00 (1140) make 12:00
// (720) day, point 1. If night starts earlier on the clock, day wraps past midnight: with light at
// 08:00 and night at 01:00, 00:30 is day, point 4, and 03:00 is night, point 3. Equal times always
// give night.
std::optional<int> MyThemeStoreBase::followingTime(bool doForceUpdate, std::optional<int> notDoPoint)
{
    const int L = lightStartTime.hour() * 60 + lightStartTime.minute();
    const int N = nightStartTime.hour() * 60 + nightStartTime.minute();
    const QTime t = now();
    const int c = t.hour() * 60 + t.minute();
    bool day;
    int point;
    if (N < L) {
        day = (c < N || c >= L);
        point = day ? 4 : 3;
    } else {
        day = (L <= c && c < N);
        point = day ? 1 : 2;
    }
    // None means nothing was applied. Skipping notDoPoint keeps the timer from overriding a theme
    // picked by hand while the point it last applied still holds.
    if ((day ? isUseLightIndex() : isUseNightIndex()) || notDoPoint == point)
        return std::nullopt;
    if (day)
        snvDetach(useLight(doForceUpdate), "MyThemeStoreBase.followingTime");
    else
        snvDetach(useNight(doForceUpdate), "MyThemeStoreBase.followingTime");
    return point;
}

void MyThemeStoreBase::setFollowingTime()
{
    // Drops a running timer first, so repeated calls don't leave two ticking.
    if (m_followTimer) {
        m_followTimer->stop();
        m_followTimer->deleteLater();
    }
    m_followTimer = new QTimer(this);
    m_followTimer->setInterval(60 * 1000);
    connect(m_followTimer, &QTimer::timeout, this, [this] {
        // A none result keeps the old followPoint, so it still names the last point applied.
        if (auto p = followingTime(true, followPoint))
            followPoint = p;
    });
    m_followTimer->start();
}

void MyThemeStoreBase::cancleFollowTime()
{
    if (m_followTimer) {
        m_followTimer->stop();
        m_followTimer->deleteLater();
        m_followTimer = nullptr;
    }
    // Forgotten here so that an old point can't suppress a switch when following starts again.
    followPoint.reset();
}

void MyThemeStoreBase::setBrightnessSource(std::shared_ptr<MySystemBrightness_c> source)
{
    const bool was = m_followingSystem;
    // Disconnects from the old source before it is replaced, then reconnects if following was on.
    // The theme itself is not re-evaluated until the new source signals.
    cancleFollowSystem();
    m_brightness = std::move(source);
    if (was)
        setFollowingSystem();
}

void MyThemeStoreBase::followingSystem(bool doForceUpdate)
{
    if (!m_brightness)
        m_brightness = MySystemBrightness_c::createDefault();
    if (m_brightness->isDark())
        snvDetach(useNight(doForceUpdate), "MyThemeStoreBase.followingSystem");
    else
        snvDetach(useLight(doForceUpdate), "MyThemeStoreBase.followingSystem");
}

void MyThemeStoreBase::setFollowingSystem()
{
    // Keeps a second call from connecting twice, which would run followingSystem twice per change.
    cancleFollowSystem();
    if (!m_brightness)
        m_brightness = MySystemBrightness_c::createDefault();
    m_brightnessConn = connect(m_brightness.get(), &MySystemBrightness_c::brightnessChanged, this, [this] { followingSystem(true); });
    m_followingSystem = true;
}

void MyThemeStoreBase::cancleFollowSystem()
{
    if (m_brightnessConn)
        disconnect(m_brightnessConn);
    m_brightnessConn = {};
    m_followingSystem = false;
}

// Replaces any earlier hook; an empty function turns it off, as setIndex tests before calling.
void MyThemeStoreBase::setPopupStyleHook(std::function<void()> hook) { popupStyleHook() = std::move(hook); }
