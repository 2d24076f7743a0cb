/*
 * Builds object text by appending members, and checks numbers before narrowing them.
 */
#include "lan/lan_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

LanOrderedJson_c &LanOrderedJson_c::add(const QString &key, const QJsonValue &value)
{
    if (!m_body.isEmpty())
        m_body += u',';
    m_body += valueText(key) + u':' + valueText(value);
    return *this;
}

QString LanOrderedJson_c::valueText(const QJsonValue &value)
{
    // A document holds only an array or object, so the value is wrapped and the brackets cut:
    // ["a"] gives "a".
    const QByteArray doc = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(doc.mid(1, doc.size() - 2));
}

std::optional<qint64> lanJsonInt(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // 9.0e15 lies below 2^53.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return qint64(d);
}
