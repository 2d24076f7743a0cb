// The account records: drive and video-site tokens, the account record's merge and JSON form, the
// stored sign-in state, the level table, the input rules and the password proof.
#include "account/drive_tokens.h"
#include "account/user_entity.h"
#include "account/user_store.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Checks the account's value types and static rules with no server, database or event loop in
// play: the tests build a record or parse a JSON text, then compare fields, key order or the text
// written back. Token types decode into a new value, while the account record is merged into an
// object that already exists, so its tests look at what was kept as well as at what was read. This
// helper reports a text that does not parse and goes on with a default node, so a bad literal
// fails an expectation without ending the test.
JsonNode_c recordsParse(const QString &text)
{
    auto n = JsonNode_c::parse(text);
    EXPECT_TRUE(n.has_value()) << text.toStdString();
    return n.value_or(JsonNode_c());
}

TEST(DriveTokens, RoundTripKeepsFieldsAndKeyOrder)
{
    AliDriveToken_c ali{u"Bearer"_s, u"at"_s, u"rt"_s, 1700000000};
    // The whole text is compared, so a renamed or reordered key fails here even when reading the
    // record back still works.
    EXPECT_EQ(ali.toJson().toJsonText(), u"{\"type\":\"Bearer\",\"accessToken\":\"at\",\"reflushToken\":\"rt\",\"expires\":1700000000}"_s);
    EXPECT_EQ(AliDriveToken_c::fromJson(ali.toJson()), ali);
    BaiduPanToken_c baidu{u"basic"_s, u"at"_s, u"rt"_s, 5};
    EXPECT_EQ(baidu.toJson().toJsonText(), u"{\"scope\":\"basic\",\"accessToken\":\"at\",\"reflushToken\":\"rt\",\"expires\":5}"_s);
    EXPECT_EQ(BaiduPanToken_c::fromJsonStr(baidu.toJson().toJsonText()), baidu);
    Drive115Token_c d115{u"at"_s, u"rt"_s, 9};
    EXPECT_EQ(Drive115Token_c::fromJsonStr(d115.toJson().toJsonText()), d115);
    BiliToken_c bili{u"tk"_s, {u"SESSDATA=abc; Path=/; Domain=.bilibili.com"_s}};
    EXPECT_EQ(BiliToken_c::fromJsonStr(bili.toJson().toJsonText()), bili);
    // The pair holds just the cookie's name and value; the Path and Domain attributes after the
    // first semicolon are not part of it.
    EXPECT_EQ(bili.cookiePairs().value(0), qMakePair(u"SESSDATA"_s, u"abc"_s));
}

TEST(DriveTokens, MissingValuesReadAsDefaultsAndWrongKindsFail)
{
    const auto t = AliDriveToken_c::fromJsonStr(u"{\"type\":\"Bearer\"}"_s);
    ASSERT_TRUE(t);
    // A missing number reads as 0 and a missing text as empty. A null and an empty QString compare
    // equal, so the next check accepts either.
    EXPECT_EQ(t->expires, 0);
    EXPECT_EQ(t->accessToken, u""_s);
    // A key that is present with the wrong kind fails the whole decode, unlike a missing one:
    // "soon" is no number and 7 is no text. Further down, [1] is valid JSON but not an object, and
    // fails too.
    EXPECT_FALSE(AliDriveToken_c::fromJsonStr(u"{\"expires\":\"soon\"}"_s));
    EXPECT_FALSE(Drive115Token_c::fromJsonStr(u"{\"accessToken\":7}"_s));
    EXPECT_FALSE(Drive115Token_c::fromJsonStr(u"not json"_s));
    EXPECT_FALSE(BaiduPanToken_c::fromJsonStr(u"[1]"_s));
    // The fourth drive stands in an empty record for a text that does not decode.
    EXPECT_EQ(Drive123Token_c::fromJsonStr(u"not json"_s), Drive123Token_c());
}

TEST(DriveTokens, AuthorizationValues)
{
    EXPECT_EQ(AliDriveToken_c({u"Bearer"_s, u"at"_s, {}, 0}).getAuthorization(), u"Bearer at"_s);
    // Without a type or without an access token there is no value at all, so a caller never gets
    // half a header such as "Bearer " with nothing after it.
    EXPECT_EQ(AliDriveToken_c({u""_s, u"at"_s, {}, 0}).getAuthorization(), std::nullopt);
    EXPECT_EQ(AliDriveToken_c({u"Bearer"_s, u""_s, {}, 0}).getAuthorization(), std::nullopt);
    // This token has no type field, and its value still starts with "Bearer"; the Baidu one below
    // is the bare access token with no scheme word.
    EXPECT_EQ(Drive115Token_c({u"at"_s, {}, 0}).getAuthorization(), u"Bearer at"_s);
    EXPECT_EQ(Drive115Token_c().getAuthorization(), std::nullopt);
    EXPECT_EQ(BaiduPanToken_c({{}, u"at"_s, {}, 0}).getAuthorization(), u"at"_s);
    EXPECT_EQ(BaiduPanToken_c().getAuthorization(), std::nullopt);
}

TEST(UserDataEntity, MergeKeepsMissingScalarsAndReplacesTokens)
{
    UserDataEntity_c u(12, u"ada"_s);
    u.token_alidrive = AliDriveToken_c{u"Bearer"_s, u"at"_s, u"rt"_s, 1};
    u.level = 3;
    // The map names only uid, which shows the two merge rules side by side: scalars it leaves out
    // stay (name "ada", level 3), while a token it leaves out is erased. Merging a partial map
    // therefore drops linked drives.
    UserDataEntity_c::cFromJson(recordsParse(u"{\"uid\":13}"_s), u);
    EXPECT_EQ(u.uid, 13);
    EXPECT_EQ(u.name, u"ada"_s);
    EXPECT_EQ(u.level, 3);
    EXPECT_FALSE(u.token_alidrive) << "a token missing from the map is cleared";

    // A token as a JSON text and as an object give the same token.
    const AliDriveToken_c ali{u"Bearer"_s, u"at"_s, u"rt"_s, 77};
    UserDataEntity_c a, b;
    JsonNode_c asText = JsonNode_c::object({{u"token_alidrive"_s, ali.toJson().toJsonText()}});
    JsonNode_c asObject = JsonNode_c::object({{u"token_alidrive"_s, ali.toJson()}});
    UserDataEntity_c::cFromJson(asText, a);
    UserDataEntity_c::cFromJson(asObject, b);
    EXPECT_EQ(a.token_alidrive, ali);
    EXPECT_EQ(b.token_alidrive, ali);

    // Null keeps the field; a wrong kind fails after the fields before it are merged.
    UserDataEntity_c c(5, u"x"_s);
    UserDataEntity_c::cFromJson(recordsParse(u"{\"name\":null,\"motto\":\"hi\"}"_s), c);
    EXPECT_EQ(c.name, u"x"_s);
    EXPECT_EQ(c.motto, u"hi"_s);
    // The merge is not rolled back when it throws: name is already "y" when level turns out to be
    // a text, so a caller that catches the error holds a partly updated record.
    EXPECT_THROW(UserDataEntity_c::cFromJson(recordsParse(u"{\"name\":\"y\",\"level\":\"high\"}"_s), c), JsonTypeError_c);
    EXPECT_EQ(c.name, u"y"_s);
    // Text that does not parse is reported by a false return and not by an exception, and the
    // record stays as it was.
    EXPECT_FALSE(UserDataEntity_c::cFromJsonStr(u"{broken"_s, c));
    EXPECT_EQ(c.name, u"y"_s);
}

// Texts from the server are kept to a sane length when read: a 10 MB name is cut, never
// between the halves of a surrogate pair; an absurd icon address is dropped.
TEST(UserDataEntity, ServerTextsAreCappedWhenRead)
{
    const qsizetype cap = UserDataEntity_c::maxTextChars;
    const QString huge(10 * 1024 * 1024, u'名');
    // The letters fill positions 0 to cap - 2 and the emoji's two UTF-16 units sit at cap - 1 and
    // cap. A plain cut at cap would keep the first unit alone, so the wanted text is one character
    // shorter than the cap.
    const QString pairAtTheCut = QString(cap - 1, u'a') + u"😀tail"_s; // the pair starts at cap - 1
    struct Case
    {
        QString key, value, want;
    } const cases[] = {
        {u"name"_s, huge, huge.left(cap)},
        {u"motto"_s, huge, huge.left(cap)},
        {u"email"_s, huge, huge.left(cap)},
        {u"phone"_s, huge, huge.left(cap)},
        {u"name"_s, pairAtTheCut, QString(cap - 1, u'a')},
        {u"name"_s, u"ada"_s, u"ada"_s},
    };
    for (const Case &c : cases) {
        UserDataEntity_c u;
        UserDataEntity_c::cFromJson(JsonNode_c::object({JsonNode_c::Member(c.key, JsonNode_c(c.value))}), u);
        const QString got = c.key == u"name"_s ? u.name : c.key == u"motto"_s ? u.motto : c.key == u"email"_s ? u.email : u.phone;
        EXPECT_EQ(got.size(), c.want.size()) << c.key.toStdString();
        // EXPECT_TRUE prints only the key when it fails; EXPECT_EQ would also print both texts,
        // which can be millions of characters long.
        EXPECT_TRUE(got == c.want) << c.key.toStdString();
    }
    UserDataEntity_c u;
    UserDataEntity_c::cFromJson(JsonNode_c::object({JsonNode_c::Member(u"icon"_s, JsonNode_c(u"http://x/"_s + huge))}), u);
    EXPECT_TRUE(u.icon.toString().size() <= UserDataEntity_c::maxIconChars);
    // The stored sign-in record follows the same limit for its name as the account record.
    const UserPrivateEntity_c p = UserPrivateEntity_c::fromJson(JsonNode_c::object({JsonNode_c::Member(u"name"_s, JsonNode_c(huge))}));
    EXPECT_EQ(p.name.size(), cap);
}

TEST(UserDataEntity, JsonFormOfAFreshRecordAndOfTokens)
{
    const UserDataEntity_c fresh;
    const JsonNode_c j = fresh.toJson();
    EXPECT_EQ(j.value(u"uid"_s).toInt(), -1);
    EXPECT_EQ(j.value(u"passwd"_s).toString(), u""_s);
    // Unset tokens are left out of the object and not written as null, which differs from how the
    // stored sign-in state treats its jwt.
    for (const QString &k : {u"token_bili"_s, u"token_115drive"_s, u"token_123drive"_s, u"token_alidrive"_s, u"token_baidupan"_s})
        EXPECT_FALSE(j.contains(k)) << k.toStdString();
    EXPECT_EQ(j.toObject().first().first, u"uid"_s);
    // Index 20 is the 21st member, so adding, removing or moving a field ahead of it fails here.
    EXPECT_EQ(j.toObject().value(20).first, u"createLyricNum"_s);

    UserDataEntity_c u(1, u"n"_s);
    u.token_115drive = Drive115Token_c{u"at"_s, u"rt"_s, 3};
    u.icon = MySrcImage_c(u"https://img.example/a.png"_s, MySrcType_e::UrlLink);
    const JsonNode_c k = u.toJson();
    // The token is a string inside the outer JSON, not a nested object; the round trip below shows
    // that the merge unpacks this form again.
    ASSERT_TRUE(k.value(u"token_115drive"_s).isString()) << "a token is kept as its JSON text";
    EXPECT_EQ(k.value(u"token_115drive"_s).toString(), u.token_115drive->toJson().toJsonText());
    UserDataEntity_c back;
    ASSERT_TRUE(UserDataEntity_c::cFromJsonStr(u.toJsonStr(), back));
    EXPECT_EQ(back.token_115drive, u.token_115drive);
    EXPECT_EQ(back.icon.toString(), u.icon.toString());
}

TEST(UserPrivateEntity, StoredSignInState)
{
    UserPrivateEntity_c p;
    p.uid = 12;
    p.name = u"ada"_s;
    p.jwt = u"tok"_s;
    EXPECT_EQ(p.toJsonStr(), u"{\"uid\":12,\"name\":\"ada\",\"passwd\":\"\",\"jwt\":\"tok\"}"_s);
    p.jwt.reset();
    // An unset jwt keeps its key and is written as null, so the four keys and their order are the
    // same in both states.
    EXPECT_EQ(p.toJsonStr(), u"{\"uid\":12,\"name\":\"ada\",\"passwd\":\"\",\"jwt\":null}"_s);
    // An empty object, a broken text and a wrong root all give the default record without an
    // error, so a caller sees uid -1 and no jwt but cannot tell which of the three it was.
    for (const QString &text : {u"{}"_s, u"not json"_s, u"[]"_s}) {
        const UserPrivateEntity_c q = UserPrivateEntity_c::fromJsonStr(text);
        EXPECT_EQ(q.uid, -1) << text.toStdString();
        EXPECT_FALSE(q.jwt) << text.toStdString();
    }
}

TEST(UserStoreRules, LevelTable)
{
    // Levels outside the table take the value at its nearer end: -3 gives the 77 of level 0, and
    // 100 gives the 77777 of level 6.
    const QList<QPair<qint64, qint64>> rows{{-3, 77}, {0, 77}, {1, 777}, {5, 37777}, {6, 77777}, {100, 77777}};
    for (const auto &[level, exp] : rows)
        EXPECT_EQ(UserStore::getLeveNeedExp(level), exp) << level;
}

TEST(UserStoreRules, InputPatterns)
{
    // The row keeps a reference to the pattern, so the reg_ functions must return patterns that
    // outlive the table; a temporary would be gone before the loop reads it.
    struct Row { const QRegularExpression &re; QString text; bool ok; };
    const std::vector<Row> rows{
        {UserStore::reg_uid(), u"1"_s, true},           {UserStore::reg_uid(), u"12345678901"_s, false},
        {UserStore::reg_email(), u"a@b.c"_s, true},     {UserStore::reg_email(), u"a@b"_s, false},
        {UserStore::reg_emailcode(), u"012345"_s, true}, {UserStore::reg_emailcode(), u"12345"_s, false},
        {UserStore::reg_passwd(), u"abc_def.12"_s, true}, {UserStore::reg_passwd(), u"short"_s, false},
        {UserStore::reg_passwd(), u"has space123"_s, false},
        {UserStore::reg_name(), u"ada"_s, true},        {UserStore::reg_name(), u"123"_s, false},
        {UserStore::reg_name(), u"a@b"_s, false},       {UserStore::reg_name(), u"a b"_s, false},
        {UserStore::reg_name(), u"歌手x"_s, true},
        {UserStore::reg_loginName(), u"123"_s, true},   {UserStore::reg_loginName(), u"a@b.c"_s, true},
        {UserStore::reg_loginName(), u"ada"_s, true},   {UserStore::reg_loginName(), u"a b"_s, false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(UserStore::matches(r.re, r.text), r.ok) << r.re.pattern().toStdString() << " " << r.text.toStdString();
}

// Splitting "abc" into password "ab" and salt "c" pins the order and shows that nothing is put
// between them; salt first would hash "cab".
TEST(UserStoreRules, PasswordProofIsSha512OfPasswordThenSalt)
{
    // SHA-512("abc"), the standard test vector.
    EXPECT_EQ(UserStore::passwdProof(u"ab"_s, u"c"_s),
              u"ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"_s);
    // SHA-512 gives 64 bytes, so 128 hex digits. Only the length is checked for a password outside
    // ASCII, so this line does not pin its text encoding.
    EXPECT_EQ(UserStore::passwdProof(u"密码"_s, u"s"_s).size(), 128);
}

} // namespace
