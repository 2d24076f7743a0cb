/*
 * Wraps the Qt tray icon and the menu it shows; the owner supplies callbacks for the left click
 * and the entries.
 */
#include "platform/system_tray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

PlatformTray_c::PlatformTray_c(QObject *parent) : QObject(parent), m_menu(std::make_unique<QMenu>())
{
    m_icon = new QSystemTrayIcon(this);
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is the plain click; other activation reasons are ignored here.
        if (reason == QSystemTrayIcon::Trigger && onLeftClick)
            onLeftClick();
    });
}

PlatformTray_c::~PlatformTray_c()
{
    // The menu is a member and goes before the icon, which the QObject base deletes as a child, so
    // the icon must let go of it first.
    if (m_icon)
        m_icon->setContextMenu(nullptr);
}

bool PlatformTray_c::isAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void PlatformTray_c::setIcon(const QIcon &icon) { m_icon->setIcon(icon); }
void PlatformTray_c::setToolTip(const QString &text) { m_icon->setToolTip(text); }

void PlatformTray_c::setMenu(const QList<PlatformTrayItem_c> &items)
{
    // Removes the old entries together with their connections.
    m_menu->clear();
    for (const PlatformTrayItem_c &item : items) {
        if (item.isSeparator()) {
            m_menu->addSeparator();
            continue;
        }
        QAction *a = m_menu->addAction(item.label);
        // Copied, since the list may be gone when the entry is clicked.
        auto action = item.action;
        connect(a, &QAction::triggered, this, [action] {
            if (action)
                action();
        });
    }
}

void PlatformTray_c::show() { m_icon->show(); }
bool PlatformTray_c::isVisible() const { return m_icon->isVisible(); }
QRect PlatformTray_c::geometry() const { return m_icon->geometry(); }

bool PlatformTray_c::trigger(const QString &label)
{
    for (QAction *a : m_menu->actions()) {
        // The first match wins when labels repeat.
        if (!a->isSeparator() && a->text() == label) {
            a->trigger();
            return true;
        }
    }
    return false;
}
