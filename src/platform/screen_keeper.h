#pragma once
// Keep-screen-on: asks the session's screen saver service not to blank the screen or lock the
// session while it is on (org.freedesktop.ScreenSaver Inhibit / UnInhibit).

#include <QString>

#include <optional>

class PlatformScreenKeeper_c
{
public:
    explicit PlatformScreenKeeper_c(QString appName);
    ~PlatformScreenKeeper_c();
    PlatformScreenKeeper_c(const PlatformScreenKeeper_c &) = delete;
    PlatformScreenKeeper_c &operator=(const PlatformScreenKeeper_c &) = delete;

    // Turns it on or off. Without the service (or when it refuses) it stays off.
    void setOn(bool on);
    bool isOn() const { return m_cookie.has_value(); }

    // A call that gets no answer within this time counts as refused (ms).
    static constexpr int callTimeoutMs = 2000;

private:
    QString m_appName;
    std::optional<uint> m_cookie;
};
