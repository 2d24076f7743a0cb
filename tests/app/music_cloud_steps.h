#pragma once
// The music cloud as a user has it: a home whose server is the loopback stub, with the music-cloud
// plugin installed as the plugin page leaves it, and the page reached by the home tab's tile.

#include "account_steps.h"
#include "user_steps.h"

#include "core/json_node.h"
#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"

#include <qcoro/qcorotask.h>

namespace sonvia::test {

// A home after its first run, its server the stub at `prefix`, the music-cloud plugin installed.
inline void musicCloudHome(const QString &home, const QString &prefix)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + QStringLiteral("/Documents"));
    accountPutServerRow(prefix);
    JsonNode_c plugin = JsonNode_c::object();
    plugin.insert(QStringLiteral("tag"), 2);
    plugin.insert(QStringLiteral("name"), QStringLiteral("音乐云盘"));
    plugin.insert(QStringLiteral("version"), 10000);
    plugin.insert(QStringLiteral("isInstalled"), true);
    QCoro::waitFor([](JsonNode_c item) -> QCoro::Task<> {
        co_await SnvDataBase::plugins->set(PluginEntityDB::fromCreate(item, 2));
    }(plugin));
    SnvDataBase::closeForTests();
}

// From the main screen, signed in: the home tab, its music-cloud tile; true once the page shows.
inline bool userOpenMusicCloud(UserHand &hand)
{
    return userClick(hand, QStringLiteral("主页")) && userClick(hand, QStringLiteral("音乐云盘"))
        && userRoute(hand, QStringLiteral("/plugins/cloud")) == QStringLiteral("route /plugins/cloud");
}

} // namespace sonvia::test
