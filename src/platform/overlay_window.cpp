/*
 * Sets up a click-through window in two stages. prepare sets the Qt options before the window
 * exists; show then maps it and empties its X input shape, which needs a real X window.
 */
#include "platform/overlay_window.h"

#include "platform/x11_keys.h"

#include <QWidget>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

QString PlatformOverlayWindow_c::title() { return u"Sonvia-悬浮歌词"_s; }

void PlatformOverlayWindow_c::prepare(QWidget *window)
{
    window->setWindowTitle(title());
    // A tool window stays out of the taskbar; bypassing the window manager keeps it unframed.
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
                           | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_NoSystemBackground);
    window->setFocusPolicy(Qt::NoFocus);
}

void PlatformOverlayWindow_c::show(QWidget *window)
{
    window->show();
    passPointer(window);
}

void PlatformOverlayWindow_c::passPointer(QWidget *window)
{
    xcb_connection_t *c = PlatformX11Keys_c::connection();
    // Checked before winId, which would otherwise create the window as a side effect.
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shape || !shape->present)
        return;
    auto w = xcb_window_t(window->winId());
    // Up to the root: a manager that frames the window anyway gets a frame the pointer passes.
    for (int depth = 0; w != XCB_NONE && depth < 8; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree)
            break;
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        std::free(tree);
        // Setting zero rectangles makes the input region empty; the visible shape is not affected.
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0, 0, nullptr);
        if (parent == root)
            break;
        w = parent;
    }
    xcb_flush(c);
}
