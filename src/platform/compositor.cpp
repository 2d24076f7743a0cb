/*
 * Tells whether a compositing manager is running by asking who owns its X selection, and reports
 * later changes of that owner. The one-off query and the watch both derive the selection's name
 * from DISPLAY and use the connection of PlatformX11Keys_c. The watch subscribes to XFixes owner
 * events on the root window and picks them out of Qt's native event stream. It then repeats the
 * query from the event loop, and the answer decides which callback runs.
 */
#include "platform/compositor.h"

#include "platform/x11_keys.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>
#include <QtGlobal>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace {

// The selection a compositing manager of DISPLAY's screen owns (":0.1" → "_NET_WM_CM_S1").
xcb_atom_t compositorSelection(xcb_connection_t *c)
{
    const QByteArray display = qgetenv("DISPLAY");
    // Only a dot after the last colon starts a screen number: ":0.1" gives 1, ":0" gives 0, and
    // the dot in "host.lan:0" comes before the colon, so that gives 0 too.
    const int dot = display.lastIndexOf('.');
    const int colon = display.lastIndexOf(':');
    const int screen = dot > colon && colon >= 0 ? display.mid(dot + 1).toInt() : 0;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 0 lets the server create a missing atom, so a watch can be set up before any compositor
    // has run.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(name.size()), name.constData()), nullptr);
    const xcb_atom_t out = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    return out;
}

} // namespace

bool PlatformCompositor_c::isActive()
{
    xcb_connection_t *c = PlatformX11Keys_c::connection();
    if (!c)
        return true;
    const xcb_atom_t selection = compositorSelection(c);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    // A failed request leaves a null reply and counts as no compositor.
    const bool active = owner && owner->owner != XCB_NONE;
    std::free(owner);
    return active;
}

struct PlatformCompositorWatch_c::Impl : public QAbstractNativeEventFilter
{
    struct Calls_c
    {
        std::function<void()> lost;
        std::function<void()> gained;
    };
    // A queued check holds this only weakly, so a check still pending when the watch is destroyed
    // finds nothing and calls nobody.
    std::shared_ptr<Calls_c> calls;
    xcb_atom_t selection = XCB_ATOM_NONE;
    // Stays 0 until the constructor has passed its early returns; the destructor takes 0 to mean
    // there is nothing to undo.
    quint8 notifyType = 0;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *e = static_cast<const xcb_generic_event_t *>(message);
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        if ((e->response_type & 0x7f) != notifyType)
            return false;
        const auto *n = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(e);
        if (n->selection != selection)
            return false;
        // Asked once the event is handled: a new compositor may already own the selection.
        QTimer::singleShot(0, qApp, [weak = std::weak_ptr(calls)] {
            const auto f = weak.lock();
            if (!f)
                return;
            if (!PlatformCompositor_c::isActive()) {
                if (f->lost)
                    f->lost();
            } else if (f->gained) {
                f->gained();
            }
        });
        return false;
    }
};

PlatformCompositorWatch_c::PlatformCompositorWatch_c(std::function<void()> lost, std::function<void()> gained)
    : d(std::make_unique<Impl>())
{
    d->calls = std::make_shared<Impl::Calls_c>(Impl::Calls_c{std::move(lost), std::move(gained)});
    xcb_connection_t *c = PlatformX11Keys_c::connection();
    if (!c)
        return;
    // This reply belongs to xcb's own cache and must not be freed, unlike the other replies here.
    const xcb_query_extension_reply_t *fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!fixes || !fixes->present)
        return;
    // XFixes expects a client to negotiate the version before its other requests; the answer
    // itself is not needed.
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    d->selection = compositorSelection(c);
    if (d->selection == XCB_ATOM_NONE)
        return;
    // The server assigns extension event numbers at run time, so the type is the extension's base
    // plus a fixed offset.
    d->notifyType = quint8(fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    xcb_xfixes_select_selection_input(c, PlatformX11Keys_c::rootWindow(), d->selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(d.get());
}

PlatformCompositorWatch_c::~PlatformCompositorWatch_c()
{
    if (d->notifyType == 0)
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(d.get());
    if (xcb_connection_t *c = PlatformX11Keys_c::connection()) {
        xcb_xfixes_select_selection_input(c, PlatformX11Keys_c::rootWindow(), d->selection, 0);
        xcb_flush(c);
    }
}
