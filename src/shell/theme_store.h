#pragma once
// The appearance settings of the application over the kit's theme base: each setting in its row,
// the lyric overlay kind and styles, the now-playing background kind, and the geometry that page
// frames ask for (content height, bottom bar, left bar).

#include "core/setting_key.h"
#include "data/snv_parse.h"
#include "kit/theme_store_base.h"
#include "overlay/lyric_barrage_style.h"
#include "overlay/lyric_desktop_style.h"
#include "overlay/lyric_overlay_type.h"
#include "overlay/lyric_scroll_style.h"
#include "overlay/lyric_statu_bar_style.h"
#include "shell/music_warp_mask_style.h"

class Loggerzq;

class ThemeStore : public MyThemeStoreBase
{
    Q_OBJECT
public:
    // The overlay kind's code (Barrage 1) and the now-playing background kind (Auto 5). The kit's
    // rows (theme, model, level, scale, padding, backgrounds) are MyThemeStoreRows_c's.
    static constexpr SnvSettingKey_c<int> lyricOverlayTypeKey{1210010, 1};
    static constexpr SnvSettingKey_c<int> musicWarpBackgroundTypeKey{12000031, 5};

    static ThemeStore *buildInstance(bool isMainApp);
    static ThemeStore &to();
    static Loggerzq &mylog();

    MyLyricDesktopStyle_c lyricDesktopStyle;
    MyLyricStatuBarStyle_c lyricStatuBarStyle;
    MyLyricBarrageStyle_c lyricBarrageStyle;
    MyLyricScrollStyle_c lyricScrollStyle;
    MyLyricOverlayType_e lyricOverlayType = MyLyricOverlayType_e::Barrage;
    bool lyricOverlayShown = false;
    bool lyricOverlayLoading = false;
    // MusicWarpBackgroundType_e code 1..5.
    int musicWarpBackgroundType = musicWarpBackgroundTypeKey.def;

    QCoro::Task<> initDo() override;

    // The update id of the overlay flags (watchers of the drawer's lyric switch).
    static QString showLyricOverlayId() { return QStringLiteral("ShowLyricOverlay"); }

    QCoro::Task<> setIndex(MyThemeIndex_e index, bool doForceUpdate = true) override;
    void setUseModel(MyThemeUseModel_e model, bool doRebuild = true) override;
    void setEnableAnimatedLevel(MyAnimatedLevel_e level, bool doRebuild = true) override;
    QCoro::Task<> setWindowScan(double scale, bool doRebuild = true) override;
    QCoro::Task<> setWindowPadding(MyPadding_c padding, bool doRebuild = true) override;
    QCoro::Task<> setEnableNightImageForegroundColor(bool flag, bool doForceUpdate = true) override;
    QCoro::Task<> setFollowingTimeToLightTime(QTime t);
    QCoro::Task<> setFollowingTimeToNightTime(QTime t);
    void saveLightBackgroundImg();
    void saveNightBackgroundImg();
    void setLyricOverlayType(MyLyricOverlayType_e type, bool isMainApp = true);
    // A lyric style: notifies the views and, in the main process, sends it to the overlay (1110,
    // 1120, 1130) and writes its row.
    void setLyricBarrageStyle(const MyLyricBarrageStyle_c &style, bool doUpdate = true, bool isMainApp = true);
    void setLyricStatuBarStyle(const MyLyricStatuBarStyle_c &style, bool doUpdate = true, bool isMainApp = true);
    void setLyricDesktopStyle(const MyLyricDesktopStyle_c &style, bool doUpdate = true, bool isMainApp = true);
    // The init map of the overlay link (command 5).
    JsonNode_c getBarrageInitData(bool enableLyricWord) const;
    void setShowLyricOverlay(bool flag);
    void setShowLyricOverlayLoading(bool flag);
    // Brings the now-playing background's inputs up to date (not awaited by the callers).
    void flushMusicWarpBackground(bool isMust = true);
    // The now-playing background kind (row 12000031); for the weather kind also its enabled kinds
    // and a new weather; then the background is redrawn.
    QCoro::Task<> setMusicWarpBackgroundType(int code);
    void saveLyricScrollStyle();

    // The mask colours of the theme in use; `tryCrudeMaskStyle` only while the now-playing
    // screen draws its mask style.
    MusicWarpCrudeMaskStyle_c crudeMaskStyle() const { return MusicWarpCrudeMaskStyle_c::of(isLight()); }
    std::optional<MusicWarpCrudeMaskStyle_c> tryCrudeMaskStyle() const;

    // Image cache limits of an animation level: (images, bytes).
    static std::pair<int, qint64> imageCacheLimits(MyAnimatedLevel_e level);

    // Geometry in logical pixels (the content height is the base's windowContentHeight).
    bool isBuildPageBottomBar() const;
    bool isBuildPageLeftBar() const;
    double pageContentHeight() const;
    double pageContentWidth() const;

private:
    explicit ThemeStore(bool isMainApp);
    // The start-up rows in the order their handlers run.
    SnvParseBatch rowBatch();
    // In follow-time mode: the preset of the current time now.
    void followTimeNow();
};
