#pragma once
// The one HTTP client of the process, filled with the application's values (server address,
// display language, client information), and the header sets for outside services and media
// hosts (Bilibili, AliDrive, 115, Baidu Netdisk, the object storage, plain links).
//
//   auto &net = SnvNetClient_c::to();
//   auto headers = SnvNetClient_c::getMySrcHeaders(url);

#include "core/net/my_net_client.h"

#include <QJsonObject>

class MySrcImage_c;

// The header set of a Bilibili request.
enum class SnvBiliHeaders_e { None, WWW, Space };

struct SnvBiliGetArgs_c
{
    bool addBiliTokenCookie = false;
    bool doErrTip = true;
    MyHttpHeaders header;
    SnvBiliHeaders_e headerType = SnvBiliHeaders_e::WWW;
    MyProgressFn onReceiveProgress;
    MyQueryParams queryParameters;
    MyResponseType_e responseType = MyResponseType_e::Json;
};

struct SnvBiliPostArgs_c
{
    bool addBiliTokenCookie = false;
    bool addCSRFParam = false;
    bool checkLogin = false;
    QString contentType = QStringLiteral("application/json");
    QVariantMap data;
    MyHttpHeaders header;
};

class SnvNetClient_c : public MyNetClient_c
{
public:
    using MyNetClient_c::MyNetClient_c;

    static SnvNetClient_c &to(); // created on first use from MyUrl_e and the display language

    QCoro::Task<bool> flushSignIn() override;
    void signOut_todo() { setAccessToken(QString()); }

    static constexpr int buildNumber = 8005;
    static const QString versionStr; // "0.80.5"

    static QJsonObject getUserAgent();
    static QString getUserAgentStr(); // the client-info JSON text, built once
    static QString getBiliUA();
    static int biliFaildUAIndex();

    static MyHttpHeaders getBiliSrcHeaders(const QString &url);
    static MyHttpHeaders getBiliSpaceHeaders(const QString &url);
    static MyHttpHeaders getMyCosHeaders(const QString &url, bool addUA = true);
    static MyHttpHeaders getMySrcHeaders(const QString &url, bool addUA = true);
    static MyHttpHeaders getLinkHeaders(const std::optional<QString> &url = std::nullopt);
    static QCoro::Task<MyHttpHeaders> getBaiduPanHeaders();
    // The drive's Authorization, only for an address on the drive's API hosts (alipan.com,
    // aliyundrive.com / 115.com and their subdomains); nothing for other hosts or when signed out.
    static QCoro::Task<std::optional<MyHttpHeaders>> getAliDriveHeaders(QString url);
    static QCoro::Task<std::optional<MyHttpHeaders>> get115DriveHeaders(QString url);
    static QCoro::Task<std::optional<MyHttpHeaders>> imgAutoGetHeaders(const MySrcImage_c &image);

    // An http(s) address on bilibili.com or one of its subdomains: the only hosts that get the
    // login cookies and the csrf value.
    static bool isBiliHost(const QString &url);
    // An http(s) address whose host is `domain` or one of its subdomains.
    static bool isHostOrSubdomain(const QString &url, const QString &domain);

    // The login cookies (addBiliTokenCookie) and csrf (addCSRFParam) go only to Bilibili hosts.
    QCoro::Task<MyHttpResponsePtr> bili_get(QString url, SnvBiliGetArgs_c args = {});
    QCoro::Task<MyHttpResponsePtr> bili_post(QString url, SnvBiliPostArgs_c args = {});

    static const QString baiduPanUserAgent;

private:
    // Headers of the type, the caller's over them, then the login cookie appended.
    static MyHttpHeaders biliHeaders(const QString &url, SnvBiliHeaders_e type, const MyHttpHeaders &header,
                                     const std::optional<QString> &cookie);
};
