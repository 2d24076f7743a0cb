#include "settings/hot_key_window_shortcuts.h"

#include "platform/hid_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace {

bool windowShortcutTextFocus()
{
    QWidget *w = QApplication::focusWidget();
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)
        || qobject_cast<QAbstractSpinBox *>(w);
}

} // namespace

HotKeyWindowShortcuts_c::HotKeyWindowShortcuts_c() = default;

HotKeyWindowShortcuts_c &HotKeyWindowShortcuts_c::to()
{
    static auto *instance = new HotKeyWindowShortcuts_c(); // lives until exit, with the application
    return *instance;
}

void HotKeyWindowShortcuts_c::clear() { m_entries.clear(); }

void HotKeyWindowShortcuts_c::add(const PlatformHotKey_c &combo, std::function<void()> onPress)
{
    if (!m_installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_installed = true;
    }
    m_entries.append({combo, std::move(onPress)});
}

bool HotKeyWindowShortcuts_c::contains(const PlatformHotKey_c &combo) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.combo == combo; });
}

bool HotKeyWindowShortcuts_c::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || m_entries.isEmpty() || recording > 0 || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->isAutoRepeat())
        return false;
    const auto usage = PlatformHidKeys_c::usageOf(*key);
    if (!usage)
        return false;
    const Qt::KeyboardModifiers m = key->modifiers();
    PlatformHotKey_c pressed;
    pressed.usage = *usage;
    pressed.alt = m.testFlag(Qt::AltModifier);
    pressed.shift = m.testFlag(Qt::ShiftModifier);
    pressed.control = m.testFlag(Qt::ControlModifier);
    pressed.meta = m.testFlag(Qt::MetaModifier);
    if (!pressed.alt && !pressed.control && !pressed.meta && windowShortcutTextFocus())
        return false;
    for (const Entry &e : std::as_const(m_entries)) {
        if (e.combo == pressed) {
            // After the event is done with: the handler may change the shortcuts.
            QTimer::singleShot(0, this, e.onPress);
            return true;
        }
    }
    return false;
}
