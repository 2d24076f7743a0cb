/*
 * Translates between USB HID usages, X keysyms and Qt keys through one table that is built on
 * first use and then shared by the lookups. Each lookup scans the rows in order and answers
 * nothing when no row fits. For a key event the physical key is tried first, by its native scan
 * code and keysym, and Qt's key value serves as the fallback.
 */
#include "platform/hid_keys.h"

#include "platform/x11_keys.h"

#include <QKeyEvent>

#include <array>

namespace {

// One key in its three notations. A 0 in qtKey or keysym means the key has no counterpart there,
// and the lookups never match on it.
struct HidKeyRow
{
    // The HID usage page sits above the low 16 bits and the usage ID in them: 0x70004 is page
    // 0x07, ID 0x04, and 0xC00CD is page 0x0C, ID 0xCD.
    qint64 usage;
    int qtKey;
    // Tells the number pad from main keys that share a Qt key: Key_Slash is 0x70038 without it and
    // 0x70054 with it.
    bool keypad;
    quint32 keysym;
};

// Base of the XFree86 vendor keysyms; the rows add an offset, so volume up is 0x1008FF00 + 0x13 =
// 0x1008FF13.
constexpr quint32 kXf86 = 0x1008FF00;

QList<HidKeyRow> hidKeyRowsBuild()
{
    QList<HidKeyRow> rows;
    // Letters are consecutive in all three notations: i = 2 gives 0x70006, Key_C and 'c'. The
    // keysym is the lower-case one, which usageOfKeysym relies on.
    for (int i = 0; i < 26; ++i)
        rows.append({0x70004 + i, Qt::Key_A + i, false, quint32('a' + i)});
    for (int i = 0; i < 9; ++i)
        rows.append({0x7001E + i, Qt::Key_1 + i, false, quint32('1' + i)});
    // HID places 0 after 9 (0x70026), while Qt and the keysyms place it before 1, so it cannot be
    // part of the loop.
    rows.append({0x70027, Qt::Key_0, false, '0'});
    const std::array<HidKeyRow, 24> plain{{
        {0x70028, Qt::Key_Return, false, 0xFF0D}, {0x70029, Qt::Key_Escape, false, 0xFF1B},
        {0x7002A, Qt::Key_Backspace, false, 0xFF08}, {0x7002B, Qt::Key_Tab, false, 0xFF09},
        {0x7002C, Qt::Key_Space, false, 0x20}, {0x7002D, Qt::Key_Minus, false, 0x2D},
        {0x7002E, Qt::Key_Equal, false, 0x3D}, {0x7002F, Qt::Key_BracketLeft, false, 0x5B},
        {0x70030, Qt::Key_BracketRight, false, 0x5D}, {0x70031, Qt::Key_Backslash, false, 0x5C},
        {0x70033, Qt::Key_Semicolon, false, 0x3B}, {0x70034, Qt::Key_Apostrophe, false, 0x27},
        {0x70035, Qt::Key_QuoteLeft, false, 0x60}, {0x70036, Qt::Key_Comma, false, 0x2C},
        {0x70037, Qt::Key_Period, false, 0x2E}, {0x70038, Qt::Key_Slash, false, 0x2F},
        {0x70039, Qt::Key_CapsLock, false, 0xFFE5}, {0x70046, Qt::Key_Print, false, 0xFF61},
        {0x70047, Qt::Key_ScrollLock, false, 0xFF14}, {0x70048, Qt::Key_Pause, false, 0xFF13},
        {0x70049, Qt::Key_Insert, false, 0xFF63}, {0x7004A, Qt::Key_Home, false, 0xFF50},
        {0x7004B, Qt::Key_PageUp, false, 0xFF55}, {0x7004C, Qt::Key_Delete, false, 0xFFFF},
    }};
    rows.append(QList<HidKeyRow>(plain.begin(), plain.end()));
    for (int i = 0; i < 12; ++i)
        rows.append({0x7003A + i, Qt::Key_F1 + i, false, quint32(0xFFBE + i)});
    // The usages jump from F12 at 0x70045 to F13 at 0x70068, but the keysyms run on from 0xFFC9 to
    // 0xFFCA.
    for (int i = 0; i < 12; ++i)
        rows.append({0x70068 + i, Qt::Key_F13 + i, false, quint32(0xFFCA + i)});
    const std::array<HidKeyRow, 18> nav{{
        {0x7004D, Qt::Key_End, false, 0xFF57}, {0x7004E, Qt::Key_PageDown, false, 0xFF56},
        {0x7004F, Qt::Key_Right, false, 0xFF53}, {0x70050, Qt::Key_Left, false, 0xFF51},
        {0x70051, Qt::Key_Down, false, 0xFF54}, {0x70052, Qt::Key_Up, false, 0xFF52},
        {0x70053, Qt::Key_NumLock, false, 0xFF7F}, {0x70054, Qt::Key_Slash, true, 0xFFAF},
        {0x70055, Qt::Key_Asterisk, true, 0xFFAA}, {0x70056, Qt::Key_Minus, true, 0xFFAD},
        {0x70057, Qt::Key_Plus, true, 0xFFAB}, {0x70058, Qt::Key_Enter, true, 0xFF8D},
        {0x70063, Qt::Key_Period, true, 0xFFAE}, {0x70065, Qt::Key_Menu, false, 0xFF67},
        {0x70066, Qt::Key_PowerOff, false, kXf86 + 0x2A}, {0x70067, Qt::Key_Equal, true, 0xFFBD},
        {0x70075, Qt::Key_Help, false, 0xFF6A}, {0x7007F, Qt::Key_VolumeMute, false, kXf86 + 0x12},
    }};
    rows.append(QList<HidKeyRow>(nav.begin(), nav.end()));
    // As on the main row, 0 follows 9 in HID (0x70061, then 0x70062) but comes first among the
    // keysyms, hence its own row.
    for (int i = 0; i < 9; ++i)
        rows.append({0x70059 + i, Qt::Key_1 + i, true, quint32(0xFFB1 + i)});
    rows.append({0x70062, Qt::Key_0, true, 0xFFB0});
    // The right-hand modifiers 0x700E4 to 0x700E7 carry no Qt key, so a lookup by Key_Control
    // answers the left one, 0x700E0; only their keysyms tell the sides apart. 0xC00B0 has no
    // keysym and can be found by its Qt key alone.
    const std::array<HidKeyRow, 32> more{{
        {0x70080, Qt::Key_VolumeUp, false, kXf86 + 0x13}, {0x70081, Qt::Key_VolumeDown, false, kXf86 + 0x11},
        {0x700E0, Qt::Key_Control, false, 0xFFE3}, {0x700E1, Qt::Key_Shift, false, 0xFFE1},
        {0x700E2, Qt::Key_Alt, false, 0xFFE9}, {0x700E3, Qt::Key_Meta, false, 0xFFEB},
        {0x700E4, 0, false, 0xFFE4}, {0x700E5, 0, false, 0xFFE2},
        {0x700E6, 0, false, 0xFFEA}, {0x700E7, 0, false, 0xFFEC},
        {0x10082, Qt::Key_Sleep, false, kXf86 + 0x2F}, {0x10083, Qt::Key_WakeUp, false, kXf86 + 0x2B},
        {0xC006F, Qt::Key_MonBrightnessUp, false, kXf86 + 0x02}, {0xC0070, Qt::Key_MonBrightnessDown, false, kXf86 + 0x03},
        {0xC00CD, Qt::Key_MediaTogglePlayPause, false, kXf86 + 0x14}, {0xC00B0, Qt::Key_MediaPlay, false, 0},
        {0xC00B1, Qt::Key_MediaPause, false, kXf86 + 0x31}, {0xC00B2, Qt::Key_MediaRecord, false, kXf86 + 0x1C},
        {0xC00B3, Qt::Key_AudioForward, false, kXf86 + 0x97}, {0xC00B4, Qt::Key_AudioRewind, false, kXf86 + 0x3E},
        {0xC00B5, Qt::Key_MediaNext, false, kXf86 + 0x17}, {0xC00B6, Qt::Key_MediaPrevious, false, kXf86 + 0x16},
        {0xC00B7, Qt::Key_MediaStop, false, kXf86 + 0x15}, {0xC00B8, Qt::Key_Eject, false, kXf86 + 0x2C},
        {0xC018A, Qt::Key_LaunchMail, false, kXf86 + 0x19}, {0xC0221, Qt::Key_Search, false, kXf86 + 0x1B},
        {0xC0223, Qt::Key_HomePage, false, kXf86 + 0x18}, {0xC0224, Qt::Key_Back, false, kXf86 + 0x26},
        {0xC0225, Qt::Key_Forward, false, kXf86 + 0x27}, {0xC0226, Qt::Key_Stop, false, kXf86 + 0x28},
        {0xC0227, Qt::Key_Refresh, false, kXf86 + 0x29}, {0xC022A, Qt::Key_Favorites, false, kXf86 + 0x30},
    }};
    rows.append(QList<HidKeyRow>(more.begin(), more.end()));
    return rows;
}

const QList<HidKeyRow> &hidKeyRows()
{
    static const QList<HidKeyRow> rows = hidKeyRowsBuild();
    return rows;
}

// The number pad's keysyms with NumLock off, as the X server reports them in column 0.
constexpr std::array<std::pair<quint32, qint64>, 11> kHidKeypadAliases{{
    {0xFF9C, 0x70059}, {0xFF99, 0x7005A}, {0xFF9B, 0x7005B}, {0xFF96, 0x7005C}, {0xFF9D, 0x7005D},
    {0xFF98, 0x7005E}, {0xFF95, 0x7005F}, {0xFF97, 0x70060}, {0xFF9A, 0x70061}, {0xFF9E, 0x70062},
    {0xFF9F, 0x70063},
}};

} // namespace

std::optional<quint32> PlatformHidKeys_c::keysymOf(qint64 usage)
{
    // A listed usage without a keysym answers nothing, just like an unknown usage.
    for (const HidKeyRow &r : hidKeyRows())
        if (r.usage == usage)
            return r.keysym ? std::optional<quint32>(r.keysym) : std::nullopt;
    return std::nullopt;
}

std::optional<qint64> PlatformHidKeys_c::usageOfKeysym(quint32 keysym)
{
    // The table holds lower-case letters only, so 'Q' (0x51) is folded to 'q' (0x71) first.
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 'a' - 'A';
    for (const HidKeyRow &r : hidKeyRows())
        if (r.keysym && r.keysym == keysym)
            return r.usage;
    // Number pad 1 is found as 0xFFB1 in the table or as 0xFF9C here, and both give 0x70059. The
    // way back through keysymOf gives 0xFFB1.
    for (const auto &[sym, usage] : kHidKeypadAliases)
        if (sym == keysym)
            return usage;
    return std::nullopt;
}

std::optional<qint64> PlatformHidKeys_c::usageOfQtKey(int key, bool keypad)
{
    for (const HidKeyRow &r : hidKeyRows())
        if (r.qtKey && r.qtKey == key && r.keypad == keypad)
            return r.usage;
    // Key_Left with the keypad flag has no row of its own, so the second try answers the arrow
    // key, 0x70050. Passing false ends the recursion after one step.
    if (keypad) // keys Qt marks as keypad that have no number-pad usage of their own
        return usageOfQtKey(key, false);
    return std::nullopt;
}

std::optional<qint64> PlatformHidKeys_c::usageOf(const QKeyEvent &event)
{
    // The scan code names the physical key, while event.key() changes with Shift: on a US layout
    // Shift+1 reports Key_Exclam, which has no row. A scan code of 0 means the event carries none.
    if (event.nativeScanCode() != 0) {
        if (const auto sym = PlatformX11Keys_c::plainKeysymOf(event.nativeScanCode()))
            if (const auto usage = usageOfKeysym(*sym))
                return usage;
    }
    return usageOfQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}
