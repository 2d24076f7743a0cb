#include "user_hand.h"

#include "app_process.h"
#include "support/process_lines.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace sonvia::test {

namespace {
void endProcess(std::unique_ptr<QProcess> &p)
{
    if (p && p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(5000))
            p->kill();
        p->waitForFinished(2000);
    }
    p.reset();
}

// Whether the root window of `display` has a property `name` naming a window.
bool rootNamesWindow(const QString &display, const char *name)
{
    xcb_connection_t *c = xcb_connect(display.toUtf8().constData(), nullptr);
    bool named = false;
    if (c && !xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_property_reply_t *prop =
                xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            named = prop && xcb_get_property_value_length(prop) == 4;
            std::free(prop);
        }
        std::free(atom);
    }
    if (c)
        xcb_disconnect(c);
    return named;
}

// Where the pointer of `display` is on its screen; none when the server does not answer.
std::optional<QPoint> pointerAt(const QString &display)
{
    xcb_connection_t *c = xcb_connect(display.toUtf8().constData(), nullptr);
    std::optional<QPoint> at;
    if (c && !xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        if (xcb_query_pointer_reply_t *r = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr)) {
            at = QPoint(r->root_x, r->root_y);
            std::free(r);
        }
    }
    if (c)
        xcb_disconnect(c);
    return at;
}

std::unique_ptr<QProcess> startOn(const QString &display, const QString &program, const QStringList &args)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, display);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(program, args);
    if (!p->waitForStarted(10000))
        return nullptr;
    return p;
}
} // namespace

UserDisplay::~UserDisplay()
{
    endProcess(m_compositor);
    endProcess(m_tray);
    endProcess(m_windowManager);
}

bool UserDisplay::start(UserDesktop desktop)
{
    if (!m_server.start())
        return false;
    // openbox with its packaged configuration (HOME is the test's own, without one of its own).
    m_windowManager = startOn(name(), u"openbox"_s, {u"--sm-disable"_s});
    if (!m_windowManager)
        return false;
    QElapsedTimer t;
    t.start();
    while (!managed()) {
        if (t.elapsed() > 20000 || m_windowManager->state() != QProcess::Running) {
            std::fprintf(stderr, "UserDisplay: openbox did not take the screen: %s\n",
                         m_windowManager->readAll().constData());
            return false;
        }
        QThread::msleep(50);
    }
    // A panel's tray at the top right, one icon high, growing leftwards with the icons.
    m_tray = startOn(name(), u"trayer"_s,
                     {u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"request"_s, u"--height"_s,
                      u"32"_s, u"--SetDockType"_s, u"true"_s, u"--transparent"_s, u"false"_s});
    if (!m_tray)
        return false;
    t.restart();
    while (!trayShown()) {
        if (t.elapsed() > 20000 || m_tray->state() != QProcess::Running) {
            std::fprintf(stderr, "UserDisplay: trayer did not take the tray: %s\n", m_tray->readAll().constData());
            return false;
        }
        QThread::msleep(50);
    }
    return desktop == UserDesktop::WithoutCompositor || startCompositor();
}

bool UserDisplay::managed() const { return !name().isEmpty() && rootNamesWindow(name(), "_NET_SUPPORTING_WM_CHECK"); }

namespace {
// Whether the selection `name` of `display` has an owner.
bool selectionOwned(const QString &display, const char *name)
{
    if (display.isEmpty())
        return false;
    xcb_connection_t *c = xcb_connect(display.toUtf8().constData(), nullptr);
    bool owned = false;
    if (c && !xcb_connection_has_error(c)) {
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        if (atom) {
            xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
            owned = owner && owner->owner != XCB_NONE;
            std::free(owner);
            std::free(atom);
        }
    }
    if (c)
        xcb_disconnect(c);
    return owned;
}
} // namespace

bool UserDisplay::compositing() const { return selectionOwned(name(), "_NET_WM_CM_S0"); }

bool UserDisplay::trayShown() const { return selectionOwned(name(), "_NET_SYSTEM_TRAY_S0"); }

bool UserDisplay::startCompositor()
{
    if (name().isEmpty())
        return false;
    if (compositing())
        return true;
    m_compositor = startOn(name(), u"xcompmgr"_s, {});
    if (!m_compositor)
        return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 15000 && m_compositor->state() == QProcess::Running) {
        if (compositing())
            return true;
        QThread::msleep(100);
    }
    return false;
}

bool UserDisplay::stopCompositor()
{
    endProcess(m_compositor);
    QElapsedTimer t;
    t.start();
    while (compositing()) {
        if (t.elapsed() > 10000)
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool appLaunchOn(QProcess &app, const QString &dataDir, const UserDisplay &display, const QStringList &args,
                 const QStringList &extraEnv)
{
    const QString runtime = dataDir + u"/run"_s;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"DISPLAY"_s, display.name());
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
    for (const QString &kv : extraEnv) {
        if (kv.startsWith(u'-'))
            env.remove(kv.mid(1));
        else
            env.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
    }
    appLanOnLoopback(env);
    app.setProcessEnvironment(env);
    app.start(QString::fromUtf8(SONVIA_EXE), args);
    return app.waitForStarted(10000);
}

bool appStartOn(QProcess &app, const QString &dataDir, const UserDisplay &display, const QStringList &args,
                const QStringList &extraEnv)
{
    if (!appLaunchOn(app, dataDir, display, args, extraEnv))
        return false;
    return !waitLine(app, u"ready "_s, 60000).isEmpty();
}

namespace {
// The desktops of programs started by appStart, each program's own, ended with it.
std::map<const QProcess *, std::unique_ptr<UserDisplay>> &startedDesktops()
{
    static std::map<const QProcess *, std::unique_ptr<UserDisplay>> desktops;
    return desktops;
}
} // namespace

bool appStart(QProcess &app, const QString &dataDir, const QStringList &args)
{
    auto desktop = std::make_unique<UserDisplay>();
    if (!desktop->start())
        return false;
    const bool started = appStartOn(app, dataDir, *desktop, args);
    startedDesktops()[&app] = std::move(desktop);
    appQuitHook() = [](const QProcess &ended) { startedDesktops().erase(&ended); };
    return started;
}

bool UserHand::pollAgain(const QElapsedTimer &t, int ms)
{
    // No pause after the last look: a look that may not wait returns at once.
    if (t.elapsed() >= ms || m_app.state() != QProcess::Running)
        return false;
    QThread::msleep(150);
    return true;
}

QString UserHand::ask(const QString &command, const QString &prefix, int ms)
{
    // A mark before the command: the program answers its lines in order, so an answer that came
    // too late for an earlier ask (its command sent before the mark) is never taken for this one.
    // "ui mark <n>" means nothing to the program: it answers "ui unknown mark <n>".
    static std::atomic<quint64> marks{0};
    const QString mark = u"mark "_s + QString::number(++marks);
    m_app.write((u"ui "_s + mark + u'\n' + command + u'\n').toUtf8());
    QElapsedTimer t;
    t.start();
    const QString marked = u"ui unknown "_s + mark;
    QString line;
    do
        line = waitLine(m_app, marked, int(std::max<qint64>(0, ms - t.elapsed())));
    while (!line.isEmpty() && line != marked);
    if (line.isEmpty())
        return {};
    return waitLine(m_app, prefix, int(std::max<qint64>(0, ms - t.elapsed())));
}

std::optional<QPoint> UserHand::askPlace(const QString &command, bool acceptCovered, bool *answered)
{
    const QString line = ask(command, u"ui "_s);
    if (answered)
        *answered = !line.isEmpty();
    if (!line.startsWith(u"ui at "_s))
        return std::nullopt;
    const QStringList w = line.split(u' ');
    if (w.size() < 5 || (!acceptCovered && w[4] != u"covered=0"_s))
        return std::nullopt;
    return QPoint(w[2].toInt(), w[3].toInt());
}

bool UserHand::pollAgain(const QElapsedTimer &t, int ms, bool answered)
{
    // A look the busy program did not answer is asked again (no answer is not "not shown").
    return answered ? pollAgain(t, ms) : t.elapsed() < std::max(ms, kUserAnswerMs) && m_app.state() == QProcess::Running;
}

std::optional<QPoint> UserHand::find(const QString &text, int ms)
{
    QElapsedTimer t;
    t.start();
    bool answered = true;
    do {
        if (auto p = askPlace(u"ui find "_s + text, false, &answered))
            return p;
    } while (pollAgain(t, ms, answered));
    return std::nullopt;
}

std::optional<QPoint> UserHand::findAny(const QStringList &texts, int ms)
{
    QElapsedTimer t;
    t.start();
    bool answered = true;
    do {
        for (const QString &text : texts) {
            bool one = true;
            if (auto p = askPlace(u"ui find "_s + text, false, &one))
                return p;
            answered = answered && one;
        }
    } while (pollAgain(t, ms, std::exchange(answered, true)));
    return std::nullopt;
}

std::optional<QPoint> UserHand::findRole(const QString &role, int ms)
{
    QElapsedTimer t;
    t.start();
    bool answered = true;
    do {
        if (auto p = askPlace(u"ui role "_s + role, false, &answered))
            return p;
    } while (pollAgain(t, ms, answered));
    return std::nullopt;
}

bool UserHand::askWhole(const QString &command, int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        const QString line = ask(command, u"ui "_s);
        if (line.startsWith(u"ui at "_s) && line.contains(u" covered=0 "_s) && line.endsWith(u" cut=0"_s))
            return true;
    } while (pollAgain(t, ms));
    return false;
}

bool UserHand::findWhole(const QString &text, int ms) { return askWhole(u"ui find "_s + text, ms); }

bool UserHand::findRoleWhole(const QString &role, int ms) { return askWhole(u"ui role "_s + role, ms); }

QString UserHand::cutTexts() { return ask(u"ui cut"_s, u"ui cut"_s, kUserAnswerMs); }

bool UserHand::shows(const QString &text)
{
    const QString line = ask(u"ui find "_s + text, u"ui "_s, kUserAnswerMs);
    if (line.isEmpty()) {
        ADD_FAILURE() << "the program did not say whether \"" << text.toStdString() << "\" is shown";
        return false;
    }
    return line.startsWith(u"ui at "_s);
}

bool UserHand::staysWhole(const QString &command, int forMs, int appearMs)
{
    QElapsedTimer t;
    t.start();
    QElapsedTimer shown;
    bool since = false;
    while (m_app.state() == QProcess::Running) {
        const QString line = ask(command, u"ui "_s, kUserAnswerMs);
        const bool whole = line.startsWith(u"ui at "_s) && line.contains(u" covered=0 "_s) && line.endsWith(u" cut=0"_s);
        if (whole && !since) {
            since = true;
            shown.start();
        } else if (!whole && since) {
            // Shown and then gone (or covered, or cut): a transient, looked for again only while
            // it may still come to stay.
            std::fprintf(stderr, "staysShown: \"%s\" went after %lld ms (%s)\n", qPrintable(command),
                         static_cast<long long>(shown.elapsed()), qPrintable(line));
            since = false;
        }
        if (since && shown.elapsed() >= forMs)
            return true;
        if (!since && t.elapsed() >= appearMs)
            return false;
        QThread::msleep(50);
    }
    return false;
}

bool UserHand::staysShown(const QString &text, int forMs, int appearMs)
{
    return staysWhole(u"ui find "_s + text, forMs, appearMs);
}

bool UserHand::roleStaysShown(const QString &role, int forMs, int appearMs)
{
    return staysWhole(u"ui role "_s + role, forMs, appearMs);
}

bool UserHand::staysGone(const QString &text, int forMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < forMs) {
        const QString line = ask(u"ui find "_s + text, u"ui "_s, kUserAnswerMs);
        if (!line.startsWith(u"ui none "_s))
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool UserHand::gone(const QString &text, int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        // Only a "none" answer counts: a look the busy program did not answer in time is not one.
        if (ask(u"ui find "_s + text, u"ui "_s).startsWith(u"ui none "_s))
            return true;
    } while (pollAgain(t, ms));
    return false;
}

bool UserHand::click(const QString &text, int ms, int button)
{
    const auto at = find(text, ms);
    return at && clickAt(*at, button);
}

bool UserHand::clickRole(const QString &role, int ms, int button)
{
    const auto at = findRole(role, ms);
    return at && clickAt(*at, button);
}

bool UserHand::moveTo(QPoint at)
{
    // "mousemove --sync" waits for the pointer to move, so it never returns when the pointer is
    // there already: where it is comes from the server (a query, not a program started for it).
    if (pointerAt(m_display) == at)
        return true;
    return xdotool({u"mousemove"_s, u"--sync"_s, QString::number(at.x()), QString::number(at.y())});
}

bool UserHand::clickAt(QPoint at, int button)
{
    if (!moveTo(at))
        return false;
    // Let hover states follow the pointer, as they would under a hand.
    QThread::msleep(60);
    return xdotool({u"click"_s, QString::number(button)});
}

bool UserHand::drag(QPoint from, QPoint to, int steps) { return dragHolding(from, to, {}, steps); }

bool UserHand::dragHolding(QPoint from, QPoint to, const std::function<void()> &whileHeld, int steps)
{
    if (!moveTo(from) || !xdotool({u"mousedown"_s, u"1"_s}))
        return false;
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        QThread::msleep(20);
        if (!xdotool({u"mousemove"_s, QString::number(p.x()), QString::number(p.y())}))
            return false;
    }
    QThread::msleep(50);
    if (whileHeld)
        whileHeld();
    return xdotool({u"mouseup"_s, u"1"_s});
}

QString UserHand::dropFromSource(const QStringList &sourceArgs, QPoint to)
{
    // The source's window sits away from where the drops go, in the screen's corner.
    const QPoint from(1840, 1020);
    QProcess source;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, m_display);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    source.setProcessEnvironment(env);
    source.start(QString::fromUtf8(SONVIA_DRAG_SOURCE),
                 QStringList{u"--at"_s, u"%1,%2"_s.arg(from.x() - 48).arg(from.y() - 24)} + sourceArgs);
    QString result;
    if (source.waitForStarted(10000) && !waitLine(source, u"shown"_s, 20000).isEmpty() && moveTo(from)
        && xdotool({u"mousedown"_s, u"1"_s})) {
        // Past the drag distance in small steps, as a hand moves, until the drag holds the
        // pointer; then over the target until it has answered where the pointer stopped, and
        // the button let go there.
        const int steps = 24;
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = from + (to - from) * i / steps;
            QThread::msleep(25);
            xdotool({u"mousemove"_s, QString::number(p.x()), QString::number(p.y())});
        }
        waitLine(source, u"dragging"_s, 20000);
        xdotool({u"mousemove"_s, QString::number(to.x() + 1), QString::number(to.y())});
        xdotool({u"mousemove"_s, QString::number(to.x()), QString::number(to.y())});
        // Let go once the window has said it takes the drop (the source sends a new place only
        // after the last one was answered, so a yes may answer an earlier place on the window).
        // A target that never says yes has the button let go all the same: the drop is "none".
        waitLine(source, u"status accept"_s, 20000);
        xdotool({u"mouseup"_s, u"1"_s});
        // The source says what the target did and quits: its last line, read once it has ended.
        source.waitForFinished(20000);
        for (const QByteArray &line : source.readAllStandardOutput().split('\n'))
            if (line.startsWith("dropped "))
                result = QString::fromUtf8(line.mid(8)).trimmed();
    }
    if (source.state() != QProcess::NotRunning) {
        source.kill();
        source.waitForFinished(5000);
    }
    return result;
}

QString UserHand::dropUris(const QStringList &uris, QPoint to)
{
    QStringList args;
    for (const QString &u : uris)
        args << u"--uri"_s << (u.startsWith(u'/') ? QUrl::fromLocalFile(u).toString() : u);
    return dropFromSource(args, to);
}

QString UserHand::dropText(const QString &text, QPoint to) { return dropFromSource({u"--text"_s, text}, to); }

bool UserHand::wheel(QPoint at, int steps)
{
    if (!moveTo(at))
        return false;
    const QString button = steps > 0 ? u"5"_s : u"4"_s;
    return xdotool({u"click"_s, u"--repeat"_s, QString::number(std::abs(steps)), u"--delay"_s, u"30"_s, button});
}

bool UserHand::wheelUntilWhole(const QString &text)
{
    for (int turn = 0; turn < 15; ++turn) {
        if (findWhole(text, 400))
            return true;
        // Given the 400 ms to come to rest: shown now or out of sight.
        auto at = find(text, 0);
        if (!at) {
            const QStringList w = ask(u"ui window"_s, u"ui window "_s, kUserAnswerMs).split(u' ');
            if (w.size() >= 6)
                at = QPoint(w[2].toInt() + w[4].toInt() / 2, w[3].toInt() + w[5].toInt() / 2);
        }
        if (at)
            wheel(*at, 1);
    }
    return false;
}

namespace {
xcb_atom_t atomOf(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

bool hasProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property)
{
    xcb_get_property_reply_t *r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_ANY, 0, 0), nullptr);
    const bool has = r && r->type != XCB_ATOM_NONE;
    free(r);
    return has;
}

// The client window under the pointer moved to `at`: below the window manager's frame, the
// window that carries WM_STATE (an unmanaged window, the top-level itself); none until the
// server has mapped it.
xcb_window_t windowUnder(xcb_connection_t *c, xcb_window_t root, const std::function<bool(QPoint)> &moveTo, QPoint at)
{
    const xcb_atom_t wmState = atomOf(c, "WM_STATE");
    xcb_window_t top = XCB_WINDOW_NONE;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && (top == XCB_WINDOW_NONE || top == root)) {
        if (top != XCB_WINDOW_NONE)
            QThread::msleep(100);
        if (!moveTo(at))
            break;
        xcb_query_pointer_reply_t *r = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
        top = r && r->child != XCB_WINDOW_NONE ? r->child : root;
        free(r);
    }
    if (top == root || top == XCB_WINDOW_NONE)
        return XCB_WINDOW_NONE;
    for (xcb_window_t w = top; w != XCB_WINDOW_NONE;) {
        if (hasProperty(c, w, wmState))
            return w;
        xcb_query_pointer_reply_t *r = xcb_query_pointer_reply(c, xcb_query_pointer(c, w), nullptr);
        w = r ? r->child : xcb_window_t(XCB_WINDOW_NONE);
        free(r);
    }
    return top;
}
} // namespace

QImage UserHand::look(QRect area)
{
    xcb_connection_t *c = xcb_connect(m_display.toUtf8().constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return {};
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    area = area.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    QImage out;
    if (!area.isEmpty()) {
        xcb_get_image_reply_t *r = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(area.x()), int16_t(area.y()),
                             uint16_t(area.width()), uint16_t(area.height()), ~0u),
            nullptr);
        // The display is 24 bits deep in 32-bit pixels (Xvfb's "1920x1080x24").
        if (r && r->depth == 24 && xcb_get_image_data_length(r) >= area.width() * area.height() * 4)
            out = QImage(xcb_get_image_data(r), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32).copy();
        free(r);
    }
    xcb_disconnect(c);
    return out;
}

bool UserHand::closeWindowAt(QPoint at)
{
    xcb_connection_t *c = xcb_connect(m_display.toUtf8().constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t window = windowUnder(c, root, [this](QPoint p) { return moveTo(p); }, at);
    const auto atom = [c](const char *name) { return atomOf(c, name); };
    bool ok = false;
    if (window != XCB_WINDOW_NONE) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = window;
        ev.type = atom("WM_PROTOCOLS");
        ev.data.data32[0] = atom("WM_DELETE_WINDOW");
        ev.data.data32[1] = XCB_CURRENT_TIME;
        const xcb_void_cookie_t sent =
            xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
        xcb_generic_error_t *error = xcb_request_check(c, sent);
        ok = !error;
        free(error);
    }
    xcb_disconnect(c);
    return ok;
}

bool UserHand::resizeWindowAt(QPoint at, int width, int height)
{
    xcb_connection_t *c = xcb_connect(m_display.toUtf8().constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t window = windowUnder(c, root, [this](QPoint p) { return moveTo(p); }, at);
    bool ok = false;
    if (window != XCB_WINDOW_NONE) {
        const uint32_t size[] = {uint32_t(width), uint32_t(height)};
        xcb_generic_error_t *error =
            xcb_request_check(c, xcb_configure_window_checked(c, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size));
        ok = !error;
        free(error);
    }
    xcb_disconnect(c);
    return ok;
}

bool UserHand::key(const QString &combo) { return xdotool({u"key"_s, u"--clearmodifiers"_s, combo}); }

namespace {
// Whether xdotool types `c` with the display's own keyboard map (plain ASCII).
bool inKeyboardMap(char32_t c) { return c == u'\n' || c == u'\t' || (c >= 0x20 && c <= 0x7e); }

// The keysym Xlib gives the name "U<hex>" of `c`.
xcb_keysym_t keysymOf(char32_t c) { return c < 0x100 ? xcb_keysym_t(c) : xcb_keysym_t(0x01000000 | c); }

// Binds each of `keysyms` the keyboard map of `display` lacks to a keycode of its own that nothing
// used, for good. (xdotool binds such a character to one scratch keycode only while it types it,
// then rebinds that keycode for the next: a busy program reads its keyboard map after the next
// binding and takes the key for another character, or for none.)
bool bindKeysyms(const QString &display, const QList<xcb_keysym_t> &keysyms)
{
    xcb_connection_t *c = xcb_connect(display.toUtf8().constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t *map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, xcb_keycode_t(first), uint8_t(count)), nullptr);
    bool ok = map != nullptr;
    if (ok) {
        const int per = map->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
        QList<xcb_keysym_t> bound(syms, syms + qsizetype(count) * per);
        int next = 0;
        for (const xcb_keysym_t keysym : keysyms) {
            if (bound.contains(keysym))
                continue;
            while (next < count && std::any_of(bound.cbegin() + next * per, bound.cbegin() + (next + 1) * per,
                                               [](xcb_keysym_t k) { return k != 0; }))
                ++next;
            if (next == count) {
                ok = false;
                break;
            }
            // The character with and without Shift.
            QList<xcb_keysym_t> row(per, 0);
            row[0] = keysym;
            if (per > 1)
                row[1] = keysym;
            std::copy(row.cbegin(), row.cend(), bound.begin() + next * per);
            xcb_generic_error_t *error = xcb_request_check(
                c, xcb_change_keyboard_mapping_checked(c, 1, xcb_keycode_t(first + next), uint8_t(per), row.constData()));
            ok = ok && !error;
            free(error);
        }
    }
    free(map);
    xcb_disconnect(c);
    return ok;
}
} // namespace

bool UserHand::type(const QString &text)
{
    // Plain ASCII as xdotool types it; every other character as the key of its own keycode.
    const QList<uint> chars = text.toUcs4();
    QList<xcb_keysym_t> others;
    for (const uint ch : chars)
        if (!inKeyboardMap(ch))
            others.append(keysymOf(ch));
    if (!others.isEmpty() && !bindKeysyms(m_display, others))
        return false;
    QString typed;
    QStringList keys;
    const auto flush = [&] {
        bool ok = true;
        if (!typed.isEmpty())
            ok = xdotool({u"type"_s, u"--delay"_s, u"20"_s, typed});
        else if (!keys.isEmpty())
            ok = xdotool(QStringList{u"key"_s, u"--delay"_s, u"20"_s} + keys);
        typed.clear();
        keys.clear();
        return ok;
    };
    for (const uint ch : chars) {
        const bool plain = inKeyboardMap(ch);
        if ((plain && !keys.isEmpty()) || (!plain && !typed.isEmpty()))
            if (!flush())
                return false;
        if (plain)
            typed += QString::fromUcs4(reinterpret_cast<const char32_t *>(&ch), 1);
        else
            keys.append(u"U%1"_s.arg(ch, 4, 16, QChar(u'0')).toUpper());
    }
    return flush();
}

QString UserHand::texts() { return ask(u"ui texts"_s, u"ui texts"_s, kUserAnswerMs); }

bool UserHand::still(QString *moving)
{
    const QString line = ask(u"ui still"_s, u"ui still "_s);
    if (moving)
        *moving = line.isEmpty() ? u"no answer"_s : line.mid(11);
    return line == u"ui still 1"_s;
}

bool UserHand::xdotool(const QStringList &args)
{
    QProcess x;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, m_display);
    x.setProcessEnvironment(env);
    x.start(u"xdotool"_s, args);
    return x.waitForFinished(10000) && x.exitStatus() == QProcess::NormalExit && x.exitCode() == 0;
}

} // namespace sonvia::test
