// A drag source for the end-to-end tests: a small window that a pointer press and move drags
// from, through the X server's drag-and-drop protocol (XDND, Qt's own source), as a file manager
// or a browser does.
//   sonvia-test-drag-source [--at X,Y] --uri URI... | --text TEXT
// Prints "shown" once its window is on screen and "dropped <copy|move|link|none>" when the drag
// ends, then quits.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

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
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        const char *name = action == Qt::CopyAction ? "copy"
            : action == Qt::MoveAction              ? "move"
            : action == Qt::LinkAction              ? "link"
                                                    : "none";
        std::printf("dropped %s\n", name);
        std::fflush(stdout);
        QApplication::quit();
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
    DragSource source(urls, text);
    source.move(at);
    source.show();
    return QApplication::exec();
}
