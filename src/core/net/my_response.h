#pragma once
// The answer envelope of the application server: {code, data, tip}; code -1 when unreadable.
//
//   auto env = MyResponse_c::fromResp(resp);
//   if (env.isSuccess(true)) use(env.data);

#include "core/net/http_types.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class MyResponse_c
{
public:
    int code = -1;
    QJsonValue data = QString();
    QString tip;

    // The unreadable envelope: code -1, data and tip the empty text.
    static MyResponse_c unreadable() { return MyResponse_c(); }

    // The envelope of an answer (cached in the answer's extras); never fails.
    static MyResponse_c fromResp(const MyHttpResponsePtr &resp);
    static std::optional<MyResponse_c> fromJson(const QJsonObject &json);
    static std::optional<MyResponse_c> fromJsonStr(const QString &text, const std::optional<QString> &statusText = std::nullopt);

    // Code 2000 or 2777; with checkDataNotEmpty the data must also be a number or a non-empty
    // text, list or map. checkDataNotNull adds nothing: data is never absent.
    bool isSuccess(bool checkDataNotEmpty = false, bool checkDataNotNull = false) const;
    bool isFaild_external() const { return code == -1; }

    QJsonObject toJson() const;     // keys code, data, tip
    QString toJsonStr() const;      // in that order
    QString toString() const;       // "code; data; tip"
};
