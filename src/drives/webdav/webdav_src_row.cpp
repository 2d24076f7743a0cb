/*
 * Connects the source-type table to WebdavStore by replacing two functions of the WebDAV row, one
 * that finds a client and one that deletes a file. Both look the store up when called, so install
 * can run before the store exists.
 */
#include "drives/webdav/webdav_src_row.h"

#include "data/src_type_table.h"
#include "drives/webdav/webdav_client.h"
#include "drives/webdav/webdav_store.h"

void WebdavSrcRow_c::install()
{
    // Works on a copy of the current row, so its other fields survive setRow.
    SnvSrcTypeRow_c row = SnvSrcTypeTable_c::row(MySrcType_e::Webdav);
    row.webdavClient = [](qint64 id) -> QCoro::Task<std::shared_ptr<SnvWebdavClientView_i>> {
        std::shared_ptr<SnvWebdavClientView_i> view;
        WebdavStore *store = WebdavStore::to();
        if (!store)
            co_return view;
        auto get = store->getClient(id);
        std::shared_ptr<WebdavClient_c> client = co_await std::move(get);
        view = client;
        co_return view;
    };
    row.deleteFile = [](MySrc_c src) -> QCoro::Task<bool> {
        WebdavStore *store = WebdavStore::to();
        if (!store)
            co_return false;
        auto remove = store->deleteWebdavFile(src);
        const bool gone = co_await std::move(remove);
        co_return gone;
    };
    SnvSrcTypeTable_c::setRow(MySrcType_e::Webdav, std::move(row));
}
