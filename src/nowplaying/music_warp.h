#pragma once
// The now-playing screen's process-wide state: the page shown (by role and by number, which
// depends on the narrow or wide layout), the immersion flag that hides part of the controls, the
// vertical offset of the whole screen and the physics of the drag that closes it.

#include "core/stream.h"
#include "kit/theme_enums.h"
#include "kit/ticker.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class LoopTimer_c;
class LyricEntity_c;
class MySrc_c;
class PlaylistEntity_c;
class MyPager;
class SongEntity_c;
class QWidget;

enum class MusicWarpIndex_e { MoreBtn, Lyric, ColumnIndex, List };

class MusicWarpIndex_c
{
public:
    // The page's number in a layout (column: narrow).
    static int toIndex(MusicWarpIndex_e page, bool column);
    static int toIndex(MusicWarpIndex_e page);
    static MusicWarpIndex_e toEnum(int index, bool column);
    static MusicWarpIndex_e toEnum(int index);
    static int getMaxIndex(bool column) { return column ? 3 : 2; }
    static int getMaxIndex();
    static MusicWarpIndex_e getMainIndex(bool column) { return column ? MusicWarpIndex_e::ColumnIndex : MusicWarpIndex_e::Lyric; }
    static MusicWarpIndex_e getMainIndex();
};

// The drag that closes the screen: offsets are fractions of the usable window height.
class MusicWarpDrag_c
{
public:
    // The offset after a move of `delta` pixels (down positive): at least -0.07, at most 1.0.
    static double update(double value, double delta, double height);
    struct End
    {
        bool close = false;
        int durationMs = 400; // close: linear; spring back: ease-out-back
    };
    // Release at `value` with the downward speed `speed` (pixels per second).
    static End end(double value, double speed);
};

class MusicWarp
{
public:
    static Streamzq_c<int> &currentIndex();
    static Streamzq_c<bool> &isHiddenMax();
    // The screen's vertical offset (0 in place, 1 below the window), read at paint time.
    static MyAnimValue_c &pageAnimateController();

    static MyImmersionModel_e immersionModel();
    static bool immersionOn() { return immersionModel() != MyImmersionModel_e::Disable; }
    // Tests set the mode without a settings store.
    static void setImmersionModelForTest(std::optional<MyImmersionModel_e> mode);

    static void setCurrentIndex(MusicWarpIndex_e page, bool movePager, bool usePageAnimated = false);
    static void addCurrentIndex();
    static void subCurrentIndex();
    static void setIsHideMax(bool hide, bool ignoreLock = false, bool isMust = false);

    // The pager on screen (one at a time); its pages are in page-number order.
    static void initPageInnerController(MyPager *pager, int lastPage);
    static void disposePageInnerController();
    static MyPager *pager();
    // A page move of the pager by the owner: 300 ms.
    static constexpr int pageMoveMs = 300;

    // The row of the saved page (restored at start when it parses and is in range).
    static void restoreIndex(const QString &rowText);
    static constexpr qint64 indexRow = 1300000;

    // Binds a lyric chosen for `song` (of `list`) through the lyric store: the shown lyric when it
    // is the current song, the audio-key map and the store's own copy of the list.
    static QCoro::Task<> onReSelectLyric(LyricEntity_c lyric, MySrc_c binding, SongEntity_c song, PlaylistEntity_c list);

    static void resetForTest();
};
