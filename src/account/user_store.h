#pragma once
// The one store that knows who is signed in to the maker's server: the account record and the
// signed-in flag as observable values, the restore at start, every sign-in answer (password,
// e-mail code, device code, token renewal, password change), the access token handed to the
// server client, token renewal when the server reports it expired, the cached account record,
// sign-out, the account calls and the drive and video-site tokens.
//
// Secrets: rows 1000000, 1000001 and 1000003 are kept whole in the keyring by the data layer (the
// row holds a reference); sign-out deletes the keyring entries with the rows. No log record
// carries a password, a password proof or a token.
//
//   UserStore *u = UserStore::to();
//   if (u && u->assertLoginDoTip(true)) ...
//   subs << u->isLogin.watch([](const bool &on) { ... }, false);

#include "account/user_entity.h"
#include "core/completer.h"
#include "core/my_store.h"
#include "core/stream.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

class Loggerzq;
class MyNetClient_c;
enum class MyLoadPlain_e;

class UserStore : public MyStore
{
    Q_OBJECT
public:
    // Settings rows of the account block.
    static constexpr qint64 rowPrivate = 1000000;
    static constexpr qint64 rowUserData = 1000001;
    static constexpr qint64 rowUnused = 1000002;
    static constexpr qint64 rowReflushToken = 1000003;
    static constexpr qint64 adminUid = 1000000;

    static UserStore *buildInstance();
    // The registered store, or null.
    static UserStore *to();
    static const Loggerzq &log(); // "UserStore"

    // The account record and the signed-in flag.
    Streamzq_c<UserDataEntity_c> user{UserDataEntity_c()};
    Streamzq_c<bool> isLogin{false, true};
    // Receiver of a QQ sign-in answer: mobile builds only, never installed here.
    std::function<void(const QString &)> qqLoginListener;

    bool isAdmin() const { return isLogin.value() && user.value().uid == adminUid; }

    // ---- sign-in state
    QCoro::Task<> initDo() override;
    void reciveSignResult(std::optional<qint64> uid, std::optional<QString> name, QString accessToken,
                          std::optional<QString> refreshToken, bool showSnakeBar);
    QCoro::Task<> setAutoSignIn(std::optional<QString> refreshToken);
    QCoro::Task<> signIn_todo(QString jwt, bool saveRow, bool showSnakeBar, bool isInitApp = false);
    // Renews the access token; one renewal at a time (callers meanwhile share its result).
    QCoro::Task<bool> flushAccessToken(bool doTip = true, std::optional<QString> reflushToken = std::nullopt);
    QCoro::Task<bool> getUserInfo(bool doErrTip = true, std::optional<MyLoadPlain_e> loadPlain = std::nullopt,
                                  bool showSnakeBar = true);
    void signOut();
    // The sign-out steps; they take effect at once (before the task first suspends), and the task
    // ends when the row writes have reached the database and the keyring.
    QCoro::Task<> signOut_todo() override;
    // The row writes of the last sign-out.
    QCoro::Task<> waitSignOutRows();
    bool assertLoginDoTip(bool showTip) const;
    bool assertLoginDoAlert() const;
    void initQQLoginListener(std::function<void(const QString &)> callback);
    void clearQQLoginListener() { qqLoginListener = nullptr; }

    // ---- input rules of the account forms (whole-text matches)
    static const QRegularExpression &reg_uid();
    static const QRegularExpression &reg_email();
    static const QRegularExpression &reg_emailcode();
    static const QRegularExpression &reg_passwd();
    static const QRegularExpression &reg_name();
    static const QRegularExpression &reg_loginName();
    static bool matches(const QRegularExpression &re, const QString &text);
    // The experience a level needs.
    static qint64 getLeveNeedExp(qint64 level);
    // Lower-case hex SHA-512 of the UTF-8 bytes of the password followed by the salt.
    static QString passwdProof(const QString &passwd, const QString &salt);

    // ---- account calls
    QCoro::Task<std::optional<QString>> getPasswdSolt(std::optional<QString> email, std::optional<QString> name,
                                                      std::optional<qint64> uid);
    QCoro::Task<bool> signIn(QString password, std::optional<QString> email = std::nullopt,
                             std::optional<QString> name = std::nullopt, std::optional<qint64> uid = std::nullopt);
    QCoro::Task<bool> signIn_passwd_last(std::optional<QString> email, std::optional<QString> name, QString proof,
                                         std::optional<qint64> uid);
    QCoro::Task<std::pair<std::optional<qint64>, std::optional<bool>>> load_notCheckEmailCode(QString email);
    QCoro::Task<bool> sign_byEmail(QString email, qint64 emailcode);
    QCoro::Task<std::optional<LoginZQCodeInfo_c>> get_zqcode();
    QCoro::Task<std::pair<std::optional<LoginZQCodeInfo_c>, int>> get_zqcodeInfo(QString code, bool doErrTip = true,
                                                                                 std::optional<QString> sign = std::nullopt);
    QCoro::Task<bool> allow_zqcode_login(QString code);
    QCoro::Task<bool> post_setPasswd_passwd(QString newPasswd, QString oldPasswd);
    QCoro::Task<std::optional<qint64>> load_retrieveEmailCode(QString email);
    QCoro::Task<bool> post_setPasswd_byEmail(QString email, qint64 emailcode, QString newPasswd);
    QCoro::Task<bool> post_setPasswd_byQQ(QString newPasswd, QString qqToken);
    QCoro::Task<std::optional<qint64>> load_bindEmailCode(QString email, bool doErrTip = true);
    QCoro::Task<bool> post_bindEmail(QString email, qint64 emailcode);
    QCoro::Task<bool> post_setUserName(QString name);
    QCoro::Task<bool> post_setInfo(QString icon, QString motto, qint64 sex);

    // ---- drive and video-site tokens
    static constexpr qint64 aliDriveMargin = 60;
    static constexpr qint64 drive115Margin = 60;
    static constexpr qint64 baiduPanMargin = 10;
    QCoro::Task<std::optional<QString>> getAliDriveAuthorization(bool doReflush = false);
    QCoro::Task<std::optional<QString>> get115DriveAuthorization();
    QCoro::Task<std::optional<QString>> getBaiduPanAuthorization(bool doErrTip = true, bool doReflush = false);
    QCoro::Task<bool> post_setAliDriveToken(std::optional<AliDriveToken_c> token);
    QCoro::Task<bool> post_set115DriveToken(std::optional<Drive115Token_c> token);
    QCoro::Task<bool> post_setBaiduPanToken(std::optional<BaiduPanToken_c> token, bool doErrTip = true);
    QCoro::Task<bool> post_setBiliToken(std::optional<BiliToken_c> token, bool doErrTip = true);
    // The clock of the renewal margins (seconds since the epoch); tests set it.
    static std::function<qint64()> nowSeconds;

    // The server client (default: the program's one); tests point it at a stub.
    static void setNetClient(MyNetClient_c *client);
    static MyNetClient_c &net();

private:
    UserStore();
    QCoro::Task<bool> runFlushAccessToken(bool doTip, std::optional<QString> reflushToken);
    // The refresh token of row 1000003 (the latest one handed to it while its write is on the way).
    QCoro::Task<std::optional<QString>> currentReflushToken();
    QCoro::Task<bool> postToken(QString path, QString key, std::optional<QString> json, bool doErrTip);
    // Takes a sign-in answer's data: false when it lacks the tokens.
    bool takeSignData(const QJsonValue &data, bool showSnakeBar);
    void showSignedInSnackBar();
    template<typename T, typename Renew, typename Store>
    QCoro::Task<std::optional<QString>> driveAuthorization(std::optional<T> token, qint64 margin, bool force,
                                                          std::shared_ptr<Completerzq_c<std::optional<T>>> &inFlight,
                                                          Renew renew, Store store);

    std::shared_ptr<Completerzq_c<bool>> m_flushing;
    std::optional<QString> m_flushingToken;
    std::shared_ptr<Completerzq_c<std::optional<AliDriveToken_c>>> m_aliRenewal;
    std::shared_ptr<Completerzq_c<std::optional<Drive115Token_c>>> m_115Renewal;
    std::shared_ptr<Completerzq_c<std::optional<BaiduPanToken_c>>> m_baiduRenewal;
    std::shared_ptr<Completerzq_c<bool>> m_signOutRows;
    // The refresh token most recently handed to row 1000003 (its write may still be on the way).
    std::optional<QString> m_latestReflush;
};
