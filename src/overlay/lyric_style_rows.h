#pragma once
// The settings rows of the four lyric styles: each style's JSON text in its row; the default
// style's text deletes the row.
//
//   co_await SnvParse_c::parseMultiSingletionEntityDB(MyLyricStyleRows_c::readBatch(handlers));
//   co_await MyLyricStyleRows_c::save(style);

#include "overlay/lyric_barrage_style.h"
#include "overlay/lyric_desktop_style.h"
#include "overlay/lyric_scroll_style.h"
#include "overlay/lyric_statu_bar_style.h"

#include <qcoro/qcorotask.h>

#include "data/snv_parse.h"

#include <functional>

class MyLyricStyleRows_c
{
public:
    static constexpr qint64 desktopKey = 1210009;
    static constexpr qint64 statuBarKey = 1210011;
    static constexpr qint64 barrageKey = 1210013;
    static constexpr qint64 scrollKey = 1210018;

    static qint64 keyOf(const MyLyricDesktopStyle_c &) { return desktopKey; }
    static qint64 keyOf(const MyLyricStatuBarStyle_c &) { return statuBarKey; }
    static qint64 keyOf(const MyLyricBarrageStyle_c &) { return barrageKey; }
    static qint64 keyOf(const MyLyricScrollStyle_c &) { return scrollKey; }

    // Writes the style's row (deletes it when the style is the default one).
    template<typename Style>
    static QCoro::Task<qint64> save(const Style &style)
    {
        return saveText(keyOf(style), style.toJsonStr(), Style().toJsonStr());
    }

    // Handlers get the style read with fromJsonStr (a row that does not read: the default style
    // and one severe record); absent rows call nothing.
    struct Handlers
    {
        std::function<void(const MyLyricDesktopStyle_c &)> desktop;
        std::function<void(const MyLyricStatuBarStyle_c &)> statuBar;
        std::function<void(const MyLyricBarrageStyle_c &)> barrage;
        std::function<void(const MyLyricScrollStyle_c &)> scroll;
    };
    static SnvParseBatch readBatch(const Handlers &handlers);

private:
    static QCoro::Task<qint64> saveText(qint64 key, QString text, QString defaultText);
};
