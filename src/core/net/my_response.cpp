#include "core/net/my_response.h"

#include "core/checked_number.h"
#include "core/logger.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

const Loggerzq &netLog()
{
    static const Loggerzq log(u"MyNet_c"_s);
    return log;
}

QString valueText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Double: {
        const double d = v.toDouble();
        const auto n = SnvCheckedNumber_c::exactInt(d);
        return n ? QString::number(*n) : QString::number(d);
    }
    case QJsonValue::Bool:
        return v.toBool() ? u"true"_s : u"false"_s;
    default:
        return u"null"_s;
    }
}

} // namespace

MyResponse_c MyResponse_c::fromResp(const MyHttpResponsePtr &resp)
{
    if (!resp)
        return unreadable();
    if (resp->myRespCache)
        return *resp->myRespCache;
    try {
        std::optional<MyResponse_c> env;
        if (resp->statusCode == 200) { // status / 100 must be exactly 2.0: only 200 itself
            if (resp->data.typeId() == QMetaType::QString)
                env = fromJsonStr(resp->data.toString(), QString::number(resp->statusCode));
            else if (resp->data.typeId() == QMetaType::QVariantMap)
                env = fromJson(QJsonObject::fromVariantMap(resp->data.toMap()));
        }
        auto cached = std::make_shared<MyResponse_c>(env.value_or(unreadable()));
        resp->myRespCache = cached;
        return *cached;
    } catch (const std::exception &e) {
        netLog().severe(LogzqItem(u"resp 解析错误"_s, QStringList{QString::fromUtf8(e.what())}));
        return unreadable();
    }
}

std::optional<MyResponse_c> MyResponse_c::fromJson(const QJsonObject &json)
{
    MyResponse_c r;
    const QJsonValue code = json.value(u"code"_s);
    if (code.isUndefined() || code.isNull()) {
        r.code = -1;
    } else {
        if (!code.isDouble())
            return std::nullopt;
        const auto n = SnvCheckedNumber_c::exactInt(code.toDouble(), INT_MIN, INT_MAX);
        if (!n)
            return std::nullopt;
        r.code = int(*n);
    }
    const QJsonValue data = json.value(u"data"_s);
    r.data = (data.isUndefined() || data.isNull()) ? QJsonValue(QJsonObject()) : data;
    const QJsonValue tip = json.value(u"tip"_s);
    if (tip.isUndefined() || tip.isNull())
        r.tip = QString();
    else if (tip.isString())
        r.tip = tip.toString();
    else
        return std::nullopt;
    return r;
}

std::optional<MyResponse_c> MyResponse_c::fromJsonStr(const QString &text, const std::optional<QString> &statusText)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        QStringList msg{error.errorString()};
        if (statusText)
            msg << *statusText;
        msg << text.left(2000);
        netLog().severe(LogzqItem(u"Json解析错误"_s, msg));
        return std::nullopt;
    }
    if (!doc.isObject())
        return std::nullopt;
    return fromJson(doc.object());
}

bool MyResponse_c::isSuccess(bool checkDataNotEmpty, bool checkDataNotNull) const
{
    Q_UNUSED(checkDataNotNull);
    if (code != 2000 && code != 2777)
        return false;
    if (!checkDataNotEmpty)
        return true;
    switch (data.type()) {
    case QJsonValue::Double:
        return true;
    case QJsonValue::String:
        return !data.toString().isEmpty();
    case QJsonValue::Array:
        return !data.toArray().isEmpty();
    case QJsonValue::Object:
        return !data.toObject().isEmpty();
    default:
        return false;
    }
}

QJsonObject MyResponse_c::toJson() const
{
    return QJsonObject{{u"code"_s, code}, {u"data"_s, data}, {u"tip"_s, tip}};
}

QString MyResponse_c::toJsonStr() const
{
    // QJsonObject sorts its keys, and code, data, tip already stand in that order.
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

QString MyResponse_c::toString() const
{
    return QString::number(code) + u"; "_s + valueText(data) + u"; "_s + tip;
}
