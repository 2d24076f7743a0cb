#pragma once
// The lyric settings page ("/setting/lyric"): the overlay switch and kind, the style pages, the
// mini lyric, clearing the lyric cache and the lyric codec card. The rows owned by the lyric store
// (automatic cloud lyrics, the global offset) show once that store answers them.

#include "overlay/lyric_overlay_type.h"

#include "kit/setting_rows.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// What the stores answer for this page: the lyric store (installed by the lyric side) and the
// app-animation plugin (its rows show only while it answers that it is installed).
struct LyricSettingHooks_c
{
    std::function<bool()> autoGetLyric;
    std::function<void(bool)> setAutoGetLyric;
    std::function<double()> offsetSeconds;
    std::function<void(std::optional<double>)> setOffsetSeconds;
    // The lyric in the system media notification (LyricToNotifyType_e codes).
    std::function<int()> lyricToNotifyType;
    std::function<void(int)> setLyricToNotifyType;
    // The app-animation plugin: installed, its play-page mini lyric form (MiniLyricAutoType_e)
    // and its mini lyric scale card (the plugin page's own, following the stored value).
    std::function<bool()> appAnimateInstalled;
    std::function<int()> miniLyricType;
    std::function<void(int)> setMiniLyricType;
    std::function<QWidget *()> miniLyricScaleCard;
    // The plugin's "滚动歌词动画" row of the scrolling lyric style page.
    std::function<MySettingListItemData_c()> scrollLyricAnimateRow;
    // The lyric codec's public source repository (a setting of the about pages).
    QUrl codecRepository;

    static LyricSettingHooks_c &to();
};

class LyricSettingPage
{
public:
    static QWidget *build();
    // Opens the style page of a kind, first offering to switch the overlay to that kind.
    static QCoro::Task<> onLyricBarrageStyleTapDo(MyLyricOverlayType_e type, QString title, QString text);
    // The description of the overlay kind card.
    static QString overlayTypeDepict(MyLyricOverlayType_e type);
    static QString styleRoute(MyLyricOverlayType_e type);
    // The mini lyric scale card's label: the whole per cent of the value and " %".
    static QString miniLyricScaleLabel(double value);
};
