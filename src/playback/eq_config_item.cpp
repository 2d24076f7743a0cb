#include "playback/mk_property.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A JSON number that stays a floating-point number when read back: whole values get ".0".
QString eqItemRealText(double v)
{
    if (!std::isfinite(v))
        return u"0.0"_s;
    QString text = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

QString eqItemStringText(const QString &s)
{
    // QJsonDocument escapes a string the JSON way; cut the surrounding array brackets.
    const QByteArray doc = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(doc.mid(1, doc.size() - 2));
}

} // namespace

MyEQConfigItem_c MyEQConfigItem_c::fromJson(const QJsonObject &json)
{
    MyEQConfigItem_c b;
    b.centerFrequency = json.value(u"centerFrequency"_s).toDouble(0);
    b.gain = json.value(u"gain"_s).toDouble(0);
    b.width = json.value(u"width"_s).toDouble(200);
    b.width_type = json.value(u"width_type"_s).toString(u"h"_s);
    return b;
}

QString MyEQConfigItem_c::toJsonStr() const
{
    return u"{\"centerFrequency\":"_s + eqItemRealText(centerFrequency) + u",\"gain\":"_s + eqItemRealText(gain) +
           u",\"width\":"_s + eqItemRealText(width) + u",\"width_type\":"_s + eqItemStringText(width_type) + u'}';
}

QString MyEQConfigItem_c::listToJsonStr(const QList<MyEQConfigItem_c> &bands)
{
    QStringList parts;
    for (const MyEQConfigItem_c &b : bands)
        parts << b.toJsonStr();
    return u'[' + parts.join(u',') + u']';
}

std::optional<QList<MyEQConfigItem_c>> MyEQConfigItem_c::listFromJsonStr(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<MyEQConfigItem_c> bands;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject())
            return std::nullopt;
        bands << fromJson(v.toObject());
    }
    return bands;
}
