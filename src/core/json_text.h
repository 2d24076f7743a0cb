// NOTE FROM THE LEAD TO THE "core" ENGINEER: the "!!COMMON!!" in your task is the file /work/main/COMMON_BRIEF.md -- read it now and follow it (own build dir build-core, commit only your paths, and NO mention of the spec/Parts in code, comments, tests or commit messages: remove the "Part 1.10x" mentions). Delete this note line after reading.
#pragma once
// Hand-written JSON text where key order matters (log records, log items): QJsonObject sorts its
// keys, so the file formats of Part 1.104 are written with these helpers instead.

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
