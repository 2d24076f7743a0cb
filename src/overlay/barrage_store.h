#pragma once
// The one store of the overlay process: it reads the commands of the overlay link, keeps what the
// overlay shows (the lyric, the flying lines, the status-bar lines, the highlighted line, the
// visibility flags, the screen mask) and sizes and places the overlay window for the kind.
//
//   BarrageStore store;                         // window seams installed by the overlay window
//   store.receiveMsg(BarrageMsg_c(1000, true)); // the link's decoded messages

#include "kit/theme_enums.h"
#include "lyrics/lyric_src_entity.h"
#include "overlay/barrage_item.h"
#include "overlay/barrage_msg.h"
#include "overlay/lyric_barrage_style.h"
#include "overlay/lyric_desktop_style.h"
#include "overlay/lyric_overlay_type.h"
#include "overlay/lyric_statu_bar_style.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QRect>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class LyricScrollController;
class MyTheme_c;
struct MyThemeData_c;
class QTimer;
class WordLyricController;

// The eye-care mask drawn under the overlay content.
struct BarrageScreenMask_c
{
    bool enable = false;
    QColor color = QColor(0, 0, 0);
    double opacity = 0.5;

    // {"enable", "color" ("#aarrggbb" or "#rrggbb"), "opacity" 0..0.7}; other keys are ignored.
    static BarrageScreenMask_c fromJson(const JsonNode_c &map);
};

class BarrageStore : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 itemLifeMs = 11000;
    static constexpr qint64 controllerCycleMs = 12000;

    BarrageStore();
    ~BarrageStore() override;

    // ---- what the overlay's theme holds in this process ----
    MyLyricOverlayType_e lyricOverlayType = MyLyricOverlayType_e::Barrage;
    MyLyricBarrageStyle_c lyricBarrageStyle;
    MyLyricStatuBarStyle_c lyricStatuBarStyle;
    MyLyricDesktopStyle_c lyricDesktopStyle;
    MyAnimatedLevel_e animatedLevel = MyAnimatedLevel_e::High;
    // The main window's theme (command 1300): its preset's colours, the start-up theme until then.
    MyThemeIndex_e themeIndex = MyThemeIndex_e::None;
    const MyTheme_c &theme() const;

    // ---- shown state ----
    std::deque<MyBarrageItem_c> barrageShowList;
    std::optional<MyBarrageItem_c> stateBarShowMain;
    std::optional<MyBarrageItem_c> stateBarShowTranslate;
    std::optional<LyricSrcEntity_c> lyricSrc;
    // The same lyric shared with the Desktop list (replaced with every new lyric).
    std::shared_ptr<const LyricSrcEntity_c> sharedLyricSrc;
    double lyricOffsetSeconds = 0; // from the binding source's info
    bool hasTranslate = false;
    qint64 positionMs = 0;
    qint64 additionTag = 0;
    qint64 selectId = -1;
    std::optional<QString> appendInfo;
    bool enableLyricWord = false;
    std::optional<BarrageScreenMask_c> screenMaskConfig;
    bool enableShow = false;
    bool enableRangeMask = false;
    bool isPlaying = true;
    bool enableShowLines = true;
    bool isWindowReady = false;
    bool isVertical = false;

    // ---- seams ----
    // The store's clock (ms); drives the shared 12 s phase of the flying lines and item ages.
    std::function<qint64()> clockMs;
    // Window management of the overlay window (the store works without them in tests).
    std::function<QRect()> displayGeometry; // the display under the cursor, else the primary
    std::function<void(QRect)> setWindowGeometry;
    std::function<QRect()> windowGeometry;
    // Ends the process with an exit code (command 2).
    std::function<void(int)> exitProcess;
    // Whether item timers run on the event loop (off: tests drive expiry with expireItems()).
    bool useItemTimers = true;

    // The commands of the link; a command's failure ends that command only.
    void receiveMsg(const BarrageMsg_c &msg);

    void addLyric(qint64 id, qint64 raw, std::optional<qint64> tr);
    void addBarrageItem(MyBarrageItem_c item, bool doUpdate = true);
    void removeFirstBarrageItem();
    void removeBarrageByTag(qint64 tag);
    void clearLyricList(bool clearLyricSrc = true);
    void updateSelectId(std::optional<qint64> id);
    qint64 desktopSelectIndex() const;
    // Updates the lines, then scrolls the Desktop list to the highlighted line (one line less with
    // translations).
    void desktopScrollToNowIndex();
    // Word timing of the highlighted line, fed by the positions (made at first use).
    WordLyricController &wordLyricController();
    // The Desktop list's scroll controller over the word controller (made at first use).
    LyricScrollController &desktopScrollController();
    qint64 getAdditionTag() { return ++additionTag; }
    void updateBarrageItem() { emit lyricListChanged(); }
    void updateOverlayBuild() { emit overlayRebuild(); }
    // Sizes and places the window for the kind.
    void reSetWindowSizeAndPosition(bool enableRetry = true);
    // Applies an init map step by step (a step of the wrong shape stops the rest).
    void barrageInitDo(const JsonNode_c &map);

    // Restarts the shared 12 s phase at the clock's now (after a test installs its clock).
    void restartController();
    // The shared controller's value 0..1 now.
    double controllerValue() const;
    // Gives every flying line without a lane its lane (their first build).
    void buildItems();
    // Removes the flying lines older than their life (without item timers).
    void expireItems();
    // The text size of a line at the current kind's font size.
    QSizeF measureLine(const QString &text) const;
    double fontSize() const;

    // The geometry context of the lane scheduler.
    SnvBarrageContext_c context() const;
    // The window's rectangle for the kind on a display; none keeps the window where it is.
    std::optional<QRect> windowRectFor(const QRect &display) const;

    bool maskOn() const { return screenMaskConfig && screenMaskConfig->enable; }

    static QColor defaultLineColor() { return QColor(0, 180, 210, int(0.7 * 255 + 0.5)); }
    static QColor defaultSelectColor() { return QColor::fromRgba(0xFF66CCFF); }

signals:
    void lyricListChanged();
    void selectIdChanged();
    void overlayRebuild();
    // The main window's theme changed.
    void themeChanged();
    // A new play position arrived (the word timing has moved).
    void positionChanged();
    // A command was handled (cmd); the process's trace prints it.
    void handled(qint64 cmd);

private:
    MyBarrageItem_c makeItem(qint64 id, bool isTranslate, const LyricSrcItemEntity_c &line,
                             std::optional<double> position);
    void armItemTimer(qint64 key);
    void cancelItemTimer(qint64 key);
    void placeOnce(bool rebuildLanes);
    void handle(const BarrageMsg_c &msg);

    void setLyricSrc(std::optional<LyricSrcEntity_c> lyric);

    QHash<qint64, QTimer *> m_itemTimers;
    std::unique_ptr<WordLyricController> m_word;
    std::unique_ptr<LyricScrollController> m_desktopScroll;
    qint64 m_controllerStart = 0;
    std::shared_ptr<const MyThemeData_c> m_theme;
    QObject m_timerOwner;
};
