#pragma once
// A home after its first run for the LAN end-to-end tests: the maker's server at a loopback stub
// that holds the account "ada", and the LAN sharing plugin installed as the plugin page leaves it.
// `extra` writes more rows while the database is open.

#include "app_process.h"

#include "core/json_node.h"
#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

#include <qcoro/qcorotask.h>

namespace sonvia::test {

inline void lanSignedInHome(const QString &home, MakerServerStub &maker, const std::function<void()> &extra = {})
{
    maker.addAccount({.uid = 12, .name = QStringLiteral("ada"), .email = QStringLiteral("ada@example.org"),
                      .password = QStringLiteral("lovelace_1815")});
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + QStringLiteral("/Documents"));
    const QJsonObject server{{QStringLiteral("prefix"), maker.prefix()},
                             {QStringLiteral("referer"), QString(maker.prefix() + u'/')},
                             {QStringLiteral("origin"), maker.prefix()},
                             {QStringLiteral("host"), QStringLiteral("127.0.0.1")}};
    SnvDataBase::setSingleSync(SnvSingleValue(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))), 1200007);
    if (extra)
        extra();
    JsonNode_c plugin = JsonNode_c::object();
    plugin.insert(QStringLiteral("tag"), 11);
    plugin.insert(QStringLiteral("name"), QStringLiteral("共享与控制"));
    plugin.insert(QStringLiteral("version"), 10000);
    plugin.insert(QStringLiteral("isInstalled"), true);
    QCoro::waitFor([](JsonNode_c item) -> QCoro::Task<> {
        co_await SnvDataBase::plugins->set(PluginEntityDB::fromCreate(item, 11));
    }(plugin));
    SnvDataBase::closeForTests();
}

} // namespace sonvia::test
