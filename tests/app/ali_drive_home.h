#pragma once
// A home past its first run for the drive end-to-end tests: the maker's server at a loopback stub
// (`serverPrefix`) and the AliDrive plugin installed.

#include "user_hand.h"

#include "core/json_node.h"
#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "support/ali_drive_stub.h"
#include "support/maker_server_stub.h"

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

// The program started on such a home in `dataDir`: the maker's server is `maker` (answering the
// AliDrive token routes), the drive's API is `ali`, secrets are kept in memory (no keyring).
inline bool aliDriveStartOn(QProcess &app, const QString &dataDir, const UserDisplay &display, MakerServerStub &maker, AliDriveStub &ali)
{
    using namespace Qt::StringLiterals;
    installAliDriveMakerRoutes(maker.http(), ali);
    aliDrivePluginHome(dataDir + u"/home"_s, maker.prefix());
    return appStartOn(app, dataDir, display, {}, {u"SONVIA_TESTING=1"_s, u"SONVIA_ALIDRIVE_API_ORIGIN="_s + ali.origin()});
}

} // namespace sonvia::test
