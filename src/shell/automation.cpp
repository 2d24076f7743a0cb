/*
 * Answers text commands from standard input and prints replies and start-up events to standard
 * output. Once start() has run, complete lines go to handle(), which tries the handlers added by
 * addCommand() and then its two built-in words. Reading and the reports need SONVIA_AUTOMATION=1;
 * addCommand() and say() do not check it.
 */
#include "shell/automation.h"

#include "library/playlist_store.h"
#include "playback/my_media_player.h"
#include "playback/play_enums.h"
#include "platform/system_tray.h"
#include "shell/app_state.h"
#include "shell/automation_ui.h"
#include "shell/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QHash>
#include <QSocketNotifier>

#include <cstdio>
#include <utility>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
void say(const QString &line) { ShellAutomation_c::say(line); }

QHash<QString, std::function<void(const QString &)>> &commands()
{
    static QHash<QString, std::function<void(const QString &)>> c;
    return c;
}

void handle(const QString &line)
{
    const QString word = line.section(u' ', 0, 0);
    // Added words win over the built-in ones. For "ui find Play all" the handler of "ui" gets
    // "find Play all"; a bare word gives it an empty text. A line that matches nothing gets no
    // reply.
    if (const auto it = commands().constFind(word); it != commands().cend()) {
        (*it)(line.section(u' ', 1));
        return;
    }
    if (line == u"player"_s) {
        MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        const auto src = p ? p->audioSrc() : std::nullopt;
        // "SnvPlayState_e.Play" -> "Play"
        const QString state = p ? toLogText(p->state.value()).section(u'.', 1) : QString();
        const QString pos = QString::number(p ? p->position.value() : 0);
        // Filling the three texts in one arg() call leaves a "%2" inside a source untouched.
        // Without a player the line is "player state= pos=0 src=".
        say(u"player state=%1 pos=%2 src=%3"_s.arg(state, pos, src ? src->src : QString()));
        return;
    }
    // The current list: its length and the first and last songs' first sources.
    if (line == u"current-list"_s) {
        PlaylistStore *store = PlaylistStore::to();
        const QList<SongEntity_c> songs = store ? store->currentList.value().song : QList<SongEntity_c>();
        const auto srcOf = [](const SongEntity_c &s) { return s.audio.isEmpty() ? QString() : s.audio.first().src; };
        say(u"current-list n=%1 first=%2 last=%3"_s.arg(songs.size())
                .arg(songs.isEmpty() ? QString() : srcOf(songs.first()), songs.isEmpty() ? QString() : srcOf(songs.last())));
        return;
    }
}
} // namespace

void ShellAutomation_c::say(const QString &line)
{
    const QByteArray b = line.toUtf8() + '\n';
    fwrite(b.constData(), 1, size_t(b.size()), stdout);
    // Output to a pipe is buffered; without the flush a waiting script would not see the line yet.
    fflush(stdout);
}

QWidget *ShellAutomation_c::mainWindow()
{
    QWidget *win = nullptr;
    // Compares areas; of two equally large windows the first one listed stays.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (!win || w->width() * w->height() > win->width() * win->height()))
            win = w;
    return win;
}

void ShellAutomation_c::addCommand(const QString &word, std::function<void(const QString &rest)> handler)
{
    // A word added again replaces its earlier handler.
    commands().insert(word, std::move(handler));
}


bool ShellAutomation_c::enabled() { return qEnvironmentVariable("SONVIA_AUTOMATION") == u"1"_s; }

void ShellAutomation_c::start()
{
    static QSocketNotifier *notifier = nullptr;
    if (notifier || !enabled())
        return;
    ShellAutomationUi_c::install();
    notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        static QByteArray buffer;
        char chunk[512];
        // One read per signal, because a second could block the event loop; the notifier fires
        // again while input remains.
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // At its end the input stays readable, so the notifier would otherwise fire without pause.
        if (n <= 0) {
            notifier->setEnabled(false);
            return;
        }
        buffer.append(chunk, n);
        qsizetype nl;
        while ((nl = buffer.indexOf('\n')) >= 0) {
            // Decoded only as a whole line, so a character split between two reads stays intact.
            const QString line = QString::fromUtf8(buffer.left(nl)).trimmed();
            // Removed before handling, so a handler that runs an event loop does not meet the same
            // line again.
            buffer.remove(0, nl + 1);
            handle(line);
        }
    });
}

void ShellAutomation_c::reportReady(MyAppState &state)
{
    if (!enabled())
        return;
    const bool window = state.window() && state.window()->isVisible();
    const bool tray = state.tray() && state.tray()->isVisible();
    // Separators do not count: seven actions and two separators give tray-entries=7.
    int entries = 0;
    if (state.tray() && state.tray()->menu())
        for (QAction *a : state.tray()->menu()->actions())
            if (!a->isSeparator())
                ++entries;
    say(u"ready window=%1 tray=%2 tray-entries=%3"_s.arg(int(window)).arg(int(tray)).arg(entries));
}

void ShellAutomation_c::reportPainted()
{
    static bool done = false;
    if (done || !enabled())
        return;
    done = true;
    say(u"painted"_s);
}

void ShellAutomation_c::reportError(const QString &step)
{
    if (enabled())
        say(u"error "_s + step);
}
