/*
 * Answers questions about the X keyboard map through Qt's own connection, which is asked for on
 * each call and not cached. The key lookups share one symbol table, allocated on first need and
 * kept until refreshKeyMap() drops it. Without a QGuiApplication or its X11 interface the results
 * are null, 0, an empty optional or the Mod2 fallback.
 */
#include "platform/x11_keys.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

struct X11KeySymbols
{
    xcb_key_symbols_t *table = nullptr;
    ~X11KeySymbols() { reset(); }
    void reset()
    {
        if (table)
            xcb_key_symbols_free(table);
        // Clearing the pointer makes x11KeyTable() allocate a new table and keeps the destructor
        // from freeing the old one twice.
        table = nullptr;
    }
};

X11KeySymbols &x11KeySymbols()
{
    static X11KeySymbols symbols;
    return symbols;
}

xcb_key_symbols_t *x11KeyTable()
{
    xcb_connection_t *c = PlatformX11Keys_c::connection();
    if (!c)
        return nullptr;
    X11KeySymbols &s = x11KeySymbols();
    if (!s.table)
        s.table = xcb_key_symbols_alloc(c);
    return s.table;
}

} // namespace

xcb_connection_t *PlatformX11Keys_c::connection()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

quint32 PlatformX11Keys_c::rootWindow()
{
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem ? it.data->root : 0;
}

std::optional<quint8> PlatformX11Keys_c::keycodeOf(quint32 keysym)
{
    xcb_key_symbols_t *table = x11KeyTable();
    if (!table)
        return std::nullopt;
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(table, keysym);
    std::optional<quint8> out;
    // The library ends the list with XCB_NO_SYMBOL, so that value in first place means no key has
    // the keysym.
    if (codes && codes[0] != XCB_NO_SYMBOL)
        out = codes[0];
    std::free(codes);
    return out;
}

std::optional<quint32> PlatformX11Keys_c::plainKeysymOf(quint32 keycode)
{
    xcb_key_symbols_t *table = x11KeyTable();
    // Key codes have 8 bits; without this check 321 would be cast to 65 and name another key.
    if (!table || keycode > 255)
        return std::nullopt;
    const xcb_keysym_t sym = xcb_key_symbols_get_keysym(table, xcb_keycode_t(keycode), 0);
    if (sym == XCB_NO_SYMBOL)
        return std::nullopt;
    return sym;
}

quint16 PlatformX11Keys_c::numLockMask()
{
    xcb_connection_t *c = connection();
    const auto numLock = keycodeOf(0xFF7F);
    if (!c || !numLock)
        return XCB_MOD_MASK_2;
    xcb_get_modifier_mapping_reply_t *reply = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (!reply)
        return XCB_MOD_MASK_2;
    quint16 mask = XCB_MOD_MASK_2;
    // The codes lie inside `reply`, in eight rows of `perModifier` entries, so the reply is freed
    // only after the search. A match in row 4 gives 1 << 4 = 16, which is Mod2; if several rows
    // match, the last one wins.
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    for (int mod = 0; mod < 8; ++mod)
        for (int i = 0; i < perModifier; ++i)
            if (codes[mod * perModifier + i] == *numLock)
                mask = quint16(1u << mod);
    std::free(reply);
    return mask;
}

void PlatformX11Keys_c::refreshKeyMap()
{
    x11KeySymbols().reset();
}
