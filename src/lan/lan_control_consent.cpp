#include "lan/lan_control_consent.h"
#include "lan/lan_row_text.h"

#include "core/detached_task.h"
#include "data/db_managers.h"
#include "data/snv_database.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

std::optional<bool> SnvLanControlConsent_c::remembered(const QString &clientId) const
{
    const auto it = m_answers.constFind(clientId);
    if (it == m_answers.constEnd())
        return std::nullopt;
    return *it;
}

QCoro::Task<bool> SnvLanControlConsent_c::decide(SnvLanControlAsker_c asker, Ask ask)
{
    if (asker.clientId.isEmpty())
        co_return false;
    if (const auto known = remembered(asker.clientId))
        co_return *known;
    if (!m_asking.isEmpty()) {
        if (m_asking != asker.clientId)
            co_return false;
        const QString id = asker.clientId;
        for (;;) {
            const auto heard = co_await qCoro(this, &SnvLanControlConsent_c::answered);
            if (std::get<0>(heard) == id)
                co_return std::get<1>(heard);
        }
    }
    m_asking = asker.clientId;
    bool allowed = false;
    try {
        auto question = ask(asker);
        allowed = co_await std::move(question);
    } catch (...) {
        allowed = false;
    }
    m_asking.clear();
    remember(asker.clientId, allowed);
    emit answered(asker.clientId, allowed);
    co_return allowed;
}

void SnvLanControlConsent_c::remember(const QString &clientId, bool allowed)
{
    if (!m_answers.contains(clientId))
        m_order.append(clientId);
    m_answers.insert(clientId, allowed);
    while (m_order.size() > maxRemembered)
        m_answers.remove(m_order.takeFirst());
    save();
}

void SnvLanControlConsent_c::forgetAll()
{
    m_answers.clear();
    m_order.clear();
    save();
}

void SnvLanControlConsent_c::save() const
{
    if (!SnvDataBase::isOpen())
        return;
    QJsonObject o;
    for (const QString &id : m_order)
        o.insert(id, m_answers.value(id));
    const QString text = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    snvDetach(SnvDataBase::setSingle(SnvSingleValue(text), rowKey, {.removeData = SnvSingleValue(u"{}"_s), .syncTime = std::nullopt}),
              "SnvLanControlConsent_c.save");
}

QCoro::Task<> SnvLanControlConsent_c::load()
{
    auto read = lanRowText(rowKey);
    const std::optional<QString> text = co_await std::move(read);
    if (!text)
        co_return;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    if (!doc.isObject())
        co_return;
    m_answers.clear();
    m_order.clear();
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end() && m_order.size() < maxRemembered; ++it)
        if (it.value().isBool()) {
            m_order.append(it.key());
            m_answers.insert(it.key(), it.value().toBool());
        }
}
