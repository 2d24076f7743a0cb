#pragma once
// The kit's part of the appearance state: which theme is shown and how it is chosen (fixed,
// following the system, following the time of day), the animation level, the usable part of the
// window and its scale, the background images and the night dimming of images.
// The application's theme store extends it, keeps each change in a settings row and binds the one
// instance (MyKit_c::setThemeStore). Setters notify the store's watchers (MyStore::update). Readers take the theme at paint time: theme() / themeData().

#include "core/my_store.h"
#include "core/stream.h"
#include "kit/theme_enums.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTime>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class MyTheme_c;
struct MyThemeData_c;
class MySystemBrightness_c;

// Page and play-page background images, as the text forms of image sources.
struct MyThemeBackgroundImg_c
{
    std::optional<QString> img;
    std::optional<QString> musicWarpImg;

    bool isEmpty() const { return !img && !musicWarpImg; }
    // {"img": text or null, "musicWarpImg": text or null}
    QString toJsonStr() const;
    // Empty for a text that is not a JSON object or a key holding something other than text/null.
    static MyThemeBackgroundImg_c fromJsonStr(const QString &text);
    bool operator==(const MyThemeBackgroundImg_c &) const = default;
};

// Fractions of the window cut off on each side.
struct MyPadding_c
{
    double top = 0, bottom = 0, left = 0, right = 0;

    QString toJsonStr() const; // {"top":..,"bottom":..,"left":..,"right":..} as reals
    // All zeros for a text that is not JSON or a present value that is not a real number
    // (an integer such as 0 does not count as a real).
    static MyPadding_c fromJsonStr(const QString &text);
    // Negative or non-finite sides become 0; a pair that leaves no usable length (sum >= 1)
    // becomes 0, 0.
    MyPadding_c sanitized() const;
    bool operator==(const MyPadding_c &) const = default;
};

class MyThemeStoreBase : public MyStore
{
    Q_OBJECT
public:
    explicit MyThemeStoreBase(bool isMainProcess, QObject *parent = nullptr);
    ~MyThemeStoreBase() override;

    const bool isMainProcess;

    // --- state
    Streamzq_c<MyThemeIndex_e> currentIndex{MyThemeIndex_e::None};
    QTime lightStartTime{7, 0};
    QTime nightStartTime{18, 0};
    std::optional<int> followPoint;
    MyThemeUseModel_e useModel = MyThemeUseModel_e::Night;
    MyThemeIndex_e lightIndex = MyThemeIndex_e::tavrelLight;
    MyThemeIndex_e nightIndex = MyThemeIndex_e::tavrelNight;
    MyAnimatedLevel_e animatedLevel = MyAnimatedLevel_e::Max;
    MyThemeBackgroundImg_c lightBackground;
    MyThemeBackgroundImg_c nightBackground;
    bool enableNightImageForegroundColor = false;
    QColor nightImageForegroundColor = QColor::fromRgba(0x80000000);

    double windowScale() const { return m_windowScale; }
    const MyPadding_c &windowPadding() const { return m_windowPadding; }
    bool hasFollowTimer() const { return m_followTimer != nullptr; }
    bool isFollowingSystem() const { return m_followingSystem; }

    // The current theme data (starts as the base theme) and its extension.
    const MyThemeData_c &themeData() const { return *m_themeData; }
    std::shared_ptr<const MyThemeData_c> themeDataPtr() const { return m_themeData; }
    const MyTheme_c &theme() const;

    // --- queries
    bool isableAnimated(MyAnimatedLevel_e level) const;
    bool isLight() const { return currentIndex.value() == MyThemeIndex_e::tavrelLight; }
    bool isNight() const { return currentIndex.value() == MyThemeIndex_e::tavrelNight; }
    bool isUseLightIndex() const { return currentIndex.value() == lightIndex; }
    bool isUseNightIndex() const { return currentIndex.value() == nightIndex; }
    double windowWidth() const;
    double windowHeight() const;
    // The height under the window's 130-unit title bar (the whole usable height in full screen):
    // what pages, lists and sheets lay out in.
    double windowContentHeight() const;
    double windowMinLine() const { return std::min(windowWidth(), windowHeight()); }
    double windowMaxLine() const { return std::max(windowWidth(), windowHeight()); }
    std::optional<QString> getBackgroundImg() const;
    std::optional<QString> getMusicWarpBackgroundImg() const;
    bool useSimpleStyle() const { return getBackgroundImg().has_value(); }
    bool useNormalStyle() const { return !useSimpleStyle(); }
    std::optional<QColor> imageForegroundColor() const;

    // --- setters (notify listeners; the application's store also writes the rows)
    virtual void setEnableAnimatedLevel(MyAnimatedLevel_e level, bool doRebuild = true);
    virtual QCoro::Task<> setWindowScan(double scale, bool doRebuild = true);
    virtual QCoro::Task<> setWindowPadding(MyPadding_c padding, bool doRebuild = true);
    virtual QCoro::Task<> setEnableNightImageForegroundColor(bool flag, bool doForceUpdate = true);

    // --- switching
    virtual QCoro::Task<> setIndex(MyThemeIndex_e index, bool doForceUpdate = true);
    QCoro::Task<> useLight(bool doForceUpdate = true);
    QCoro::Task<> useNight(bool doForceUpdate = true);
    virtual void setUseModel(MyThemeUseModel_e model, bool doRebuild = true);
    // Chooses light or night by the time of day; answers the segment's point when it switched.
    std::optional<int> followingTime(bool doForceUpdate = true, std::optional<int> notDoPoint = std::nullopt);
    void setFollowingTime();
    void cancleFollowTime();
    void followingSystem(bool doForceUpdate = true);
    void setFollowingSystem();
    void cancleFollowSystem();

    // Edge-to-edge / system bar styling of the application (nothing in the base).
    virtual QCoro::Task<> updateSystemStyle() { co_return; }

    // Tests: the local time of day used by followingTime, and the system brightness source.
    void setClock(std::function<QTime()> now) { m_now = std::move(now); }
    void setBrightnessSource(std::shared_ptr<MySystemBrightness_c> source);
    // Toasts and loading overlays restyle themselves through this hook after a theme switch.
    static void setPopupStyleHook(std::function<void()> hook);

private:
    QTime now() const;
    std::shared_ptr<const MyThemeData_c> m_themeData;
    double m_windowScale = 1.0;
    MyPadding_c m_windowPadding;
    QTimer *m_followTimer = nullptr;
    bool m_followingSystem = false;
    std::function<QTime()> m_now;
    std::shared_ptr<MySystemBrightness_c> m_brightness;
    QMetaObject::Connection m_brightnessConn;
};
