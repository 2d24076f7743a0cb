#pragma once
// The main process's side of the overlay: starts the overlay process ("overlayzq <port>") while
// at least one user wants it (the floating lyric, the screen mask), accepts its connection on
// 127.0.0.1 only when it presents the per-run token, sends the main window's theme (at once and
// on every switch) and each user's initial messages, feeds the player's position (its ticks only
// while the lyric has word times), and stops it again.
//
//   SnvBarrageOverlay::show(SnvBarrageOverlayEvent::lyricOverlay());
//   SnvBarrageOverlay::close(&SnvBarrageOverlayEvent::lyricOverlay());   // 1000 false; 2 when the last goes

#include "core/stream.h"
#include "core/json_node.h"

#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

class QProcess;

// One user of the overlay process.
class SnvBarrageOverlayEvent
{
public:
    int id = 0;
    std::function<void()> onShow;
    std::function<void()> onClose;

    static SnvBarrageOverlayEvent &lyricOverlay(); // id 1
    static SnvBarrageOverlayEvent &screenMask();   // id 2
};

class SnvBarrageOverlay
{
public:
    // The settings row of the lyric overlay's shown flag ("true" shows it at start-up).
    static constexpr qint64 shownRowKey = 1110001;
    // How long a connection has to present the token.
    static constexpr int tokenWaitMs = 2000;

    // True while the overlay process runs.
    static Streamzq_c<bool> &isShowOverlay();

    static void show(SnvBarrageOverlayEvent &user);
    // One user, or every user when none is given.
    static void close(SnvBarrageOverlayEvent *user = nullptr);
    // Sets isShowOverlay from the listening socket and answers it.
    static bool isShow();
    // Once per process: the main process restores the overlay from its row.
    static QCoro::Task<> init(bool isMainApp);
    // Command 10 with an empty text.
    static void clear();
    // Command 103 with the current song's line (Desktop kind only).
    static void sendDesktopAppendInfo();
    // The tray entry and the drawer switch: shows or closes the lyric overlay, then stores the
    // flag in row 1110001 (the drawer keeps its loading state at least `minWaitMs`).
    static QCoro::Task<> showLyricOverlay(bool show, int minWaitMs = 0);
    static void toggleLyricOverlay();
    static bool hasPermission() { return true; }
    static bool getPermission() { return true; }

    // ---- seams ----
    // The program started as the overlay process (default: defaultProgram()).
    static void setProgram(const QString &path);
    // The overlay's own small executable beside this one ("sonvia-overlay"), else this executable
    // (which runs the overlay for the same arguments).
    static QString defaultProgram();
    // Called on the child before it starts (tests read its output).
    static void setChildSetup(std::function<void(QProcess &)> setup);
    // The screen mask configuration sent as the mask user's initial message (6).
    static void setScreenMaskSource(std::function<JsonNode_c()> source);
    // The running child, the listening port and whether an accepted link exists.
    static QProcess *child();
    static quint16 port();
    static bool hasLink();
    // Tests: the stop sequence and forgetting the users, without callbacks.
    static void resetForTests();
};
