#include "core/utilzq.h"

#include "core/json_node.h"
#include "core/my_global_store_base.h"

#include <QCryptographicHash>
#include <QSysInfo>

#include <stdexcept>

using namespace Qt::StringLiterals;

// ---- Utilzq_c ----

QRandomGenerator &Utilzq_c::random()
{
    static QRandomGenerator generator = QRandomGenerator::securelySeeded();
    return generator;
}

std::optional<QUrl> Utilzq_c::tryParseFullUri(const QString &text)
{
    // Tolerant like the usual URI parsers: a blank in a path is escaped, not refused.
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

// ---- MyGlobalUtil_c ----

const QRegularExpression &MyGlobalUtil_c::reg_undefine_str()
{
    static const QRegularExpression re(u"[\\x{10000}-\\x{10FFFF}\\x{FFFC}-\\x{FFFD}\\x{E000}-\\x{F8FF}]"_s);
    return re;
}

QString MyGlobalUtil_c::md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString MyGlobalUtil_c::sha1(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

QString MyGlobalUtil_c::bin2hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

std::optional<qint64> MyGlobalUtil_c::tryToUnixTime(std::optional<qint64> stamp)
{
    if (!stamp)
        return std::nullopt;
    if (*stamp < 10000000000LL)
        return *stamp;
    return *stamp / 1000;
}

bool MyGlobalUtil_c::isUndefineString(QStringView text)
{
    // Code units, not code points: any surrogate counts.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0xD800 && u <= 0xDFFF) || u == 0xFFFC || u == 0xFFFD || (u >= 0xE000 && u <= 0xF8FF))
            return true;
    }
    return false;
}

std::optional<QString> MyGlobalUtil_c::getAvailString(const std::optional<QString> &text)
{
    if (!text || text->isEmpty() || isUndefineString(*text))
        return std::nullopt;
    return text;
}

bool MyGlobalUtil_c::isVaildString(QStringView text)
{
    static const QString punct = u".-?|/\\=:_：、，。？"_s;
    for (QChar c : text) {
        if (c.isSpace())
            continue;
        if (c >= u'0' && c <= u'9')
            continue;
        if (punct.contains(c))
            continue;
        return true;
    }
    return false;
}

QString MyGlobalUtil_c::randString_AZ09()
{
    static const char symbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXY"; // 35: no Z
    QString out;
    out.reserve(64);
    auto *secure = QRandomGenerator::system();
    for (int i = 0; i < 64; ++i)
        out += QLatin1Char(symbols[secure->bounded(35)]);
    return out;
}

// ---- SnvGlobalUtil_c ----

namespace {
struct SnvState
{
    bool fullScreen = false;
    SnvWindowHooks_c hooks;
    bool deviceSet = false;
    QString deviceUA;
    QString deviceViewName;
};
SnvState &snv()
{
    static SnvState *s = new SnvState();
    return *s;
}
} // namespace

std::optional<QString> SnvGlobalUtil_c::getAvailSongInfo(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Trim blanks, tabs and line breaks only.
    qsizetype b = 0, e = text->size();
    auto trimmable = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (b < e && trimmable(text->at(b)))
        ++b;
    while (e > b && trimmable(text->at(e - 1)))
        --e;
    const QString t = text->mid(b, e - b);
    if (t.isEmpty() || t == u"<unknown>"_s || t == u"kuwo"_s)
        return std::nullopt;
    return MyGlobalUtil_c::getAvailString(t);
}

bool SnvGlobalUtil_c::isFullScreen()
{
    return snv().fullScreen;
}

void SnvGlobalUtil_c::installWindowHooks(SnvWindowHooks_c hooks)
{
    snv().hooks = std::move(hooks);
}

QCoro::Task<> SnvGlobalUtil_c::setFullScreen(bool fullScreen, bool immediatelyRebuild)
{
    auto &s = snv();
    s.fullScreen = fullScreen;
    const auto hooks = s.hooks; // copy: stays valid across the awaits
    if (hooks.isFullScreen && hooks.setFullScreen && hooks.isFullScreen() != fullScreen)
        co_await hooks.setFullScreen(fullScreen);
    if (hooks.updateSystemStyle)
        co_await hooks.updateSystemStyle();
    MyGlobalStoreBase::appRebuild(immediatelyRebuild);
}

QString SnvGlobalUtil_c::deviceUA()
{
    return snv().deviceUA;
}

QString SnvGlobalUtil_c::deviceViewName()
{
    return snv().deviceViewName;
}

QString SnvGlobalUtil_c::buildDeviceUA(const QString &buildLab, qint64 buildNumber, qint64 platformId,
                                       const QString &releaseId, const QString &deviceId)
{
    return JsonNode_c::object({{u"buildLab"_s, buildLab},
                               {u"buildNumber"_s, buildNumber},
                               {u"platformId"_s, platformId},
                               {u"releaseId"_s, releaseId},
                               {u"deviceId"_s, deviceId}})
        .toJsonText();
}

QCoro::Task<> SnvGlobalUtil_c::initDeviceInfo()
{
    auto &s = snv();
    if (s.deviceSet)
        throw std::logic_error("SnvGlobalUtil_c::initDeviceInfo called twice");
    s.deviceSet = true;
    // Linux stands in for the Windows build fields: kernel version as build lab, the distribution's
    // version as release id; the machine id is hashed before it leaves the process.
    const QByteArray machineId = QSysInfo::machineUniqueId();
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    if (machineId.isEmpty()) {
        s.deviceUA = QString();
    } else {
        const QString deviceId = QString::fromLatin1(
            QCryptographicHash::hash(QByteArray(QByteArray("sonvia-device:") + machineId), QCryptographicHash::Sha256).toHex());
        bool ok = false;
        const qint64 buildNumber = QSysInfo::productVersion().section(u'.', 0, 0).toLongLong(&ok);
        s.deviceUA = buildDeviceUA(QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion(),
                                   ok ? buildNumber : 0, 0, QSysInfo::prettyProductName(), deviceId);
    }
    s.deviceViewName = user.isEmpty() ? u"Linux"_s : u"Linux "_s + user;
    co_return;
}

void SnvGlobalUtil_c::resetForTest()
{
    snv() = SnvState();
}
