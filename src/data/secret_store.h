#pragma once
// Secrets at rest: record fields that hold credentials are kept in the OS keyring; the stored JSON
// holds a reference in their place. The backend is QtKeychain (Secret Service); tests install the
// in-memory backend (the default when SONVIA_TESTING is set). When the keyring is unavailable the secret is kept for this run only and the
// shell is told once (onUnavailable).

#include <QHash>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class SnvSecretBackend_i
{
public:
    virtual ~SnvSecretBackend_i() = default;
    virtual QCoro::Task<bool> write(QString key, QString secret) = 0;
    // Nothing when the entry is missing or the keyring cannot be read.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // True when the entry is gone afterwards (also when it never existed).
    virtual QCoro::Task<bool> remove(QString key) = 0;
};

class SnvMemorySecretBackend : public SnvSecretBackend_i
{
public:
    QCoro::Task<bool> write(QString key, QString secret) override;
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> remove(QString key) override;

    bool failWrites = false; // tests: behave as an unavailable keyring
    QHash<QString, QString> entries;
};

// The OS keyring, shared by every data folder of the user: keys are kept under the scope that
// SnvSecretStore::setScope sets.
class SnvKeychainSecretBackend : public SnvSecretBackend_i
{
public:
    QCoro::Task<bool> write(QString key, QString secret) override;
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    static QCoro::Task<std::optional<QString>> readKey(QString key);
    static QCoro::Task<bool> removeKey(QString key);
};

class SnvSecretStore
{
public:
    static const QString refPrefix; // "sonvia-keyring:"

    static void setBackend(std::shared_ptr<SnvSecretBackend_i> backend);
    static SnvSecretBackend_i &backend();
    // Called once when the keyring could not be written or read (the message for the user).
    static std::function<void(const QString &message)> onUnavailable;
    static void reportUnavailable();
    // The OS keyring keeps keys under a scope of this data folder (a hash of its path), so that
    // data folders of one user do not share entries; an unscoped entry is moved when first read.
    static void setScope(const QString &dataFolder);

    // Stores a secret under a key and gives the reference text that replaces it in a record.
    static QCoro::Task<QString> protect(QString key, QString secret);
    // The secret of a reference text; a text that is no reference is returned as it is; a
    // missing secret reads as "".
    static QCoro::Task<QString> restore(QString stored);
    // Deletes the secret behind a reference text (run-only copy included); a text that is no
    // reference is left alone. False when the keyring refused.
    static QCoro::Task<bool> forget(QString stored);
    // forget() for every named field of a JSON object text that holds a reference.
    static QCoro::Task<void> forgetJsonFields(std::optional<QString> json, QStringList fields);
    // forget() for each reference text.
    static QCoro::Task<void> forgetAll(QStringList references);

    // The reference a stored text is (nothing when it is none), and the references held by the
    // named string fields of a JSON object text.
    static QStringList referenceIn(const std::optional<QString> &stored);
    static QStringList jsonFieldReferences(const std::optional<QString> &json, const QStringList &fields);

    // Replaces the named string fields of a JSON object text by references under keyPrefix + name
    // (empty values stay empty). Key order and every other key are kept. A JSON list of objects
    // has each object's fields kept under keyPrefix + its "pid" (else its index) + "/" + name.
    static QCoro::Task<std::optional<QString>> protectJsonFields(std::optional<QString> json,
                                                                 QStringList fields,
                                                                 QString keyPrefix);
    static QCoro::Task<std::optional<QString>> restoreJsonFields(std::optional<QString> json,
                                                                 QStringList fields);

    // Tests: forget the run-only secrets and the unavailable notice.
    static void resetForTests();
};
