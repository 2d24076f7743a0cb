#pragma once
// Hand-written JSON text where key order matters (log records, log items): QJsonObject sorts its
// keys, so the file formats of the log files are written with these helpers instead.

#include <QString>
#include <QVariant>

class JsonText_c
{
public:
    // Appends `s` as a JSON string literal: quotes, backslash and control characters escaped
    // (\b \t \n \f \r, else \u00xx in lower-case hex), lone surrogates escaped as \uXXXX so the
    // result is always valid UTF-16/UTF-8; every other character written as it is.
    static void appendString(QString &out, QStringView s);
    static QString quote(QStringView s);
    // The plain text of a decoded JSON value: a string as it is; integers in decimal; other
    // numbers in their shortest form; true/false; null as "null"; lists and maps as JSON text.
    static QString variantText(const QVariant &v);
};
