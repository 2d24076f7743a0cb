#pragma once
// The system's light/dark preference. The default source asks the desktop portal
// (org.freedesktop.portal.Settings, "org.freedesktop.appearance" "color-scheme": 1 = prefer dark)
// over the session bus, asynchronously, and follows its SettingChanged signal; until it answers,
// or without a portal, it reads the application palette (dark when the window is darker than its text).

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <memory>
#include <optional>

class MySystemBrightness_c : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isDark() const = 0;

    static std::shared_ptr<MySystemBrightness_c> createDefault();

Q_SIGNALS:
    void brightnessChanged();
};

// A source set by hand (tests, platforms without a portal).
class MyManualBrightness_c : public MySystemBrightness_c
{
    Q_OBJECT
public:
    using MySystemBrightness_c::MySystemBrightness_c;
    bool isDark() const override { return m_dark; }
    void setDark(bool dark)
    {
        if (dark == m_dark)
            return;
        m_dark = dark;
        Q_EMIT brightnessChanged();
    }

private:
    bool m_dark = false;
};

class MyPortalBrightness_c : public MySystemBrightness_c
{
    Q_OBJECT
public:
    explicit MyPortalBrightness_c(QObject *parent = nullptr);
    // On another bus connection (tests run a private bus).
    MyPortalBrightness_c(const QDBusConnection &bus, QObject *parent = nullptr);
    bool isDark() const override;
    // The portal's colour-scheme value (0 none, 1 dark, 2 light), none without a portal.
    std::optional<uint> portalValue() const { return m_value; }

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage &message);

private:
    std::optional<uint> m_value;
};
