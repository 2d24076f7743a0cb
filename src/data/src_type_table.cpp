#include "data/src_type_table.h"

#include "core/net/snv_net_client.h"
#include "data/webdav_entity.h"

#include <map>

namespace {

SnvHeadersTask noHeaders()
{
    co_return std::nullopt;
}

SnvHeadersTask some(Httpzq_Header h)
{
    co_return h;
}

SnvSrcTypeRow_c remote()
{
    SnvSrcTypeRow_c r;
    r.cacheable = true;
    r.playerHeaders = [](MySrc_c, QString) { return noHeaders(); };
    r.addressHeaders = [](QString) { return noHeaders(); };
    return r;
}

// Online kinds whose module is not built: they cannot be resolved now.
void unresolvable(SnvSrcTypeRow_c &r)
{
    r.resolve = [](MySrc_c) -> QCoro::Task<std::optional<SongSrcCacheValue_c>> { co_return std::nullopt; };
}

SnvSrcTypeRow_c defaultRow(MySrcType_e type)
{
    switch (type) {
    case MySrcType_e::Bili:
    case MySrcType_e::Orvexzq: {
        SnvSrcTypeRow_c r = remote();
        r.playerHeaders = [](MySrc_c src, QString) { return some(SnvNetClient_c::getBiliSrcHeaders(src.src)); };
        r.addressHeaders = [](QString raw) { return some(SnvNetClient_c::getBiliSrcHeaders(raw)); };
        if (type == MySrcType_e::Bili)
            unresolvable(r);
        return r;
    }
    case MySrcType_e::AliDrive: {
        SnvSrcTypeRow_c r = remote();
        r.playerHeaders = [](MySrc_c, QString url) { return SnvNetClient_c::getAliDriveHeaders(url); };
        r.addressHeaders = [](QString raw) { return SnvNetClient_c::getAliDriveHeaders(raw); };
        unresolvable(r);
        return r;
    }
    case MySrcType_e::BaiduPan: {
        SnvSrcTypeRow_c r = remote();
        auto headers = []() -> SnvHeadersTask { co_return co_await SnvNetClient_c::getBaiduPanHeaders(); };
        r.playerHeaders = [headers](MySrc_c, QString) { return headers(); };
        r.addressHeaders = [headers](QString) { return headers(); };
        unresolvable(r);
        return r;
    }
    case MySrcType_e::Drive115: {
        SnvSrcTypeRow_c r = remote();
        r.playerHeaders = [](MySrc_c, QString url) { return SnvNetClient_c::get115DriveHeaders(url); };
        unresolvable(r);
        return r;
    }
    case MySrcType_e::Webdav: {
        // The stored connection's client view until the WebDAV drive replaces the row.
        SnvSrcTypeRow_c r = remote();
        r.webdavClient = [](qint64 id) { return WebdavEntity_c::storedClientView(id); };
        return r;
    }
    case MySrcType_e::MyLink: {
        SnvSrcTypeRow_c r = remote();
        r.playerHeaders = [](MySrc_c src, QString) { return some(SnvNetClient_c::getMySrcHeaders(src.src)); };
        r.addressHeaders = [](QString raw) { return some(SnvNetClient_c::getMySrcHeaders(raw, false)); };
        return r;
    }
    case MySrcType_e::MyId: {
        // The player sends the media set; address resolution the object-storage set without the
        // client-info User-Agent.
        SnvSrcTypeRow_c r = remote();
        r.playerHeaders = [](MySrc_c src, QString) { return some(SnvNetClient_c::getMySrcHeaders(src.src)); };
        r.addressHeaders = [](QString raw) { return some(SnvNetClient_c::getMyCosHeaders(raw, false)); };
        unresolvable(r);
        return r;
    }
    case MySrcType_e::MyCos: {
        SnvSrcTypeRow_c r = remote();
        r.playerHeaders = [](MySrc_c src, QString) { return some(SnvNetClient_c::getMyCosHeaders(src.src)); };
        r.addressHeaders = [](QString raw) { return some(SnvNetClient_c::getMyCosHeaders(raw, false)); };
        return r;
    }
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
    case MySrcType_e::LocalCacheId:
    case MySrcType_e::LocalContentUrl:
    case MySrcType_e::Asset: {
        SnvSrcTypeRow_c r;
        r.playerHeaders = [](MySrc_c, QString) { return noHeaders(); };
        r.addressHeaders = [](QString) { return noHeaders(); };
        return r;
    }
    case MySrcType_e::Disable: {
        SnvSrcTypeRow_c r;
        r.playable = false;
        r.playerHeaders = [](MySrc_c, QString) { return noHeaders(); };
        r.addressHeaders = [](QString) { return noHeaders(); };
        return r;
    }
    case MySrcType_e::UrlLink:
    case MySrcType_e::Undefined:
        break;
    }
    SnvSrcTypeRow_c r = remote();
    r.playerHeaders = [](MySrc_c, QString url) { return some(SnvNetClient_c::getLinkHeaders(url)); };
    r.addressHeaders = [](QString raw) { return some(SnvNetClient_c::getLinkHeaders(raw)); };
    // A source of unknown kind is fetched as a link but never gets cache files.
    r.cacheable = type != MySrcType_e::Undefined;
    return r;
}

std::map<MySrcType_e, SnvSrcTypeRow_c> &rows()
{
    static std::map<MySrcType_e, SnvSrcTypeRow_c> table;
    return table;
}

} // namespace

const SnvSrcTypeRow_c &SnvSrcTypeTable_c::row(MySrcType_e type)
{
    auto &t = rows();
    auto it = t.find(type);
    if (it == t.end())
        it = t.emplace(type, defaultRow(type)).first;
    return it->second;
}

void SnvSrcTypeTable_c::setRow(MySrcType_e type, SnvSrcTypeRow_c row)
{
    rows()[type] = std::move(row);
}

void SnvSrcTypeTable_c::resetForTest()
{
    rows().clear();
}
