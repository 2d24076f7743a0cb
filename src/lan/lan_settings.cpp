/*
 * Holds the device's LAN settings in memory and mirrors them to the settings row; listeners hear
 * of changes through changed().
 */
#include "lan/lan_settings.h"
#include "lan/lan_row_text.h"

#include "core/detached_task.h"
#include "data/db_managers.h"
#include "data/snv_database.h"

SnvLanSettings_c &SnvLanSettings_c::to()
{
    static SnvLanSettings_c s;
    return s;
}

QCoro::Task<> SnvLanSettings_c::load()
{
    auto read = lanRowText(rowKey);
    const std::optional<QString> text = co_await std::move(read);
    if (!text)
        co_return;
    // Text that does not parse leaves the config untouched and emits nothing.
    if (const auto c = LanServerConfig_c::fromJsonStr(*text)) {
        m_config = *c;
        emit changed();
    }
}

void SnvLanSettings_c::setLanServerConfig(std::optional<LanServerConfig_c> value, bool doSave)
{
    if (value)
        m_config = *value;
    // Emitted before the write starts, and even without a new value, so listeners do not wait for
    // the database.
    emit changed();
    if (!doSave || !SnvDataBase::isOpen())
        return;
    snvDetach(SnvDataBase::setSingle(SnvSingleValue(m_config.toJsonStr()), rowKey,
                                     {.removeData = SnvSingleValue(LanServerConfig_c().toJsonStr()), .syncTime = std::nullopt}),
              "SnvLanSettings_c.setLanServerConfig");
}
