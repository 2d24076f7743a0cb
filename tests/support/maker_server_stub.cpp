#include "support/maker_server_stub.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QThread>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace sonvia::test {

namespace {

QJsonObject answer(int code, const QJsonValue &data = QJsonValue(QString()), const QString &tip = {})
{
    return QJsonObject{{u"code"_s, code}, {u"data"_s, data}, {u"tip"_s, tip}};
}

// A form body's field (application/x-www-form-urlencoded).
QString formField(const StubRequest &r, const QString &key)
{
    QString body = QString::fromUtf8(r.body);
    body.replace(u'+', u' ');
    return QUrlQuery(body).queryItemValue(key, QUrl::FullyDecoded);
}

bool hasFormField(const StubRequest &r, const QString &key)
{
    QString body = QString::fromUtf8(r.body);
    body.replace(u'+', u' ');
    return QUrlQuery(body).hasQueryItem(key);
}

} // namespace

MakerServerStub::MakerServerStub()
{
    m_lists.tokenValid = [this](const QByteArray &token) { return isValidAccessToken(QString::fromUtf8(token)); };
    m_webdav.uidOf = [this](const StubRequest &r) { return signedInUid(r); };
    installListRoutes(m_http, m_lists);
    installWebdavRoutes(m_http, m_webdav);
    installRoutes();
}

MakerServerStub::~MakerServerStub() = default;

QString MakerServerStub::prefix() const { return u"http://127.0.0.1:%1"_s.arg(m_http.port()); }

QString MakerServerStub::proofOf(const QString &password, const QString &salt)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((password + salt).toUtf8(), QCryptographicHash::Sha512).toHex());
}

void MakerServerStub::addAccount(const MakerStubAccount &account)
{
    {
        QMutexLocker l(&m_mutex);
        m_accounts.insert(account.uid, account);
    }
    const qint64 pid = favoryPidOf(account.uid);
    MakerStubList favory;
    favory.uid = account.uid;
    favory.info = QJsonDocument(QJsonObject{{u"pid"_s, pid}, {u"uid"_s, account.uid}, {u"name"_s, u"我喜欢的音乐"_s},
                                            {u"access"_s, 200}, {u"state"_s, 200}, {u"type"_s, 200}, {u"song_num"_s, 0}})
                      .toJson(QJsonDocument::Compact);
    QMutexLocker l(&m_lists.mutex);
    m_lists.lists.insert(pid, favory);
}

QJsonObject MakerServerStub::record(qint64 uid) const
{
    QMutexLocker l(&m_mutex);
    return publicRecord(uid);
}

void MakerServerStub::setRecordKey(qint64 uid, const QString &key, const QJsonValue &value)
{
    QMutexLocker l(&m_mutex);
    if (m_accounts.contains(uid))
        m_accounts[uid].info.insert(key, value);
}

void MakerServerStub::expireAccessTokens()
{
    QMutexLocker l(&m_mutex);
    m_access.clear();
}

bool MakerServerStub::isValidAccessToken(const QString &token) const
{
    QMutexLocker l(&m_mutex);
    return m_access.contains(token);
}

std::optional<qint64> MakerServerStub::signedInUid(const StubRequest &request) const
{
    QMutexLocker l(&m_mutex);
    return accountOf(request);
}

bool MakerServerStub::isValidRefreshToken(const QString &token) const
{
    QMutexLocker l(&m_mutex);
    return m_refresh.contains(token);
}

QStringList MakerServerStub::issuedSecrets() const
{
    QMutexLocker l(&m_mutex);
    QStringList out = m_issued;
    for (const MakerStubAccount &a : m_accounts) {
        if (!a.password.isEmpty()) {
            out << a.password << proofOf(a.password, a.salt);
        }
    }
    return out;
}

int MakerServerStub::renewals() const
{
    QMutexLocker l(&m_mutex);
    return m_renewals;
}

QString MakerServerStub::lastDeviceCode() const
{
    QMutexLocker l(&m_mutex);
    return m_lastDeviceCode;
}

QString MakerServerStub::addDeviceCode(const QString &system, const QString &name)
{
    QMutexLocker l(&m_mutex);
    return newDeviceCode(system, name).code;
}

MakerServerStub::DeviceCode MakerServerStub::newDeviceCode(const QString &system, const QString &name)
{
    DeviceCode d;
    d.code = QString::number(700000 + m_deviceCodes.size() * 13);
    d.sign = u"sign-"_s + d.code + u"-Hk2"_s;
    d.system = system;
    d.name = name;
    m_deviceCodes.insert(d.code, d);
    return d;
}

void MakerServerStub::answerNextWith(const QString &path, int code, const QJsonValue &data, const QString &tip)
{
    QMutexLocker l(&m_mutex);
    m_scripted[path] << StubResponse::json(QJsonDocument(answer(code, data.isUndefined() ? QJsonValue(QString()) : data, tip))
                                               .toJson(QJsonDocument::Compact));
}

void MakerServerStub::failNextWithStatus(const QString &path, int status)
{
    QMutexLocker l(&m_mutex);
    m_scripted[path] << StubResponse::text(QByteArray(), status);
}

void MakerServerStub::setDelay(const QString &path, int ms)
{
    QMutexLocker l(&m_mutex);
    m_delays[path] = ms;
}

void MakerServerStub::route(const QString &path, Route handler)
{
    m_http.on(path, [this, path, handler](const StubRequest &r) {
        int delay = 0;
        {
            QMutexLocker l(&m_mutex);
            delay = m_delays.value(path);
            auto it = m_scripted.find(path);
            if (it != m_scripted.end() && !it->isEmpty()) {
                StubResponse scripted = it->takeFirst();
                scripted.delayMs = delay;
                return scripted;
            }
        }
        QJsonObject body;
        {
            QMutexLocker l(&m_mutex);
            body = handler(r);
        }
        StubResponse resp = StubResponse::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
        resp.delayMs = delay;
        return resp;
    });
}

QJsonObject MakerServerStub::signData(qint64 uid)
{
    ++m_serial;
    const QString access = u"at-%1-%2"_s.arg(uid).arg(m_serial) + u"-q8Zk"_s;
    const QString refresh = u"rt-%1-%2"_s.arg(uid).arg(m_serial) + u"-W2pX"_s;
    m_access.insert(access, uid);
    m_refresh.insert(refresh, uid);
    m_issued << access << refresh;
    const MakerStubAccount &a = m_accounts[uid];
    return QJsonObject{{u"uid"_s, uid}, {u"name"_s, a.name}, {u"AccessToken"_s, access}, {u"ReflushToken"_s, refresh}};
}

std::optional<qint64> MakerServerStub::accountOf(const StubRequest &r) const
{
    const QString token = QString::fromUtf8(r.headers.value("accesstoken"));
    const auto it = m_access.constFind(token);
    if (token.isEmpty() || it == m_access.cend())
        return std::nullopt;
    return *it;
}

std::optional<qint64> MakerServerStub::findAccount(const QString &key, const QString &value) const
{
    for (const MakerStubAccount &a : m_accounts) {
        if ((key == u"uid"_s && QString::number(a.uid) == value) || (key == u"name"_s && a.name == value)
            || (key == u"email"_s && !a.email.isEmpty() && a.email == value))
            return a.uid;
    }
    return std::nullopt;
}

QJsonObject MakerServerStub::publicRecord(qint64 uid) const
{
    const auto it = m_accounts.constFind(uid);
    if (it == m_accounts.cend())
        return {};
    QJsonObject o{{u"uid"_s, it->uid},
                  {u"name"_s, it->name},
                  {u"passwd"_s, QString()},
                  {u"state"_s, 1},
                  {u"email"_s, it->email},
                  {u"level"_s, 2},
                  {u"experience"_s, 900}};
    for (auto k = it->info.constBegin(); k != it->info.constEnd(); ++k)
        o.insert(k.key(), k.value());
    return o;
}

void MakerServerStub::installRoutes()
{
    // ---- asked at every start, and after a sign-in
    route(u"/api/global/available"_s, [](const StubRequest &) { return answer(2000, 200); });
    route(u"/api/playlist/get/favory/pid"_s, [this](const StubRequest &r) {
        const std::optional<qint64> uid = accountOf(r);
        return uid ? answer(2000, favoryPidOf(*uid)) : answer(4000);
    });

    // ---- password sign-in
    route(u"/api/user/login/passwd_solt"_s, [this](const StubRequest &r) {
        for (const QString &key : {u"uid"_s, u"name"_s, u"email"_s}) {
            const QString v = r.query(key);
            if (v.isEmpty())
                continue;
            const auto uid = findAccount(key, v);
            if (!uid)
                return answer(4011);
            return answer(2000, m_accounts[*uid].salt);
        }
        return answer(4010);
    });
    route(u"/api/user/login/signin"_s, [this](const StubRequest &r) {
        const QString proof = formField(r, u"passwd"_s);
        std::optional<qint64> uid;
        for (const QString &key : {u"uid"_s, u"name"_s, u"email"_s})
            if (hasFormField(r, key))
                uid = findAccount(key, formField(r, key));
        if (proof.isEmpty() || !uid)
            return answer(proof.isEmpty() ? 4010 : 4011);
        const MakerStubAccount &a = m_accounts[*uid];
        if (a.password.isEmpty())
            return answer(4020);
        if (proof != proofOf(a.password, a.salt))
            return answer(4011);
        return answer(2000, signData(*uid));
    });

    // ---- e-mail codes
    auto sendCode = [this](const StubRequest &r, bool mustExist) {
        const QString email = r.query(u"email"_s);
        if (email.isEmpty())
            return answer(4010);
        if (!email.contains(u'@'))
            return answer(4011);
        const bool exists = findAccount(u"email"_s, email).has_value();
        if (mustExist && !exists)
            return answer(4004);
        if (m_sentEmailCodes.contains(email))
            return answer(4016, 42); // seconds left before another code
        m_sentEmailCodes.insert(email, m_emailCode);
        return answer(2000, QJsonObject{{u"limit"_s, 60}, {u"exist"_s, exists}});
    };
    route(u"/api/user//get/emailcode/not_check_exist"_s, [sendCode](const StubRequest &r) { return sendCode(r, false); });
    route(u"/api/user/get/retrieve_emailcode"_s, [sendCode](const StubRequest &r) {
        QJsonObject a = sendCode(r, true);
        if (a.value(u"code"_s).toInt() == 2000)
            a.insert(u"data"_s, 60);
        return a;
    });
    // E-mail binding: a code for an address no other account holds, then the binding.
    route(u"/api/user/get/bind_emailcode"_s, [this, sendCode](const StubRequest &r) {
        if (!accountOf(r))
            return answer(4000);
        if (findAccount(u"email"_s, r.query(u"email"_s)))
            return answer(4013);
        QJsonObject a = sendCode(r, false);
        if (a.value(u"code"_s).toInt() == 2000)
            a.insert(u"data"_s, 60);
        return a;
    });
    route(u"/api/user/set/email"_s, [this](const StubRequest &r) {
        const auto uid = accountOf(r);
        if (!uid)
            return answer(4000);
        const QString email = r.query(u"email"_s);
        if (email.isEmpty() || r.query(u"emailcode"_s).isEmpty())
            return answer(4010);
        if (!m_accounts.value(*uid).email.isEmpty())
            return answer(4013);
        if (QString::number(m_sentEmailCodes.value(email, -1)) != r.query(u"emailcode"_s))
            return answer(4018);
        m_sentEmailCodes.remove(email);
        m_accounts[*uid].email = email;
        return answer(2000, true);
    });
    route(u"/api/user/login/sign/email"_s, [this](const StubRequest &r) {
        const QString email = formField(r, u"email"_s);
        const QString code = formField(r, u"emailcode"_s);
        if (email.isEmpty() || code.isEmpty())
            return answer(4010);
        if (!m_sentEmailCodes.contains(email) || QString::number(m_sentEmailCodes.value(email)) != code)
            return answer(4018);
        m_sentEmailCodes.remove(email);
        auto uid = findAccount(u"email"_s, email);
        if (!uid) { // a new address makes a new account
            MakerStubAccount a;
            a.uid = 2000000 + m_accounts.size();
            a.name = u"user"_s + QString::number(a.uid);
            a.email = email;
            a.password.clear();
            m_accounts.insert(a.uid, a);
            uid = a.uid;
        }
        return answer(2000, signData(*uid));
    });

    // ---- device login code
    route(u"/api/user/login/sign/zqcode/get"_s, [this](const StubRequest &r) {
        const DeviceCode d = newDeviceCode(r.query(u"system"_s), r.query(u"name"_s));
        m_lastDeviceCode = d.code;
        return answer(2000, QJsonObject{{u"code"_s, d.code}, {u"sign"_s, d.sign},
                                        {u"exp"_s, QDateTime::currentSecsSinceEpoch() + 300}});
    });
    route(u"/api/user/login/sign/zqcode/get_info"_s, [this](const StubRequest &r) {
        const auto it = m_deviceCodes.constFind(r.query(u"code"_s));
        if (it == m_deviceCodes.cend())
            return answer(4021);
        QJsonObject o{{u"exp"_s, QDateTime::currentSecsSinceEpoch() + 300},
                      {u"ip"_s, u"127.0.0.1"_s},
                      {u"system"_s, it->system},
                      {u"name"_s, it->name}};
        if (it->loginUid) {
            o.insert(u"loginUid"_s, *it->loginUid);
            o.insert(u"loginUserName"_s, m_accounts.value(*it->loginUid).name);
            // Only the asking device, which holds the sign, learns the refresh token.
            if (r.query(u"sign"_s) == it->sign)
                o.insert(u"loginReflushToken"_s, it->loginReflushToken);
        }
        return answer(2000, o);
    });
    route(u"/api/user/login/sign/zqcode/allow_sign"_s, [this](const StubRequest &r) {
        const QString refresh = QString::fromUtf8(r.headers.value("reflushtoken"));
        if (!m_refresh.contains(refresh))
            return answer(4011);
        auto it = m_deviceCodes.find(r.query(u"code"_s));
        if (it == m_deviceCodes.end())
            return answer(4021);
        const qint64 uid = m_refresh.value(refresh);
        it->loginUid = uid;
        it->loginReflushToken = signData(uid).value(u"ReflushToken"_s).toString();
        return answer(2000, true);
    });

    // ---- token renewal: a refresh token renews once
    route(u"/api/user/login/sign/flush_access_token"_s, [this](const StubRequest &r) {
        const QString refresh = QString::fromUtf8(r.headers.value("reflushtoken"));
        if (refresh.isEmpty())
            return answer(4010);
        if (!m_refresh.contains(refresh))
            return answer(4011);
        const qint64 uid = m_refresh.take(refresh);
        ++m_renewals;
        return answer(2000, signData(uid));
    });

    // ---- the account record
    route(u"/api/user/get/info"_s, [this](const StubRequest &r) {
        const auto uid = accountOf(r);
        if (!uid)
            return answer(4000);
        return answer(2000, publicRecord(*uid));
    });
    route(u"/api/user/set/name"_s, [this](const StubRequest &r) {
        const auto uid = accountOf(r);
        if (!uid)
            return answer(4000);
        const QString name = r.query(u"name"_s);
        if (name.isEmpty())
            return answer(4010);
        if (findAccount(u"name"_s, name))
            return answer(4013);
        m_accounts[*uid].name = name;
        return answer(2000, true);
    });
    route(u"/api/user/set/info"_s, [this](const StubRequest &r) {
        const auto uid = accountOf(r);
        if (!uid)
            return answer(4000);
        QJsonObject &info = m_accounts[*uid].info;
        info.insert(u"icon"_s, r.query(u"icon"_s));
        info.insert(u"motto"_s, r.query(u"motto"_s));
        info.insert(u"sex"_s, r.query(u"sex"_s).toLongLong());
        return answer(2000, true);
    });
    route(u"/api/user/set/passwd"_s, [this](const StubRequest &r) {
        const auto uid = accountOf(r);
        if (!uid)
            return answer(4000);
        MakerStubAccount &a = m_accounts[*uid];
        if (formField(r, u"old_passwd"_s) != proofOf(a.password, a.salt))
            return answer(4018);
        a.password = formField(r, u"new_passwd"_s);
        return answer(2000, signData(*uid));
    });
    route(u"/api/user/set/passwd/byemail"_s, [this](const StubRequest &r) {
        const QString email = r.query(u"email"_s);
        const auto uid = findAccount(u"email"_s, email);
        if (!uid)
            return answer(4004);
        if (QString::number(m_sentEmailCodes.value(email, -1)) != r.query(u"emailcode"_s))
            return answer(4018);
        m_sentEmailCodes.remove(email);
        m_accounts[*uid].password = r.query(u"passwd"_s);
        return answer(2000, signData(*uid));
    });

    // ---- drive and video-site tokens kept in the record
    auto storeToken = [this](const QString &formKey, const QString &recordKey) {
        return [this, formKey, recordKey](const StubRequest &r) {
            const auto uid = accountOf(r);
            if (!uid)
                return answer(4000);
            if (!hasFormField(r, formKey))
                return answer(4010);
            const QString text = formField(r, formKey);
            QJsonObject &info = m_accounts[*uid].info;
            if (text.isEmpty())
                info.remove(recordKey);
            else if (QJsonDocument::fromJson(text.toUtf8()).isObject())
                info.insert(recordKey, text);
            else
                return answer(4011);
            return answer(2000, true);
        };
    };
    route(u"/api/user/set/token_alidrive"_s, storeToken(u"token_alidrive"_s, u"token_alidrive"_s));
    route(u"/api/user/set/token_115drive"_s, storeToken(u"token"_s, u"token_115drive"_s));
    route(u"/api/user/set/token_baiduPan"_s, storeToken(u"token_baidupan"_s, u"token_baidupan"_s));
    route(u"/api/user/set/token_bili"_s, storeToken(u"token_bili"_s, u"token_bili"_s));
    auto renewDrive = [this](const QString &kind) {
        return [this, kind](const StubRequest &r) {
            const QString refresh = formField(r, u"refreshToken"_s);
            // AliDrive's QR binding exchanges its auth code the same way.
            const QString authCode = kind == u"ali"_s ? formField(r, u"authCode"_s) : QString();
            if (refresh.isEmpty() && authCode.isEmpty())
                return answer(4010);
            ++m_serial;
            QJsonObject o{{u"accessToken"_s, u"%1-at-%2"_s.arg(kind).arg(m_serial)},
                          {u"reflushToken"_s, u"%1-rt-%2"_s.arg(kind).arg(m_serial)},
                          {u"expires"_s, m_driveLifetime}};
            if (kind == u"ali"_s)
                o.insert(u"type"_s, u"Bearer"_s);
            else
                o.insert(u"scope"_s, u"basic,netdisk"_s);
            m_issued << o.value(u"accessToken"_s).toString() << o.value(u"reflushToken"_s).toString();
            return answer(2000, o);
        };
    };
    route(u"/api/user/aliDrive/refreshAccessToken"_s, renewDrive(u"ali"_s));
    route(u"/api/user/baiduPan/refreshAccessToken"_s, renewDrive(u"baidu"_s));
}

} // namespace sonvia::test
