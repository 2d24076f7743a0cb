#pragma once
// The lyric settings page ("/setting/lyric"): the overlay switch and kind, the style pages, the
// mini lyric, clearing the lyric cache and the lyric codec card. The rows owned by the lyric store
// (automatic cloud lyrics, the global offset) show once that store answers them.

#include "overlay/lyric_overlay_type.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// What the lyric store answers for this page (installed by the lyric side).
struct LyricSettingHooks_c
{
    std::function<bool()> autoGetLyric;
    std::function<void(bool)> setAutoGetLyric;
    std::function<double()> offsetSeconds;
    std::function<void(std::optional<double>)> setOffsetSeconds;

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
};
