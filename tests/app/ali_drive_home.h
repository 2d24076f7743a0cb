#pragma once
// A home past its first run for the drive end-to-end tests: the maker's server at a loopback stub
// (`serverPrefix`) and the AliDrive plugin installed.

#include "core/json_node.h"
#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <qcoro/qcorotask.h>

namespace sonvia::test {

inline void aliDrivePluginHome(const QString &home, const QString &serverPrefix)
{
    using namespace Qt::StringLiterals;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(1200000, u"done"_s));
    const QJsonObject server{{u"prefix"_s, serverPrefix}, {u"referer"_s, QString(serverPrefix + u'/')},
                             {u"origin"_s, serverPrefix}, {u"host"_s, u"127.0.0.1"_s}};
    QCoro::waitFor(put(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))));
    JsonNode_c plugin = JsonNode_c::object();
    plugin.insert(u"tag"_s, 7);
    plugin.insert(u"name"_s, u"阿里云盘"_s);
    plugin.insert(u"version"_s, 10000);
    plugin.insert(u"isInstalled"_s, true);
    auto store = [](JsonNode_c item) -> QCoro::Task<> {
        co_await SnvDataBase::plugins->set(PluginEntityDB::fromCreate(item, 7));
    };
    QCoro::waitFor(store(plugin));
    SnvDataBase::closeForTests();
}

} // namespace sonvia::test
