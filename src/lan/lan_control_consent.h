#pragma once
// Who may control this device under "own account only": the sign of the account is derivable by
// anybody who hears an announce, so the first control request of a device not seen before asks
// the user, and the answer is remembered per device id (settings row 1230019).

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

// The device a control request came from, as its announces describe it.
struct SnvLanControlAsker_c
{
    QString clientId;
    QString deviceName; // its view name, else its account name, else its address
    QString account;    // "" when it announced none
    QString address;
};

class SnvLanControlConsent_c : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 rowKey = 1230019;
    // Devices remembered at most; the oldest answer goes first.
    static constexpr int maxRemembered = 256;

    using Ask = std::function<QCoro::Task<bool>(SnvLanControlAsker_c)>;

    // The answer for the device: a remembered one, else the user's (one question at a time: while
    // one is open, a request of the same device waits for its answer and others are refused).
    QCoro::Task<bool> decide(SnvLanControlAsker_c asker, Ask ask);
    std::optional<bool> remembered(const QString &clientId) const;
    void forgetAll();

    // Reads the row (kept answers); a row that does not read is empty.
    QCoro::Task<> load();

Q_SIGNALS:
    void answered(QString clientId, bool allowed);

private:
    void remember(const QString &clientId, bool allowed);
    void save() const;

    QHash<QString, bool> m_answers;
    QStringList m_order; // oldest first
    QString m_asking;    // the device whose question is open
};
