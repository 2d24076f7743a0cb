/*
 * Covers the text form of a media source, which is a JSON header naming the type followed directly
 * by the raw text, and the copies, hashes and image sources built on it. fromString splits the
 * text and fills the info object it is given, and toString joins the two again. If the header
 * cannot be read or names no known type, the whole text stays as the raw part with type Undefined.
 * The info object is held by shared pointer, so several sources can refer to one.
 */
#include "core/media_src/my_src.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Each call brings its own info object, because the parsed type is stored in it and a shared one
// would carry it over to other sources.
MySrc_c plain(const QString &text)
{
    return MySrc_c::fromString(text, std::make_shared<MySrcInfo_c>());
}
} // namespace

TEST(MySrcType, TypeWordsAreTheStoredOnes)
{
    // These words are part of the text format, so the spelling "assest" matters: a reader
    // expecting another word would not recognise text written with this one.
    EXPECT_EQ(MySrcTypeStr_e::toStr(MySrcType_e::Asset), u"assest"_s);
    EXPECT_EQ(MySrcTypeStr_e::toStr(MySrcType_e::UrlLink), u"link"_s);
    EXPECT_EQ(MySrcTypeStr_e::toStr(MySrcType_e::Undefined), u""_s);
    EXPECT_EQ(MySrcTypeStr_e::toType(u"Orvexzq"_s), MySrcType_e::Orvexzq);
    // Words are compared with their case. An unknown word gives nullopt, while the empty word is a
    // known one that means Undefined.
    EXPECT_EQ(MySrcTypeStr_e::toType(u"orvexzq"_s), std::nullopt);
    EXPECT_EQ(MySrcTypeStr_e::toType(u""_s), MySrcType_e::Undefined);
    EXPECT_EQ(MySrcTypeStr_e::toType(std::optional<QString>()), std::nullopt);
}

TEST(MySrc, TextFormReadsAsThePartsSay)
{
    // Compare the fifth and seventh rows: a header without a type word is left in the raw text,
    // but one with an empty type word counts as read and is cut off, leaving "/p".
    const struct
    {
        const char16_t *text;
        MySrcType_e type;
        const char16_t *raw;
    } cases[] = {
        {u"{\"type\":\"local\"}/music/a.mp3", MySrcType_e::Local, u"/music/a.mp3"},
        {u"/music/a.mp3", MySrcType_e::Undefined, u"/music/a.mp3"},
        {u"{abc", MySrcType_e::Undefined, u"{abc"},                 // no closing brace
        {u"{abc}def", MySrcType_e::Undefined, u"{abc}def"},         // does not decode
        {u"{}/p", MySrcType_e::Undefined, u"{}/p"},                 // no type word
        {u"{\"type\":\"nope\"}/p", MySrcType_e::Undefined, u"{\"type\":\"nope\"}/p"},
        {u"{\"type\":\"\"}/p", MySrcType_e::Undefined, u"/p"},
        {u"{\"type\":3}/p", MySrcType_e::Undefined, u"{\"type\":3}/p"}, // wrong kind, logged
        {u"", MySrcType_e::Undefined, u""},
    };
    for (const auto &c : cases) {
        const MySrc_c s = plain(QString::fromUtf16(c.text));
        EXPECT_EQ(s.type(), c.type) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(s.src, QString::fromUtf16(c.raw)) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(MySrc, WritesInfoThenRawAndUndefinedAsRawAlone)
{
    MySrc_c local(u"/m/a.mp3"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::Local));
    EXPECT_EQ(local.toString(), u"{\"type\":\"local\"}/m/a.mp3"_s);
    // An Undefined source is written as its raw text alone, with no header, even when that text
    // looks like one.
    MySrc_c undef(u"{\"type\":\"local\"}x"_s, std::make_shared<MySrcInfo_c>());
    EXPECT_EQ(undef.toString(), u"{\"type\":\"local\"}x"_s);
    // The cached text follows changes of the raw text and the info.
    local.src = u"/m/b.mp3"_s;
    EXPECT_EQ(local.toString(), u"{\"type\":\"local\"}/m/b.mp3"_s);
    // The type is changed through the info object, without any call on the source, so toString has
    // to notice by itself that its cached text no longer fits.
    local.info->type = MySrcType_e::LocalCache;
    EXPECT_EQ(local.toString(), u"{\"type\":\"localCache\"}/m/b.mp3"_s);
}

// An info whose own values hold "}" or backslashes must survive a round trip.
class PathInfo : public MySrcInfo_c
{
public:
    QString path;
    JsonNode_c toJson() const override
    {
        // Starts from the base object so that the type word stays in the header; the path is added
        // only for a defined type, in step with Undefined writing no header.
        JsonNode_c o = MySrcInfo_c::toJson();
        if (type != MySrcType_e::Undefined)
            o.insert(u"path"_s, path);
        return o;
    }
    bool oFromJson(const JsonNode_c &obj) override
    {
        // A refusal by the base is passed on before the path is touched. A missing path reads as
        // empty, and one of another kind makes optString throw.
        if (!MySrcInfo_c::oFromJson(obj))
            return false;
        path = obj.optString(u"path"_s).value_or(QString());
        return true;
    }
    // Copies as PathInfo. With the base version alone the copy would be a plain MySrcInfo_c and
    // lose the path.
    std::shared_ptr<MySrcInfo_c> copyWith() const override { return std::make_shared<PathInfo>(*this); }
    // The path has to take part, because equality rests on the hash codes: two infos differing
    // only in path would otherwise compare equal.
    size_t hashCode() const override { return hashCombine(MySrcInfo_c::hashCode(), hashText(path)); }
};

TEST(MySrc, ValuesWithBracesAndBackslashesRoundTrip)
{
    // Neither the first nor the last "}" can mark the end of the header, as both the path and the
    // raw text hold one. The path ending in a backslash is written as two of them before the
    // closing quote, so that quote must not be taken as escaped.
    const QString paths[] = {u"a}b.mp3"_s, u"C:\\music\\x}.flac"_s, u"tail\\"_s, u"q\"}{[]"_s};
    for (const QString &p : paths) {
        auto info = std::make_shared<PathInfo>();
        info->type = MySrcType_e::Webdav;
        info->path = p;
        const MySrc_c s(u"raw}\\text"_s, info);
        // A new PathInfo makes sure that the path compared below came out of the text.
        const MySrc_c back = MySrc_c::fromString(s.toString(), std::make_shared<PathInfo>());
        EXPECT_EQ(back.type(), MySrcType_e::Webdav) << p.toStdString();
        EXPECT_EQ(back.infoAs<PathInfo>()->path, p);
        EXPECT_EQ(back.src, u"raw}\\text"_s);
        EXPECT_EQ(back, s);
    }
}

TEST(MySrc, EqualityFollowsHashCodes)
{
    const MySrc_c a(u"/x"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::Local));
    const MySrc_c b(u"/x"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::Local));
    const MySrc_c c(u"/x"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::LocalCache));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Comparing with no info at all is allowed and simply answers false.
    EXPECT_FALSE(a.info->equals(nullptr));
}

TEST(MySrcImage, BuildersAndCopies)
{
    EXPECT_FALSE(MySrcImage_c::fromStringOrNull(u""_s));
    EXPECT_FALSE(MySrcImage_c::fromStringOrNull(std::nullopt));
    const auto bili = MySrcImage_c::tryBuildImageSrc(JsonNode_c(u"http://i0/x.jpg"_s));
    ASSERT_TRUE(bili);
    EXPECT_EQ(bili->type(), MySrcType_e::Bili);
    EXPECT_FALSE(MySrcImage_c::tryBuildImageSrc(JsonNode_c(3)));
    // buildImageSrc returns a source even for a null node, with type Undefined, whereas
    // tryBuildImageSrc answers with nothing when the node is unsuitable, as for the number 3.
    EXPECT_EQ(MySrcImage_c::buildImageSrc(JsonNode_c()).type(), MySrcType_e::Undefined);

    const MySrc_c src(u"/c.jpg"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::Local));
    const MySrcImage_c shared = MySrcImage_c::fromMySrc(src);
    // fromMySrc takes over the same info object, so a change made through one source shows in the
    // other. copyWith clones the info, which gives an equal but independent source.
    EXPECT_EQ(shared.info.get(), src.info.get());
    const MySrcImage_c copy = shared.copyWith();
    EXPECT_NE(copy.info.get(), shared.info.get());
    EXPECT_EQ(copy, shared);
}
