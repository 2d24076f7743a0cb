/*
 * Turns each given plugin into a JSON object, then a database row, and stores the rows one by one
 * while the home's database is open.
 */
#include "installed_plugins.h"

#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"

using namespace Qt::StringLiterals;

namespace sonvia::test {

void appInstallPlugins(const QString &home, const QList<InstalledPlugin> &plugins)
{
    // Comes first because the rows go through the static SnvDataBase::plugins; an empty list still
    // opens and closes the database.
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    for (const InstalledPlugin &p : plugins) {
        JsonNode_c item = JsonNode_c::object();
        item.insert(u"tag"_s, p.tag);
        item.insert(u"name"_s, p.name);
        item.insert(u"version"_s, p.version);
        item.insert(u"isInstalled"_s, true);
        PluginEntityDB row = PluginEntityDB::fromCreate(item, p.tag);
        SnvDataBase::plugins->setSync(row);
    }
    SnvDataBase::closeForTests();
}

} // namespace sonvia::test
