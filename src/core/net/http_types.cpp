/*
 * Edits, merges and prints header maps, and finds one header among the raw pairs of an answer.
 */
#include "core/net/http_types.h"

using namespace Qt::StringLiterals;

std::optional<QString> MyHttpHeader_c::value(const MyHttpHeaders &h, QStringView name)
{
    return h.value(name);
}

void MyHttpHeader_c::set(MyHttpHeaders &h, const QString &name, const QString &value)
{
    h.insert(name, value);
}

void MyHttpHeader_c::remove(MyHttpHeaders &h, QStringView name)
{
    h.remove(name);
}

void MyHttpHeader_c::merge(MyHttpHeaders &base, const MyHttpHeaders &over)
{
    // On a clash the value from `over` wins.
    for (const auto &[k, v] : over)
        base.insert(k, v);
}

QString MyHttpHeader_c::toText(const MyHttpHeaders &h, const QStringList &leaveOut)
{
    QStringList lines;
    for (const auto &[k, v] : h) {
        // Leaving out "cookie" also drops "Cookie".
        if (leaveOut.contains(k, Qt::CaseInsensitive))
            continue;
        lines << k + u": "_s + v;
    }
    return lines.join(u'\n');
}

QByteArray MyHttpResponse_c::header(const QByteArray &name) const
{
    // With a repeated header the first one wins; an absent header gives a null array.
    for (const auto &[k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}
