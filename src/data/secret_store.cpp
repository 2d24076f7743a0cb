/*
 * Swaps secrets for reference texts and back. protect() writes the secret to the backend and
 * returns the prefix plus the key; restore() strips the prefix and looks first in the run-only
 * map, then in the backend. The JSON helpers parse a text, pass the named fields through these
 * calls and write the result out as text again. Backend, run-only map, notice flag and key scope
 * are process-wide, and the scope has to be set before the first keyring access for entries to
 * land under it.
 */
#include "data/secret_store.h"

#include "core/json_node.h"
#include "core/logger.h"
#include "core/pending_writes.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <qt6keychain/keychain.h>

#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

// Marks a stored text as a reference. It is part of the saved records, so after a change here the
// references already stored would read as ordinary text.
const QString SnvSecretStore::refPrefix = u"sonvia-keyring:"_s;
std::function<void(const QString &)> SnvSecretStore::onUnavailable;

namespace {
std::shared_ptr<SnvSecretBackend_i> &backendPtr()
{
    static std::shared_ptr<SnvSecretBackend_i> b;
    return b;
}
// Secrets whose backend write failed, by their unscoped key; they are gone when the process ends.
QHash<QString, QString> &runOnly()
{
    static QHash<QString, QString> m;
    return m;
}
bool &noticeGiven()
{
    static bool b = false;
    return b;
}
// Empty until setScope() runs, and scoped() then leaves keys as they are.
QString &scopePart()
{
    static QString s;
    return s;
}
// The keyring's key of a reference key: under the data folder's scope, so that two data
// folders of one user keep their own entries.
QString scoped(const QString &key)
{
    return scopePart().isEmpty() ? key : scopePart() + u'/' + key;
}
const QString kService = u"sonvia"_s;
} // namespace

QCoro::Task<bool> SnvMemorySecretBackend::write(QString key, QString secret)
{
    if (failWrites)
        co_return false;
    entries.insert(key, secret);
    co_return true;
}

QCoro::Task<std::optional<QString>> SnvMemorySecretBackend::read(QString key)
{
    if (!entries.contains(key))
        co_return std::nullopt;
    co_return entries.value(key);
}

QCoro::Task<bool> SnvMemorySecretBackend::remove(QString key)
{
    entries.remove(key);
    co_return true;
}

QCoro::Task<bool> SnvKeychainSecretBackend::write(QString key, QString secret)
{
    auto *job = new QKeychain::WritePasswordJob(kService);
    // QtKeychain jobs delete themselves after finishing by default. The error and text are read
    // after the wait, so the job is kept and released by deleteLater() instead.
    job->setAutoDelete(false);
    job->setKey(scoped(key));
    job->setTextData(secret);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const bool ok = job->error() == QKeychain::NoError;
    if (!ok)
        Loggerzq::to().warning(LogzqItem(u"SnvKeychainSecretBackend.write"_s, QStringList{job->errorString()}));
    job->deleteLater();
    co_return ok;
}

QCoro::Task<std::optional<QString>> SnvKeychainSecretBackend::read(QString key)
{
    std::optional<QString> out = co_await readKey(scoped(key));
    // Without a scope both lookups would use the same key, so the second one is skipped.
    if (!out && !scopePart().isEmpty()) {
        // An entry from before keys were scoped: moved under this data folder's scope.
        out = co_await readKey(key);
        // The unscoped entry is removed only once the scoped write has succeeded, so a failed move
        // leaves the secret where it was. The caller gets it either way, and the next read tries
        // the move again.
        if (out && co_await write(key, *out))
            co_await removeKey(key);
    }
    co_return out;
}

QCoro::Task<std::optional<QString>> SnvKeychainSecretBackend::readKey(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setAutoDelete(false);
    job->setKey(key);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    std::optional<QString> out;
    // A missing entry is an ordinary miss and stays quiet; other errors raise the notice. The
    // caller sees nothing in both cases.
    if (job->error() == QKeychain::NoError)
        out = job->textData();
    else if (job->error() != QKeychain::EntryNotFound)
        SnvSecretStore::reportUnavailable();
    job->deleteLater();
    co_return out;
}

QCoro::Task<bool> SnvKeychainSecretBackend::remove(QString key)
{
    co_return co_await removeKey(scoped(key));
}

QCoro::Task<bool> SnvKeychainSecretBackend::removeKey(QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(kService);
    job->setAutoDelete(false);
    job->setKey(key);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const bool ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
    if (!ok)
        Loggerzq::to().warning(LogzqItem(u"SnvKeychainSecretBackend.remove"_s, QStringList{job->errorString()}));
    job->deleteLater();
    co_return ok;
}

void SnvSecretStore::setBackend(std::shared_ptr<SnvSecretBackend_i> backend)
{
    backendPtr() = std::move(backend);
}

SnvSecretBackend_i &SnvSecretStore::backend()
{
    // Created on first use, so a backend given to setBackend() earlier wins. Setting a null one
    // brings the default back on the next call.
    if (!backendPtr()) {
        // Test runs never touch the user's keyring.
        if (qEnvironmentVariableIsSet("SONVIA_TESTING"))
            backendPtr() = std::make_shared<SnvMemorySecretBackend>();
        else
            backendPtr() = std::make_shared<SnvKeychainSecretBackend>();
    }
    return *backendPtr();
}

QCoro::Task<QString> SnvSecretStore::protect(QString key, QString secret)
{
    // The guard lives in the coroutine's frame and is therefore held across the wait for the
    // backend, until the coroutine ends.
    const auto pending = SnvPendingWrites_c::hold();
    // An empty secret is represented by empty text, with no reference and no backend call.
    if (secret.isEmpty())
        co_return QString(u""_s);
    // restore() prefers the run-only map, so a value left from an earlier failed write would hide
    // the new secret if it stayed.
    runOnly().remove(key);
    const bool ok = co_await backend().write(key, secret);
    if (!ok) {
        runOnly().insert(key, secret);
        reportUnavailable();
    }
    // The reference is returned after a failed write too: restore() finds the secret in the
    // run-only map during this run.
    co_return refPrefix + key;
}

void SnvSecretStore::reportUnavailable()
{
    if (noticeGiven())
        return;
    // Set before the callback runs, so a callback that leads back here returns at once instead of
    // repeating the notice.
    noticeGiven() = true;
    Loggerzq::to().warning(LogzqItem(u"SnvSecretStore"_s, QStringList{u"keyring unavailable"_s}));
    if (onUnavailable)
        onUnavailable(u"登录信息和密码只在本次运行中保留，下次启动需要重新登录"_s);
}

void SnvSecretStore::setScope(const QString &dataFolder)
{
    // The canonical path resolves symbolic links, so two routes to one folder share a scope. Qt
    // returns an empty text for a folder that does not exist, hence the absolute path as the
    // fallback.
    const QString path = QFileInfo(dataFolder).canonicalFilePath();
    const QString of = path.isEmpty() ? QFileInfo(dataFolder).absoluteFilePath() : path;
    // Sixteen hex digits, the first 8 of the 32 hash bytes, give a scope of fixed length. With
    // scope 0123456789abcdef the key a/b becomes 0123456789abcdef/a/b.
    scopePart() = QString::fromLatin1(QCryptographicHash::hash(of.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

QCoro::Task<QString> SnvSecretStore::restore(QString stored)
{
    if (!stored.startsWith(refPrefix))
        co_return stored;
    const QString key = stored.mid(refPrefix.size());
    // Checked first because an entry here means the last write failed, and the backend may still
    // hold an older value.
    if (runOnly().contains(key))
        co_return runOnly().value(key);
    const std::optional<QString> secret = co_await backend().read(key);
    co_return secret.value_or(QString(u""_s));
}

QCoro::Task<bool> SnvSecretStore::forget(QString stored)
{
    const auto pending = SnvPendingWrites_c::hold();
    if (!stored.startsWith(refPrefix))
        co_return true;
    const QString key = stored.mid(refPrefix.size());
    // The run-only copy goes even when the backend then refuses; the result tells only about the
    // backend.
    runOnly().remove(key);
    const bool ok = co_await backend().remove(key);
    co_return ok;
}

QCoro::Task<void> SnvSecretStore::forgetJsonFields(std::optional<QString> json, QStringList fields)
{
    co_await forgetAll(jsonFieldReferences(json, fields));
}

QCoro::Task<void> SnvSecretStore::forgetAll(QStringList references)
{
    // Runs one removal after another and goes on after a failure. The log gets the key without the
    // prefix, not the secret.
    for (const QString &ref : references) {
        if (!co_await forget(ref))
            Loggerzq::to().warning(LogzqItem(u"SnvSecretStore.forget"_s, QStringList{ref.mid(refPrefix.size())}));
    }
}

QStringList SnvSecretStore::referenceIn(const std::optional<QString> &stored)
{
    if (stored && stored->startsWith(refPrefix))
        return QStringList{*stored};
    return {};
}

QStringList SnvSecretStore::jsonFieldReferences(const std::optional<QString> &json, const QStringList &fields)
{
    QStringList out;
    if (!json)
        return out;
    auto node = JsonNode_c::parse(*json);
    if (!node || (!node->isObject() && !node->isArray()))
        return out;
    // A single object is wrapped as a list of one, so the same loop serves both shapes.
    const JsonNode_c::Array items = node->isArray() ? node->toArray() : JsonNode_c::Array{*node};
    for (const JsonNode_c &item : items) {
        for (const QString &f : fields) {
            const JsonNode_c v = item.value(f);
            if (v.isString() && v.toString().startsWith(refPrefix))
                out << v.toString();
        }
    }
    return out;
}

QCoro::Task<std::optional<QString>> SnvSecretStore::protectJsonFields(std::optional<QString> json,
                                                                      QStringList fields,
                                                                      QString keyPrefix)
{
    if (!json)
        co_return json;
    auto node = JsonNode_c::parse(*json);
    // Text that does not parse, or holds a bare value, goes back unchanged.
    if (!node || (!node->isObject() && !node->isArray()))
        co_return json;
    if (node->isArray()) {
        // A list of objects: each element under its own key (its "pid" when it has one).
        JsonNode_c::Array items = node->toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!items[i].isObject())
                continue;
            const JsonNode_c id = items[i].value(u"pid"_s);
            // With keyPrefix p/ and field f, the list [{"pid":7},{}] gives the keys p/7/f and
            // p/1/f. A pid that is not an integer also falls back to the index.
            const QString prefix = keyPrefix + (id.isInt() ? QString::number(id.toInt()) : QString::number(i)) + u'/';
            for (const QString &f : fields) {
                const JsonNode_c v = items[i].value(f);
                // A value that is already a reference is kept, since protecting it would store the
                // reference text as the secret.
                if (!v.isString() || v.toString().isEmpty() || v.toString().startsWith(refPrefix))
                    continue;
                items[i].insert(f, co_await protect(prefix + f, v.toString()));
            }
        }
        co_return JsonNode_c::array(std::move(items)).toJsonText();
    }
    for (const QString &f : fields) {
        const JsonNode_c v = node->value(f);
        if (!v.isString() || v.toString().isEmpty())
            continue;
        node->insert(f, co_await protect(keyPrefix + f, v.toString()));
    }
    co_return node->toJsonText();
}

QCoro::Task<std::optional<QString>> SnvSecretStore::restoreJsonFields(std::optional<QString> json,
                                                                      QStringList fields)
{
    if (!json)
        co_return json;
    auto node = JsonNode_c::parse(*json);
    if (!node || (!node->isObject() && !node->isArray()))
        co_return json;
    bool changed = false;
    JsonNode_c::Array items = node->isArray() ? node->toArray() : JsonNode_c::Array{*node};
    for (JsonNode_c &item : items) {
        if (!item.isObject())
            continue;
        for (const QString &f : fields) {
            const JsonNode_c v = item.value(f);
            if (!v.isString() || !v.toString().startsWith(refPrefix))
                continue;
            item.insert(f, co_await restore(v.toString()));
            changed = true;
        }
    }
    // Without a replaced field the original text is returned, keeping its exact formatting.
    if (!changed)
        co_return *json;
    // For an object, items holds exactly the one wrapped above, so first() is valid.
    co_return node->isArray() ? JsonNode_c::array(std::move(items)).toJsonText() : items.first().toJsonText();
}

// Leaves the backend, its entries, the scope and the callback as they are.
void SnvSecretStore::resetForTests()
{
    runOnly().clear();
    noticeGiven() = false;
}
