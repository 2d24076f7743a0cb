#pragma once
// The account records: the account as the server describes it (also cached in settings row
// 1000001), the stored sign-in state of row 1000000 and the state of a device login code.
//
//   UserDataEntity_c user;
//   UserDataEntity_c::cFromJsonStr(rowText, user); // merges what the text holds

#include "account/drive_tokens.h"
#include "core/json_node.h"
#include "core/media_src/my_src.h"

#include <QString>

#include <optional>

class QJsonValue;

class UserDataEntity_c
{
public:
    // Texts from the server (name, phone, email, motto) are cut to this many characters when
    // read; an icon address longer than maxIconChars is dropped.
    static constexpr qsizetype maxTextChars = 1000;
    static constexpr qsizetype maxIconChars = 4096;

    explicit UserDataEntity_c(qint64 uid = -1, QString name = QString());

    qint64 uid = -1;
    QString name;
    QString passwd; // always empty: the password is never kept
    qint64 state = -1;
    qint64 usid = -1;
    QString phone;
    QString email;
    qint64 created_time = -1;
    MySrcImage_c icon;
    QString motto;
    qint64 sex = -1;
    qint64 birthday = -1;
    qint64 level = 0;
    qint64 experience = 0;
    bool has_tag_qq = false;
    bool has_tag_wx = false;
    qint64 listen_len = 0;
    qint64 createPlayList_num = 0;
    qint64 starPlayList_num = 0;
    qint64 createSongNum = 0;
    qint64 createLyricNum = 0;
    std::optional<BiliToken_c> token_bili;
    std::optional<Drive115Token_c> token_115drive;
    std::optional<Drive123Token_c> token_123drive;
    std::optional<AliDriveToken_c> token_alidrive;
    std::optional<BaiduPanToken_c> token_baidupan;

    // Merges a decoded object: a present, non-null scalar replaces its field; every token is
    // replaced by what the object holds (cleared when missing). A scalar of the wrong kind throws
    // JsonTypeError_c; the fields before it are already merged.
    static void cFromJson(const JsonNode_c &json, UserDataEntity_c &record);
    // Decodes and merges; false (logged without the text) when the text does not decode.
    static bool cFromJsonStr(const QString &text, UserDataEntity_c &record);
    // The keys in the record's order; tokens only when set, each as its JSON text.
    JsonNode_c toJson() const;
    QString toJsonStr() const { return toJson().toJsonText(); }
};

class UserPrivateEntity_c
{
public:
    qint64 uid = -1;
    QString name;
    QString passwd;
    std::optional<QString> jwt; // the access token; none once signed out

    static UserPrivateEntity_c fromJson(const JsonNode_c &json);
    // A text that is not a JSON object is logged (error only) and gives the empty record.
    static UserPrivateEntity_c fromJsonStr(const QString &text);
    JsonNode_c toJson() const;
    QString toJsonStr() const { return toJson().toJsonText(); }
};

// A device login code (never stored).
class LoginZQCodeInfo_c
{
public:
    QString code;
    std::optional<QString> sign;
    QString system;
    QString name;
    std::optional<qint64> loginUid;
    std::optional<QString> loginUserName;
    std::optional<QString> loginReflushToken;
};

// A decoded server value as an ordered JSON node (null when it is undefined).
JsonNode_c snvJsonNodeOf(const QJsonValue &value);
