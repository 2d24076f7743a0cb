#pragma once
// JSON helpers of the LAN wire formats: objects written with their keys in a fixed order, and
// integers read strictly (a JSON number without a fraction).

#include <QJsonValue>
#include <QString>

#include <optional>

class LanOrderedJson_c
{
public:
    LanOrderedJson_c &add(const QString &key, const QJsonValue &value);
    QString toString() const { return u'{' + m_body + u'}'; }

    // The compact JSON text of one value.
    static QString valueText(const QJsonValue &value);

private:
    QString m_body;
};

// A JSON number without a fraction (within the exact range of a double), else nothing.
std::optional<qint64> lanJsonInt(const QJsonValue &v);
