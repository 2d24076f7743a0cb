#include "core/net/http_types.h"

using namespace Qt::StringLiterals;

std::optional<QString> MyHttpHeader_c::value(const MyHttpHeaders &h, QStringView name)
{
    for (const auto &[k, v] : h) {
        if (QStringView(k).compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

void MyHttpHeader_c::set(MyHttpHeaders &h, const QString &name, const QString &value)
{
    bool done = false;
    for (qsizetype i = 0; i < h.size();) {
        if (h[i].first.compare(name, Qt::CaseInsensitive) == 0) {
            if (!done) {
                h[i] = {name, value};
                done = true;
                ++i;
            } else {
                h.removeAt(i);
            }
        } else {
            ++i;
        }
    }
    if (!done)
        h.append({name, value});
}

void MyHttpHeader_c::remove(MyHttpHeaders &h, QStringView name)
{
    h.removeIf([&](const QPair<QString, QString> &e) { return QStringView(e.first).compare(name, Qt::CaseInsensitive) == 0; });
}

void MyHttpHeader_c::merge(MyHttpHeaders &base, const MyHttpHeaders &over)
{
    for (const auto &[k, v] : over)
        set(base, k, v);
}

QString MyHttpHeader_c::toText(const MyHttpHeaders &h, const QStringList &leaveOut)
{
    QStringList lines;
    for (const auto &[k, v] : h) {
        if (leaveOut.contains(k, Qt::CaseInsensitive))
            continue;
        lines << k + u": "_s + v;
    }
    return lines.join(u'\n');
}

QByteArray MyHttpResponse_c::header(const QByteArray &name) const
{
    for (const auto &[k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}
