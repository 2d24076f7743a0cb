/*
 * Runs the overlay as a process of its own: run() builds a store and a window, then queues the
 * start-up coroutine, which connects to the main process and shows the window. Messages from the
 * link go to the store, and the store reaches the window through callbacks that run() installs
 * before the event loop starts. Endings are queued through barrageEnd, except for a failed setup,
 * which returns before the loop. The state object belongs to run() and outlives the loop, so the
 * coroutine and the callbacks hold plain pointers to it.
 */
#include "overlay/barrage_process.h"

#include "core/detached_task.h"
#include "core/net/my_socket_packge.h"

#include <QTcpSocket>
#include "core/system/single_instance.h"
#include "overlay/barrage_store.h"
#include "overlay/barrage_view.h"
#include "platform/overlay_window.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

bool barrageTraceOn() { return qEnvironmentVariable("SONVIA_AUTOMATION") == u"1"_s; }

void barrageTrace(const QString &line)
{
    if (!barrageTraceOn())
        return;
    const QByteArray b = (line + u'\n').toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    // A piped stdout is block-buffered, so without the flush a reader would wait for lines still
    // held in the buffer.
    std::fflush(stdout);
}

// A fault asked for by the automation tests ("setup" or "init").
bool barrageFault(const QString &step)
{
    return barrageTraceOn() && qEnvironmentVariable("SONVIA_OVERLAY_FAULT") == step;
}

QRect barrageDisplayUnderCursor()
{
    QScreen *s = QGuiApplication::screenAt(QCursor::pos());
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1920, 1080);
}

using BarrageLink = MySocketPackge_c<BarrageMsg_c>;

// Members are destroyed in reverse order, so the store, which the view is built on, goes last.
struct BarrageProcessState_c
{
    BarrageStore store;
    std::unique_ptr<BarrageOverlayView_c> view;
    std::unique_ptr<BarrageLink> link;
    std::unique_ptr<QSocketNotifier> stdinNotifier;
    QByteArray stdinBuffer;
};

// QCoreApplication::exit has no effect before exec() runs, and the key coroutine starts earlier
// than that; the zero timer holds the exit until the loop is up.
void barrageEnd(int code)
{
    QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
}

// Tries 20 times with 150 ms pauses, about 3 seconds plus the calls themselves, then gives up and
// lets the overlay run without the key. The callback ends this process when a newer overlay
// signals it.
QCoro::Task<> barrageHoldKey(QStringList args)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const bool first = co_await SingleInstancezq::signSingleInstance(args, u"overlayzq"_s, [](const QStringList &) {
            barrageEnd(0);
        });
        if (first)
            co_return;
        // The older overlay got our arguments and is quitting: take the key once it is free.
        co_await QCoro::sleepFor(std::chrono::milliseconds(150));
    }
}

void barrageReadStdin(BarrageProcessState_c &st)
{
    char buf[4096];
    const ssize_t n = ::read(0, buf, sizeof buf);
    // End of input leaves the descriptor readable, so the notifier would keep firing unless it is
    // switched off.
    if (n <= 0) {
        st.stdinNotifier->setEnabled(false);
        return;
    }
    st.stdinBuffer.append(buf, int(n));
    qsizetype nl;
    // One read may hold several commands or only part of one; an unfinished line stays in the
    // buffer for the next call.
    while ((nl = st.stdinBuffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(st.stdinBuffer.left(nl)).trimmed();
        st.stdinBuffer.remove(0, nl + 1);
        if (line.startsWith(u"shot "_s) && st.view) {
            const QString path = line.mid(5);
            QScreen *screen = st.view->screen();
            const QRect g = st.view->frameGeometry();
            // The grab takes coordinates relative to the screen: a window at x 2020 on a screen
            // that begins at 1920 is grabbed from 100.
            QPixmap pm = screen ? screen->grabWindow(0, g.x() - screen->geometry().x(), g.y() - screen->geometry().y(),
                                                     g.width(), g.height())
                                : st.view->grab();
            pm.save(path, "PNG");
            barrageTrace(u"overlay shot "_s + path);
        }
    }
}

// The arguments are taken by value so the copies live in the coroutine frame across the wait for
// the connection. Without a usable port the link is skipped and the window still appears.
QCoro::Task<> barrageInitDo(BarrageProcessState_c *st, QStringList args, QString token)
{
    if (args.size() <= 1) {
        barrageEnd(0);
        co_return;
    }
    if (barrageFault(u"init"_s)) {
        barrageEnd(BarrageProcess_c::exitInitError);
        co_return;
    }
    if (const auto port = BarrageProcess_c::portOf(args)) {
        auto link = co_await BarrageLink::connect(
            *port, u"127.0.0.1"_s, [](const QString &t) { return BarrageMsg_c::formJsonStr(t); },
            [](const BarrageMsg_c &m) { return m.toJsonStr(); }, std::chrono::milliseconds(10000));
        if (!link) {
            barrageEnd(0);
            co_return;
        }
        st->link = std::move(link);
        // The token must be the first frame, so it goes out before listening starts.
        st->link->sendString(token);
        st->link->listen([st](const BarrageMsg_c &m) { st->store.receiveMsg(m); },
                         [] { barrageEnd(0); });
        barrageTrace(u"overlay connected"_s);
    }
    // The window: 960 x 640 centred on the display under the cursor until the first placement.
    BarrageOverlayView_c *view = st->view.get();
    const QRect d = barrageDisplayUnderCursor();
    if (view->geometry().size() == QSize(0, 0) || !view->isVisible()) {
        constexpr QSize first(PlatformOverlayWindow_c::firstWidth, PlatformOverlayWindow_c::firstHeight);
        view->resize(first);
        // On a 1920 x 1080 display at the origin, center() is (959, 539), so the window starts at
        // (479, 219).
        view->move(d.center() - QPoint(first.width() / 2, first.height() / 2));
    }
    PlatformOverlayWindow_c::show(view);
}

} // namespace

std::optional<quint16> BarrageProcess_c::portOf(const QStringList &args)
{
    const auto parse = [](const QString &s) -> std::optional<quint16> {
        bool ok = false;
        const uint v = s.trimmed().toUInt(&ok);
        // Without the upper bound the cast to quint16 would wrap: 65537 would become port 1.
        if (!ok || v == 0 || v > 65535)
            return std::nullopt;
        return quint16(v);
    };
    if (args.size() >= 2)
        if (const auto p = parse(args.at(1)))
            return p;
    if (args.size() >= 3)
        return parse(args.at(2));
    return std::nullopt;
}

int BarrageProcess_c::run(const QStringList &args)
{
    QApplication::setQuitOnLastWindowClosed(false);
    // The token is read once and taken out of the environment so no child inherits it.
    const QString token = qEnvironmentVariable(qPrintable(tokenEnvName()));
    qunsetenv(qPrintable(tokenEnvName()));
    snvDetach(barrageHoldKey(args), "BarrageProcess.holdKey");

    std::unique_ptr<BarrageProcessState_c> st;
    try {
        if (barrageFault(u"setup"_s))
            throw std::runtime_error("overlay setup fault");
        st = std::make_unique<BarrageProcessState_c>();
        st->store.exitProcess = [](int code) { barrageEnd(code); };
        st->view = std::make_unique<BarrageOverlayView_c>(st->store);
        st->view->makeOverlayWindow();
        BarrageOverlayView_c *view = st->view.get();
        st->store.displayGeometry = [] { return barrageDisplayUnderCursor(); };
        st->store.windowGeometry = [view] { return view->geometry(); };
        st->store.setWindowGeometry = [view](QRect r) {
            view->setGeometry(r);
            PlatformOverlayWindow_c::passPointer(view);
            barrageTrace(u"overlay placed %1 %2 %3 %4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
        };
        QObject::connect(view, &BarrageOverlayView_c::firstFramePainted, view, [] { barrageTrace(u"overlay painted"_s); });
        QObject::connect(&st->store, &BarrageStore::handled, view,
                         [](qint64 cmd) { barrageTrace(u"overlay cmd "_s + QString::number(cmd)); });
        if (barrageTraceOn()) {
            st->stdinNotifier = std::make_unique<QSocketNotifier>(0, QSocketNotifier::Read);
            BarrageProcessState_c *raw = st.get();
            QObject::connect(st->stdinNotifier.get(), &QSocketNotifier::activated, view, [raw] { barrageReadStdin(*raw); });
        }
    } catch (...) {
        return exitSetupError;
    }
    BarrageProcessState_c *raw = st.get();
    QTimer::singleShot(0, qApp, [raw, args, token] { snvDetach(barrageInitDo(raw, args, token), "BarrageStore.initDo"); });
    const int code = QApplication::exec();
    if (st->link)
        st->link->close();
    // Both go while the state still exists: the notifier's handler uses it, and the view refers to
    // its store.
    st->stdinNotifier.reset();
    st->view.reset();
    return code;
}
