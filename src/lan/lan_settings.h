#pragma once
// The one LanServerConfig_c of this device, kept in settings row 1230009: read at start, written
// whole whenever it is set.

#include "lan/lan_server_config.h"

#include <QObject>

#include <optional>

#include <qcoro/qcorotask.h>

class SnvLanSettings_c : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 rowKey = 1230009;

    static SnvLanSettings_c &to();

    const LanServerConfig_c &config() const { return m_config; }
    // Reads the row; a row that does not read keeps the defaults.
    QCoro::Task<> load();
    // Replaces the value (when given), notifies and writes the row (the defaults delete it).
    void setLanServerConfig(std::optional<LanServerConfig_c> value = std::nullopt, bool doSave = true);
    // The defaults, without saving (the plugin removed).
    void resetToDefaults() { setLanServerConfig(LanServerConfig_c(), false); }

Q_SIGNALS:
    void changed();

private:
    LanServerConfig_c m_config;
};
