#pragma once
// The tray icon: an icon, a tool tip, a context menu of labelled actions and separators, and the
// left click. Right click opens the menu (the platform's tray service does that itself).

#include <QIcon>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

struct PlatformTrayItem_c
{
    QString label;                 // empty: a separator
    std::function<void()> action;
    static PlatformTrayItem_c separator() { return {}; }
    bool isSeparator() const { return label.isEmpty(); }
};

class PlatformTray_c : public QObject
{
    Q_OBJECT
public:
    explicit PlatformTray_c(QObject *parent = nullptr);
    ~PlatformTray_c() override;

    static bool isAvailable();

    void setIcon(const QIcon &icon);
    void setToolTip(const QString &text);
    void setMenu(const QList<PlatformTrayItem_c> &items);
    void show();
    bool isVisible() const;
    // Where the icon is on screen (empty when the tray does not say).
    QRect geometry() const;

    // The menu's actions in order (separators included), for tests and automation.
    QMenu *menu() const { return m_menu.get(); }
    // Runs the entry of that label; false when there is none.
    bool trigger(const QString &label);

    std::function<void()> onLeftClick;

private:
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon *m_icon = nullptr;
};
