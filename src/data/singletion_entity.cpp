/*
 * Builds settings rows and picks, from the key alone, how a row's text is kept: moved whole into
 * the secret store, with just its passwd fields moved there, or left as it is. protectForStore and
 * restoreFromStore are the two directions of that choice, so they must branch on the same keys.
 * The collection definitions for settings and the file cache are here too.
 */
#include "data/singletion_entity.h"

#include "data/file_cache_entity.h"
#include "data/secret_store.h"

using namespace Qt::StringLiterals;

const SnvCollectionDef &SingletionEntityDB::collectionDef()
{
    // A static object lives until the program ends, so a job on the writer thread may keep a
    // reference to it.
    static const SnvCollectionDef def{u"SingletionDB"_s, {}, {}, {}, {}};
    return def;
}

const SnvCollectionDef &FileCacheEntityDB::collectionDef()
{
    static const SnvCollectionDef def{u"FileCacheDB"_s,
                                      {{u"flag"_s, SnvColumnDef::Type::Int}},
                                      {},
                                      {u"flag"_s},
                                      {}};
    return def;
}

SingletionEntityDB SingletionEntityDB::fromCreate(const std::optional<QString> &data, qint64 key,
                                                  bool isSync, std::optional<qint64> syncTime)
{
    SingletionEntityDB row;
    row.id = key;
    row.info = MyEntityDBBase();
    row.info.data = data;
    // A given syncTime has no effect unless isSync is true.
    if (isSync)
        row.info.updateSyncTime(syncTime);
    return row;
}

static constexpr qint64 kCurrentListKey = 1100002;
// The created server lists' records as the server sent them (each with its password).
static constexpr qint64 kCreatedListsKey = 1100011;

bool SingletionEntityDB::holdsSecret(qint64 key)
{
    return key == kCurrentListKey || key == kCreatedListsKey || isSecretRow(key);
}

bool SingletionEntityDB::isSecretRow(qint64 key)
{
    // The account with its session token, the cached user data with drive tokens, the renewal token.
    return key == 1000000 || key == 1000001 || key == 1000003;
}

QCoro::Task<std::optional<QString>> SingletionEntityDB::protectForStore() const
{
    if (isSecretRow(id)) {
        // Null or empty text has nothing to hide and goes back unchanged, so no entry is made for
        // it.
        if (!info.data || info.data->isEmpty())
            co_return info.data;
        co_return co_await SnvSecretStore::protect(u"setting/"_s + QString::number(id), *info.data);
    }
    if (id != kCurrentListKey && id != kCreatedListsKey)
        co_return info.data;
    // The trailing slash makes this a prefix for the fields' entries, such as setting/1100002/,
    // while a whole row uses a name like setting/1000000.
    co_return co_await SnvSecretStore::protectJsonFields(info.data, QStringList(u"passwd"_s),
                                                         u"setting/"_s + QString::number(id) + u'/');
}

QStringList SingletionEntityDB::storedSecretRefs() const
{
    // Works on the text as stored; after restoreFromStore the references have been replaced by the
    // secrets.
    if (isSecretRow(id))
        return SnvSecretStore::referenceIn(info.data);
    if (id == kCurrentListKey)
        return SnvSecretStore::jsonFieldReferences(info.data, QStringList(u"passwd"_s));
    return {};
}

QCoro::Task<void> SingletionEntityDB::restoreFromStore()
{
    if (isSecretRow(id)) {
        if (info.data)
            info.data = co_await SnvSecretStore::restore(*info.data);
        co_return;
    }
    if (id != kCurrentListKey && id != kCreatedListsKey)
        co_return;
    info.data = co_await SnvSecretStore::restoreJsonFields(info.data, QStringList(u"passwd"_s));
}
