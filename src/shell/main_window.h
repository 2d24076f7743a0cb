#pragma once
// The main window: frameless, the page stack of the navigator, the popup layer, the restore of
// size and position from the settings rows and their saving (debounced) while the program runs.

#include "core/setting_key.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <memory>
#include <optional>

class QStackedWidget;
class MyNavigator_c;
struct MyPadding_c;
class LoopTimer_c;

// The stored geometry of the main window.
struct MyWindowGeometry_c
{
    QSizeF size{960, 540};
    bool maximized = false;
    std::optional<QPointF> position; // physical pixels

    // The rows, kept whatever their value: the maximised flag, the normal size {"width",
    // "height"} and the position {"dx", "dy"} as JSON texts.
    static constexpr SnvSettingKey_c<bool> maximizedKey{1300008, false};
    static inline const SnvSettingKey_c<QString> sizeKey{1300009, QString()};
    static inline const SnvSettingKey_c<QString> positionKey{1300010, QString()};

    // Reads the three rows (unreadable rows keep the defaults), applies the 400 x 400 minimum and
    // clamps the position against the display that holds it (else the primary display).
    static QCoro::Task<MyWindowGeometry_c> load();
    // The same rules on given texts (tests and load).
    static MyWindowGeometry_c fromRows(const std::optional<QString> &maximized, const std::optional<QString> &size,
                                       const std::optional<QString> &position);
};

class MyMainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MyMainWindow(QWidget *parent = nullptr);
    ~MyMainWindow() override;

    static MyMainWindow *instance();

    QStackedWidget *host() const { return m_host; }
    MyNavigator_c *navigator() const { return m_nav; }
    QWidget *overlay() const { return m_overlay; }

    // Restores and shows the window and from then on keeps the rows up to date (useConfig false:
    // 960 x 540 centred with the platform's title bar, no rows read or written).
    QCoro::Task<> initDesktopWindow(bool useConfig = true);
    // Moves and resizes come continuously: size and position are written once the window has
    // rested this long (ms). The maximised flag is written at once.
    static constexpr int saveDelayMs = 500;
    // Writes the pending geometry rows at once.
    void flushGeometry();
    // Where the pages go inside `window`: the window padding fractions taken off each side
    // (top and bottom of the height, left and right of the width).
    static QRect pagesRect(const QRect &window, const MyPadding_c &padding);
    // Places the page stack and the popup layer by the theme store's window padding.
    void layoutPages();
    // The views follow the window's size: design units, the pages' place, and a rebuild (at once
    // or throttled) when the units change.
    void followSize(bool rebuildAtOnce);

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void scheduleSave();
    void writeMaximized();
    QStackedWidget *m_host;
    QWidget *m_overlay;
    MyNavigator_c *m_nav;
    bool m_trackGeometry = false;
    std::unique_ptr<LoopTimer_c> m_saveTimer;
    std::optional<bool> m_lastMax;
};
