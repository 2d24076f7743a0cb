/*
 * Turns account records into JSON and back. The text readers parse first and hand the node to the
 * object readers; a parse failure or a JsonTypeError_c ends there as a log entry plus false or an
 * empty record. UserDataEntity_c is merged into an existing record, while UserPrivateEntity_c is
 * built fresh on each read. Drive tokens travel as JSON text inside a string member, not as nested
 * objects.
 */
#include "account/user_entity.h"

#include "core/logger.h"
#include "core/text/string_util.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

void logUserJsonError(const QString &error)
{
    Loggerzq::to().severe(LogzqItem(u"json 解析错误"_s, QStringList{error}));
}

// An absent key leaves the field alone, so merging {"level": 3} changes the level and keeps name,
// phone and the other scalars. takeText and takeBool work the same way.
void takeInt(const JsonNode_c &json, const QString &key, qint64 &field)
{
    if (const auto v = json.optInt(key))
        field = *v;
}

// Texts of the account come from the server: each is kept to a sane length before it is stored.
void takeText(const JsonNode_c &json, const QString &key, QString &field)
{
    if (const auto v = json.optString(key))
        field = StringUtilzq_c::capLength(*v, UserDataEntity_c::maxTextChars);
}

void takeBool(const JsonNode_c &json, const QString &key, bool &field)
{
    if (const auto v = json.optBool(key))
        field = *v;
}

// An unset token writes no key at all. Reading that output back with cFromJson therefore clears
// the token in the target record.
template<typename T>
void putToken(JsonNode_c::Object &out, const QString &key, const std::optional<T> &token)
{
    if (token)
        out << JsonNode_c::Member(key, token->toJson().toJsonText());
}

} // namespace

UserDataEntity_c::UserDataEntity_c(qint64 uid, QString name) : uid(uid), name(std::move(name)) {}

void UserDataEntity_c::cFromJson(const JsonNode_c &json, UserDataEntity_c &r)
{
    // Checked before the first field is touched, so a node of the wrong kind leaves the record as
    // it was.
    if (!json.isObject())
        throw JsonTypeError_c(u"UserDataEntity_c: not a JSON object"_s);
    takeInt(json, u"uid"_s, r.uid);
    takeText(json, u"name"_s, r.name);
    takeInt(json, u"state"_s, r.state);
    takeInt(json, u"usid"_s, r.usid);
    takeText(json, u"phone"_s, r.phone);
    takeText(json, u"email"_s, r.email);
    takeInt(json, u"created_time"_s, r.created_time);
    // Not cut like the other texts, because a shortened address would no longer name the picture.
    // At 4096 characters it is kept; at 4097 the old icon is replaced by an empty source.
    if (const auto icon = json.optString(u"icon"_s))
        r.icon = MySrcImage_c::fromString(icon->size() <= UserDataEntity_c::maxIconChars ? *icon : QString());
    takeText(json, u"motto"_s, r.motto);
    takeInt(json, u"sex"_s, r.sex);
    takeInt(json, u"birthday"_s, r.birthday);
    takeInt(json, u"level"_s, r.level);
    takeInt(json, u"experience"_s, r.experience);
    takeBool(json, u"has_tag_qq"_s, r.has_tag_qq);
    takeBool(json, u"has_tag_wx"_s, r.has_tag_wx);
    takeInt(json, u"listen_len"_s, r.listen_len);
    takeInt(json, u"createPlayList_num"_s, r.createPlayList_num);
    takeInt(json, u"starPlayList_num"_s, r.starPlayList_num);
    takeInt(json, u"createSongNum"_s, r.createSongNum);
    takeInt(json, u"createLyricNum"_s, r.createLyricNum);
    // A token object of the wrong shape counts as no token, like a text that does not decode.
    auto token = [&json]<typename T>(const QString &key) -> std::optional<T> {
        // Caught per token, so one malformed token costs only itself: the scalars already merged
        // stay and the tokens after it are still read.
        try {
            return snvTokenAutoFromJson<T>(json.find(key));
        } catch (const JsonTypeError_c &e) {
            logUserJsonError(e.text());
            return std::nullopt;
        }
    };
    // The token type cannot be deduced from the key argument, hence the explicit operator() call.
    r.token_bili = token.operator()<BiliToken_c>(u"token_bili"_s);
    r.token_115drive = token.operator()<Drive115Token_c>(u"token_115drive"_s);
    r.token_123drive = token.operator()<Drive123Token_c>(u"token_123drive"_s);
    r.token_alidrive = token.operator()<AliDriveToken_c>(u"token_alidrive"_s);
    r.token_baidupan = token.operator()<BaiduPanToken_c>(u"token_baidupan"_s);
}

bool UserDataEntity_c::cFromJsonStr(const QString &text, UserDataEntity_c &record)
{
    QString error;
    const auto node = JsonNode_c::parse(text, &error);
    if (!node || !node->isObject()) {
        // A text such as [1] parses well, so there is no parse error to report and a fixed message
        // is logged.
        logUserJsonError(node ? u"not a JSON object"_s : error);
        return false;
    }
    try {
        // The caller's record is filled directly. A parse failure leaves it untouched, but a
        // scalar of the wrong kind returns false with the earlier fields already changed.
        cFromJson(*node, record);
    } catch (const JsonTypeError_c &e) {
        logUserJsonError(e.text());
        return false;
    }
    return true;
}

JsonNode_c UserDataEntity_c::toJson() const
{
    // The passwd member is a literal, not the field, so a value set on the record does not reach
    // the text.
    JsonNode_c::Object o{
        {u"uid"_s, uid},
        {u"name"_s, name},
        {u"passwd"_s, QString(u""_s)},
        {u"state"_s, state},
        {u"usid"_s, usid},
        {u"phone"_s, phone},
        {u"email"_s, email},
        {u"created_time"_s, created_time},
        {u"icon"_s, icon.toString()},
        {u"motto"_s, motto},
        {u"sex"_s, sex},
        {u"birthday"_s, birthday},
        {u"level"_s, level},
        {u"experience"_s, experience},
        {u"has_tag_qq"_s, has_tag_qq},
        {u"has_tag_wx"_s, has_tag_wx},
        {u"listen_len"_s, listen_len},
        {u"createPlayList_num"_s, createPlayList_num},
        {u"starPlayList_num"_s, starPlayList_num},
        {u"createSongNum"_s, createSongNum},
        {u"createLyricNum"_s, createLyricNum},
    };
    putToken(o, u"token_bili"_s, token_bili);
    putToken(o, u"token_115drive"_s, token_115drive);
    putToken(o, u"token_123drive"_s, token_123drive);
    putToken(o, u"token_alidrive"_s, token_alidrive);
    putToken(o, u"token_baidupan"_s, token_baidupan);
    return JsonNode_c::object(std::move(o));
}

// Missing keys give uid -1, empty texts and no jwt. Only the name is capped: a shortened passwd or
// jwt would be a different value.
UserPrivateEntity_c UserPrivateEntity_c::fromJson(const JsonNode_c &json)
{
    UserPrivateEntity_c p;
    p.uid = json.optInt(u"uid"_s).value_or(-1);
    p.name = StringUtilzq_c::capLength(json.optString(u"name"_s).value_or(QString()), UserDataEntity_c::maxTextChars);
    p.passwd = json.optString(u"passwd"_s).value_or(QString());
    p.jwt = json.optString(u"jwt"_s);
    return p;
}

UserPrivateEntity_c UserPrivateEntity_c::fromJsonStr(const QString &text)
{
    QString error;
    const auto node = JsonNode_c::parse(text, &error);
    if (!node || !node->isObject()) {
        logUserJsonError(node ? u"not a JSON object"_s : error);
        return UserPrivateEntity_c();
    }
    try {
        return fromJson(*node);
    } catch (const JsonTypeError_c &e) {
        logUserJsonError(e.text());
        return UserPrivateEntity_c();
    }
}

JsonNode_c UserPrivateEntity_c::toJson() const
{
    // Without a jwt the key is still written, as null, which reads back as no jwt.
    return JsonNode_c::object({{u"uid"_s, uid},
                               {u"name"_s, name},
                               {u"passwd"_s, passwd},
                               {u"jwt"_s, jwt ? JsonNode_c(*jwt) : JsonNode_c(nullptr)}});
}

// Converts by way of text. QJsonDocument holds only an object or an array at the top, so a scalar
// such as 5 is written as [5] and element 0 is taken out again after parsing.
JsonNode_c snvJsonNodeOf(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return JsonNode_c();
    QByteArray text;
    if (value.isObject())
        text = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        text = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    const auto node = JsonNode_c::parse(QString::fromUtf8(text));
    if (!node)
        return JsonNode_c();
    if (!value.isObject() && !value.isArray())
        return node->toArray().value(0);
    return *node;
}
