#include "platform/global_hot_keys.h"

#include "platform/hid_keys.h"
#include "platform/x11_keys.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr quint16 kHotKeyModMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

quint16 hotKeyModifiers(const PlatformHotKey_c &c)
{
    quint16 m = 0;
    if (c.alt)
        m |= XCB_MOD_MASK_1;
    if (c.shift)
        m |= XCB_MOD_MASK_SHIFT;
    if (c.control)
        m |= XCB_MOD_MASK_CONTROL;
    if (c.meta)
        m |= XCB_MOD_MASK_4;
    return m;
}

} // namespace

struct PlatformGlobalHotKeys_c::Impl : public QAbstractNativeEventFilter
{
    struct HotKeyGrab
    {
        quint8 keycode = 0;
        quint16 modifiers = 0;
        QList<quint16> variants; // the modifier sets grabbed (with NumLock and CapsLock)
        std::function<void()> onPress;
        // The key's last press and release (X server time), to tell a held key's repeats.
        bool down = false;
        quint32 pressedAt = 0;
        quint32 releasedAt = 0;
    };
    // A press while the key is down within this span of the last press is the server's repeat
    // (its delay is 660 ms by default, then 25 a second); a release that was never seen does not
    // swallow a later press for longer.
    static constexpr quint32 kRepeatSpanMs = 1000;
    QHash<int, HotKeyGrab> grabs;
    int nextHandle = 1;
    QString lastError;
    bool filterInstalled = false;
    int suspended = 0;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || grabs.isEmpty() || suspended > 0)
            return false;
        auto *ev = static_cast<xcb_generic_event_t *>(message);
        const quint8 type = ev->response_type & 0x7F;
        if (type == XCB_MAPPING_NOTIFY) {
            PlatformX11Keys_c::refreshKeyMap();
            return false;
        }
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(ev);
        if (key->event != PlatformX11Keys_c::rootWindow())
            return false;
        const quint16 mods = key->state & kHotKeyModMask;
        bool taken = false;
        for (HotKeyGrab &g : grabs) {
            if (g.keycode != key->detail)
                continue;
            if (type == XCB_KEY_RELEASE) {
                // The modifiers may be let go first: any release of the key ends its hold.
                g.down = false;
                g.releasedAt = key->time;
                taken = taken || g.modifiers == mods;
                continue;
            }
            if (g.modifiers != mods)
                continue;
            // A held key repeats as further presses (with the server's detectable repeat) or as
            // release and press pairs of one time: one hold is one press.
            const bool repeat = (g.down && quint32(key->time - g.pressedAt) <= kRepeatSpanMs)
                                || (g.releasedAt != 0 && key->time == g.releasedAt);
            g.down = true;
            g.pressedAt = key->time;
            if (!repeat && g.onPress) {
                // Run after the X event is done with; the handler may change the grabs.
                QTimer::singleShot(0, QCoreApplication::instance(), g.onPress);
            }
            return true;
        }
        return taken;
    }

    // Grabs `variants` of g's key; the granted ones go to g.variants. False when one was refused.
    static bool grab(HotKeyGrab &g, const QList<quint16> &variants)
    {
        xcb_connection_t *c = PlatformX11Keys_c::connection();
        if (!c)
            return false;
        const quint32 root = PlatformX11Keys_c::rootWindow();
        QList<xcb_void_cookie_t> cookies;
        for (quint16 v : variants)
            cookies << xcb_grab_key_checked(c, 0, root, v, g.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        bool refused = false;
        g.variants.clear();
        for (int i = 0; i < cookies.size(); ++i) {
            if (xcb_generic_error_t *error = xcb_request_check(c, cookies[i])) {
                refused = true;
                std::free(error);
            } else {
                g.variants << variants[i];
            }
        }
        xcb_flush(c);
        return !refused;
    }

    static void ungrab(const HotKeyGrab &g)
    {
        xcb_connection_t *c = PlatformX11Keys_c::connection();
        if (!c)
            return;
        const quint32 root = PlatformX11Keys_c::rootWindow();
        for (quint16 v : g.variants)
            xcb_ungrab_key(c, g.keycode, root, v);
        xcb_flush(c);
    }
};

PlatformGlobalHotKeys_c::PlatformGlobalHotKeys_c() : d(std::make_unique<Impl>()) {}

PlatformGlobalHotKeys_c::~PlatformGlobalHotKeys_c()
{
    if (d->filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(d.get());
}

PlatformGlobalHotKeys_c &PlatformGlobalHotKeys_c::to()
{
    static PlatformGlobalHotKeys_c instance;
    return instance;
}

bool PlatformGlobalHotKeys_c::available() const
{
    return PlatformX11Keys_c::connection() != nullptr;
}

int PlatformGlobalHotKeys_c::count() const { return int(d->grabs.size()); }

QString PlatformGlobalHotKeys_c::lastError() const { return d->lastError; }

std::optional<int> PlatformGlobalHotKeys_c::registerKey(const PlatformHotKey_c &combo, std::function<void()> onPress)
{
    auto refuse = [this](const QString &why) -> std::optional<int> {
        d->lastError = why;
        return std::nullopt;
    };
    xcb_connection_t *c = PlatformX11Keys_c::connection();
    if (!c)
        return refuse(u"the window system offers no global key grab (not X11)"_s);
    const auto sym = PlatformHidKeys_c::keysymOf(combo.usage);
    if (!sym)
        return refuse(u"key "_s + QString::number(combo.usage) + u" has no X keysym"_s);
    const auto keycode = PlatformX11Keys_c::keycodeOf(*sym);
    if (!keycode)
        return refuse(u"the keyboard map has no key for keysym 0x"_s + QString::number(*sym, 16));
    Impl::HotKeyGrab g;
    g.keycode = *keycode;
    g.modifiers = hotKeyModifiers(combo);
    g.onPress = std::move(onPress);
    for (const Impl::HotKeyGrab &held : std::as_const(d->grabs))
        if (held.keycode == g.keycode && held.modifiers == g.modifiers)
            return refuse(u"the combination is held by this program already"_s);

    const quint16 numLock = PlatformX11Keys_c::numLockMask();
    QList<quint16> variants{g.modifiers};
    for (quint16 extra : {quint16(XCB_MOD_MASK_LOCK), numLock, quint16(XCB_MOD_MASK_LOCK | numLock)})
        if (!(g.modifiers & extra) && !variants.contains(quint16(g.modifiers | extra)))
            variants << quint16(g.modifiers | extra);
    const bool granted = Impl::grab(g, variants);
    if (!granted || d->suspended > 0) {
        // Refused: give back what was granted. Suspended: the grab only tested that the
        // combination is free; it is taken again on resume.
        Impl::ungrab(g);
        if (!granted)
            return refuse(u"the X server refused the grab (another client holds the combination)"_s);
        g.variants = variants;
    }
    if (!d->filterInstalled) {
        QCoreApplication::instance()->installNativeEventFilter(d.get());
        d->filterInstalled = true;
    }
    const int handle = d->nextHandle++;
    d->grabs.insert(handle, std::move(g));
    d->lastError.clear();
    return handle;
}

void PlatformGlobalHotKeys_c::unregisterKey(int handle)
{
    const auto it = d->grabs.find(handle);
    if (it == d->grabs.end())
        return;
    if (d->suspended == 0)
        Impl::ungrab(*it);
    d->grabs.erase(it);
}

void PlatformGlobalHotKeys_c::suspend()
{
    if (d->suspended++ > 0)
        return;
    for (Impl::HotKeyGrab &g : d->grabs) {
        Impl::ungrab(g);
        g.down = false; // its release goes elsewhere now
    }
}

void PlatformGlobalHotKeys_c::resume()
{
    if (d->suspended == 0 || --d->suspended > 0)
        return;
    // A combination another client took meanwhile stays registered without its grab.
    for (Impl::HotKeyGrab &g : d->grabs) {
        const QList<quint16> variants = g.variants;
        Impl::grab(g, variants);
    }
}

bool PlatformGlobalHotKeys_c::isSuspended() const { return d->suspended > 0; }
