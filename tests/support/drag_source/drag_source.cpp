// A drag source for the end-to-end tests: a small window that a pointer press and move drags
// from, through the X server's drag-and-drop protocol (XDND, Qt's own source), as a file manager
// or a browser does.
//   sonvia-test-drag-source [--at X,Y] --uri URI... | --text TEXT
// Prints "shown" once its window is on screen, "dragging" once the drag holds the pointer,
// "status accept" or "status refuse" for each answer of a target to where the pointer is
// (XdndStatus), and "dropped <copy|move|link|none>" once the target has finished with the drop
// (XdndFinished: it has read the data), then quits. Qt's drag ends at the button's release,
// before the target asks for the data, so the source stays until then.

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <xcb/xcb.h>

namespace {

// Reads the target's answers: XdndStatus (whether it would take a drop where the pointer is) and
// XdndFinished (whether it took the drop, and its action).
class FinishedFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *e = static_cast<xcb_generic_event_t *>(message);
        if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        auto *m = reinterpret_cast<xcb_client_message_event_t *>(e);
        if (m->type == atom("XdndStatus")) {
            std::printf("status %s\n", (m->data.data32[1] & 1) ? "accept" : "refuse");
            std::fflush(stdout);
            return false;
        }
        if (m->type != atom("XdndFinished"))
            return false;
        const bool accepted = m->data.data32[1] & 1;
        const xcb_atom_t action = m->data.data32[2];
        const char *name = !accepted                         ? "none"
            : action == atom("XdndActionMove")               ? "move"
            : action == atom("XdndActionLink")               ? "link"
                                                             : "copy";
        // After Qt's own handling of the message.
        QTimer::singleShot(0, [name] { finish(name); });
        return false;
    }
    static void finish(const char *name)
    {
        static bool done = false;
        if (std::exchange(done, true))
            return;
        std::printf("dropped %s\n", name);
        std::fflush(stdout);
        QApplication::quit();
    }

private:
    xcb_atom_t atom(const char *name)
    {
        auto *native = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *c = native ? native->connection() : nullptr;
        if (!c)
            return XCB_ATOM_NONE;
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
};

class DragSource : public QWidget
{
public:
    DragSource(QList<QUrl> urls, QString text) : m_urls(std::move(urls)), m_text(std::move(text))
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
        setFixedSize(96, 48);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(40, 90, 160));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("drag"));
        if (!m_shown) {
            m_shown = true;
            // After this frame reaches the server.
            QTimer::singleShot(100, this, [] {
                std::printf("shown\n");
                std::fflush(stdout);
            });
        }
    }
    void mousePressEvent(QMouseEvent *e) override { m_pressedAt = e->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (m_dragging || !(e->buttons() & Qt::LeftButton)
            || (e->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        auto *data = new QMimeData;
        if (!m_urls.isEmpty())
            data->setUrls(m_urls);
        else
            data->setText(m_text);
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        // Within the drag's own loop: the pointer is held by then.
        QTimer::singleShot(0, [] {
            std::printf("dragging\n");
            std::fflush(stdout);
        });
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        // Refused where the button was let go: no target will finish. Else the target's
        // XdndFinished, or the end of the wait for it.
        if (action == Qt::IgnoreAction)
            FinishedFilter::finish("none");
        else
            QTimer::singleShot(15000, [] { FinishedFilter::finish("unfinished"); });
    }

private:
    QList<QUrl> m_urls;
    QString m_text;
    QPoint m_pressedAt;
    bool m_shown = false;
    bool m_dragging = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    QList<QUrl> urls;
    QString text;
    QPoint at(1800, 1000);
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--uri"))
            urls.append(QUrl(args[i + 1]));
        else if (args[i] == QStringLiteral("--text"))
            text = args[i + 1];
        else if (args[i] == QStringLiteral("--at"))
            at = QPoint(args[i + 1].section(u',', 0, 0).toInt(), args[i + 1].section(u',', 1, 1).toInt());
    }
    if (urls.isEmpty() && text.isEmpty()) {
        std::fprintf(stderr, "usage: sonvia-test-drag-source [--at X,Y] --uri URI... | --text TEXT\n");
        return 2;
    }
    FinishedFilter finished;
    app.installNativeEventFilter(&finished);
    DragSource source(urls, text);
    source.move(at);
    source.show();
    return QApplication::exec();
}
