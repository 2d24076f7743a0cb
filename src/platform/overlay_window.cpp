#include "platform/overlay_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

using namespace Qt::StringLiterals;

QString PlatformOverlayWindow_c::title() { return u"Sonvia-悬浮歌词"_s; }

void PlatformOverlayWindow_c::prepare(QWidget *window)
{
    window->setWindowTitle(title());
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_NoSystemBackground);
    window->setFocusPolicy(Qt::NoFocus);
    window->resize(firstWidth, firstHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(firstWidth / 2, firstHeight / 2));
    }
}

void PlatformOverlayWindow_c::show(QWidget *window)
{
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A tool window stays out of the taskbar; input passes to the windows below.
    window->setWindowFlag(Qt::Tool, true);
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->setWindowFlag(Qt::WindowTransparentForInput, true);
    window->show();
}
