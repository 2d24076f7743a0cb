#include "drives/drive_hosts.h"

#include <QHostAddress>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString driveOriginOf(const QUrl &u)
{
    if (!u.isValid() || u.host().isEmpty())
        return QString();
    const int defPort = u.scheme() == u"https"_s ? 443 : 80;
    return u.scheme() + u"://"_s + u.host().toLower() + u':' + QString::number(u.port(defPort));
}

} // namespace

std::optional<QString> driveOriginText(const QString &origin)
{
    const QUrl u(origin, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty() || (!u.path().isEmpty() && u.path() != u"/"_s) || u.hasQuery()
        || !u.userInfo().isEmpty())
        return std::nullopt;
    if (u.scheme() == u"http"_s) {
        const QHostAddress address(u.host());
        if (address.isNull() || !address.isLoopback())
            return std::nullopt;
    } else if (u.scheme() != u"https"_s) {
        return std::nullopt;
    }
    return u.scheme() + u"://"_s + u.authority();
}

bool driveSetOrigin(QString &slot, const QString &origin, const QString &fallback)
{
    if (origin.isEmpty()) {
        slot = fallback;
        return true;
    }
    const std::optional<QString> text = driveOriginText(origin);
    if (!text)
        return false;
    slot = *text;
    return true;
}

bool driveIsOriginUrl(const QString &url, const QString &origin)
{
    const QString of = driveOriginOf(QUrl(url, QUrl::StrictMode));
    return !of.isEmpty() && of == driveOriginOf(QUrl(origin));
}
