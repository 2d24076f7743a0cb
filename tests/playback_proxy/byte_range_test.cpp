/*
 * Checks how Range and Content-Range texts become byte ranges and how those ranges are bounded,
 * written out and applied to data. Two parsers are covered: HttpRange::parse keeps whatever parts
 * it can read and underlies the looser cases, while ByteRangeSpec::parse accepts one well-formed
 * range or none and is then resolved against a known length. Header text counts its last byte
 * inclusively, whereas IntRange and the request and response ranges work with exclusive ends, so
 * many expected values differ by one. The remaining cases follow a range into the byte limit and
 * the length of a stream response.
 */
#include "playback/proxy/byte_range.h"
#include "playback/proxy/cache_errors.h"
#include "playback/proxy/chunk_source.h"
#include "playback/proxy/http_header_map.h"
#include "playback/proxy/stream_response.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {
constexpr std::optional<qint64> none = std::nullopt;

struct ParseCase
{
    const char *text;
    std::optional<qint64> start, end, total;
};
} // namespace

// Each part is judged on its own: a bad end or total is left unset while a good start survives.
// The end stays inclusive here, as in the header. A suffix needs the total: for -100/1000 the
// start is 1000 - 100 = 900 and the end is 999.
TEST(HttpRangeParse, TableOfWellFormedAndMalformedTexts)
{
    const ParseCase cases[] = {
        {"bytes=0-", 0, none, none},
        {"bytes=100-50", 100, none, none},          // end below start is dropped
        {"Bytes=0-1", none, none, none},            // upper-case B is no range
        {"bytes=0-10,20-30", 0, 1020, none},        // the comma goes, the digits join
        {"bytes 0-99/1000", 0, 99, 1000},
        {"bytes */1000", none, none, 1000},
        {"bytes 990-1000/1000", 990, none, 1000},   // end at the total is dropped
        {"bytes -100/1000", 900, 999, 1000},        // suffix with a total
        {"bytes=-100", none, none, none},           // suffix without a total
        {"bytes -0/1000", none, none, 1000},        // empty suffix
        {"bytes -2000/1000", none, none, 1000},     // suffix longer than the source
        {"bytes=", none, none, none},
        {"", none, none, none},
        {"items=0-10", none, none, none},
        {"bytes=abc-def", none, none, none},
        {"bytes=-", none, none, none},
        {"bytes=5", 5, none, none},
        {"bytes=1-2/x", 1, 2, none},
        {"bytes 1-2/3/4", 1, 2, 3},                 // only the first total counts
        {"bytes=99999999999999999999-", none, none, none}, // too big to read
        {"bytes=--5", none, none, none},
        {"bytes=\xe4\xb8\xad" "1-2", 1, 2, none},
    };
    for (const auto &c : cases) {
        // Read as UTF-8 because one row holds a non-ASCII character. That literal is split in two
        // so that the hex escape does not swallow the digit 1 after it.
        const auto p = HttpRange::parse(QString::fromUtf8(c.text));
        SCOPED_TRACE(c.text);
        EXPECT_EQ(p.start, c.start);
        EXPECT_EQ(p.end, c.end);
        EXPECT_EQ(p.total, c.total);
    }
}

TEST(HttpRangeParse, RequestAndResponseKinds)
{
    EXPECT_FALSE(HttpRangeRequest::parse(HttpHeaderMap{}));
    EXPECT_FALSE(HttpRangeRequest::parseValue(u"bytes=-100"_s)); // a suffix has no start
    const auto req = HttpRangeRequest::parse(HttpHeaderMap{{"Range", "bytes=500-"}});
    ASSERT_TRUE(req);
    EXPECT_EQ(req->start, 500);
    EXPECT_FALSE(req->end);
    EXPECT_FALSE(req->sourceLength);

    auto resp = HttpRangeResponse::parseValues(u"bytes */1000"_s, {});
    ASSERT_TRUE(resp);
    // With a star in place of the range there is no start, and the response falls back to 0; the
    // total alone is enough for a result.
    EXPECT_EQ(resp->start, 0);
    EXPECT_EQ(resp->sourceLength, 1000);
    // Without a total the content length gives it, for a range from 0 without an end.
    resp = HttpRangeResponse::parseValues(u"bytes 0-/*"_s, u"4096"_s);
    ASSERT_TRUE(resp);
    EXPECT_EQ(resp->sourceLength, 4096);
    // Here the content length of 5 is just the size of the part 5-9, so it says nothing about the
    // whole source and the length stays unknown.
    resp = HttpRangeResponse::parseValues(u"bytes 5-9/*"_s, u"5"_s);
    ASSERT_TRUE(resp);
    EXPECT_FALSE(resp->sourceLength);
    // Neither a start nor a total can be read, and a content length alone does not make a range.
    EXPECT_FALSE(HttpRangeResponse::parseValues(u"bytes nothing"_s, u"10"_s));
    EXPECT_FALSE(HttpRangeResponse::parse(HttpHeaderMap{{"content-length", "10"}}));
}

TEST(ByteRangeSpecParse, OneRangeOfBytesOrNone)
{
    using Kind = ByteRangeSpec::Kind;
    // Staying one below the largest value leaves room to add one when the inclusive last position
    // becomes an exclusive end.
    constexpr qint64 big = std::numeric_limits<qint64>::max() - 1; // saturated, one below the largest
    struct Case
    {
        const char *text;
        Kind kind;
        qint64 first;
        std::optional<qint64> last;
        qint64 suffix;
    };
    const Case cases[] = {
        {"bytes=0-", Kind::fromTo, 0, none, 0},
        {"bytes=500-", Kind::fromTo, 500, none, 0},
        {"bytes=0-99", Kind::fromTo, 0, 99, 0},
        {"bytes=7-7", Kind::fromTo, 7, 7, 0},
        {"bytes=-100", Kind::suffix, 0, none, 100},
        {"bytes=-0", Kind::suffix, 0, none, 0},
        {"Bytes=0-1", Kind::fromTo, 0, 1, 0},          // the unit is case-insensitive
        {" bytes = 2-3 ", Kind::fromTo, 2, 3, 0},
        {"bytes=0-99999999999", Kind::fromTo, 0, 99999999999, 0},
        {"bytes=0-99999999999999999999", Kind::fromTo, 0, big, 0}, // too big: beyond any end
        {"bytes=99999999999999999999-", Kind::fromTo, big, none, 0},
        {"bytes=10-5", Kind::none, 0, none, 0},        // last below first: invalid
        {"bytes=5-6,0-1", Kind::none, 0, none, 0},     // several ranges
        {"bytes=0-10,20-30", Kind::none, 0, none, 0},
        {"bytes=0-1,", Kind::none, 0, none, 0},
        {"items=0-1", Kind::none, 0, none, 0},
        {"bytes 0-1", Kind::none, 0, none, 0},
        {"bytes=", Kind::none, 0, none, 0},
        {"bytes=-", Kind::none, 0, none, 0},
        {"bytes=5", Kind::none, 0, none, 0},
        {"bytes=--5", Kind::none, 0, none, 0},
        {"bytes=1-2-3", Kind::none, 0, none, 0},
        {"bytes=+1-2", Kind::none, 0, none, 0},
        {"bytes=0x10-", Kind::none, 0, none, 0},
        {"bytes=1 -2", Kind::none, 0, none, 0},
        {"", Kind::none, 0, none, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const ByteRangeSpec spec = ByteRangeSpec::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(spec.kind, c.kind);
        // Positions are compared only for the kind that uses them, so a failed parse is judged by
        // its kind alone.
        if (c.kind == Kind::fromTo) {
            EXPECT_EQ(spec.first, c.first);
            EXPECT_EQ(spec.last, c.last);
        }
        if (c.kind == Kind::suffix) {
            EXPECT_EQ(spec.suffixLength, c.suffix);
        }
    }
    // The request kind reads only the first-last forms.
    EXPECT_FALSE(HttpRangeRequest::parseValue(u"bytes=10-5"_s));
    EXPECT_FALSE(HttpRangeRequest::parseValue(u"bytes=5-6,0-1"_s));
    // The end member is still the inclusive 6 from the header; effectiveEnd() is what gives the
    // exclusive one.
    EXPECT_EQ(HttpRangeRequest::parseValue(u"bytes=5-6"_s)->end, 6);
}

// A huge last position still gives an exclusive end without overflowing.
TEST(ByteRangeSpecParse, HugeLastPositionHasAnExclusiveEnd)
{
    const auto r = HttpRangeRequest::parseValue(u"bytes=0-99999999999999999999"_s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->effectiveEnd(), std::numeric_limits<qint64>::max());
}

// Resolving yields a half-open range: 0-99 becomes 0 to 100. For 990-1000 the exclusive end would
// be 1001 and is cut to 1000. A start at or past the length gives no range, and neither does a
// suffix of 0, while a suffix longer than the source begins at 0.
TEST(ByteRangeSpecParse, ResolvedAgainstTheLength)
{
    struct Case
    {
        const char *text;
        std::optional<IntRange> range; // none: unsatisfiable
    };
    const Case cases[] = {
        {"bytes=0-", IntRange{0, 1000}},
        {"bytes=500-", IntRange{500, 1000}},
        {"bytes=0-99", IntRange{0, 100}},
        {"bytes=999-", IntRange{999, 1000}},
        {"bytes=0-99999999999", IntRange{0, 1000}}, // cut to the end
        {"bytes=990-1000", IntRange{990, 1000}},
        {"bytes=1000-", std::nullopt},
        {"bytes=1000-1001", std::nullopt},
        {"bytes=99999999999999999999-", std::nullopt},
        {"bytes=-100", IntRange{900, 1000}},
        {"bytes=-1000", IntRange{0, 1000}},
        {"bytes=-5000", IntRange{0, 1000}},          // longer than the source: all of it
        {"bytes=-0", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto range = ByteRangeSpec::parse(QString::fromLatin1(c.text)).resolve(1000);
        EXPECT_EQ(range, c.range);
    }
    EXPECT_FALSE(ByteRangeSpec::parse(u"bytes=0-"_s).resolve(0)); // nothing to answer in an empty source
    EXPECT_TRUE(ByteRangeSpec::parse(u"bytes=0-"_s).isFromStart());
    // Starting at 0 is not enough: the range must also be open at its end to count as from the
    // start.
    EXPECT_FALSE(ByteRangeSpec::parse(u"bytes=0-5"_s).isFromStart());
}

TEST(HttpRangeText, HeadersAndLengths)
{
    // The arguments are start, exclusive end and total, despite the factory's name. The 200 is
    // written as 199 in the header, and the length is 200 - 100 = 100.
    const auto r = HttpRangeResponse::inclusive(100, 200, 1000);
    EXPECT_EQ(r.header(), u"bytes 100-199/1000"_s);
    EXPECT_EQ(r.contentLength(), 100);
    const auto open = HttpRangeResponse::inclusive(100, none, none);
    EXPECT_EQ(open.header(), u"bytes 100-/*"_s);
    // With neither an end nor a total there is nothing to subtract from, so no length is given.
    EXPECT_FALSE(open.contentLength());
    EXPECT_EQ(HttpRangeRequest::inclusive(1000, 2000).header(), u"bytes=1000-1999"_s);
    EXPECT_EQ(HttpRangeRequest::inclusive(1000, none).header(), u"bytes=1000-"_s);
    EXPECT_EQ(HttpRangeRequest::inclusive(5, 10).toString(), u"HttpRangeRequest: 5-9}"_s);
    EXPECT_EQ(HttpRangeResponse::inclusive(0, 10, 20).toString(), u"HttpRangeResponse: start: 0, end: 9, sourceLength: 20"_s);
    EXPECT_EQ(IntRange::make(3, 7).toString(), u"IntRange(3, 7)"_s);
}

// Start and end may both equal the bound, as an exclusive end does at the last byte, but 1001 of
// 1000 throws. A negative start or an end below the start throws too, while the empty range 5 to 5
// is allowed.
TEST(IntRangeFactory, ChecksBoundsAndExceeds)
{
    struct Case
    {
        std::optional<qint64> start, end, bound;
        bool ok;
    };
    const Case cases[] = {
        {none, none, none, true},  {0, none, 1000, true},   {1000, none, 1000, true},
        {1001, none, 1000, false}, {-1, none, none, false}, {10, 5, none, false},
        {0, 1000, 1000, true},     {0, 1001, 1000, false},  {5, 5, none, true},
    };
    for (const auto &c : cases) {
        // An absent value shows as -9 in the failure message, a number that no row uses.
        SCOPED_TRACE(testing::Message() << c.start.value_or(-9) << " " << c.end.value_or(-9) << " " << c.bound.value_or(-9));
        if (c.ok)
            EXPECT_NO_THROW(IntRange::make(c.start, c.end, c.bound));
        else
            EXPECT_THROW(IntRange::make(c.start, c.end, c.bound), CacheRangeError);
    }
    // With an open end the start decides: 600 lies past 500. With an end, reaching 500 exactly is
    // still inside because the end is exclusive. These ranges are built directly, without the
    // checks of make().
    EXPECT_TRUE((IntRange{600, std::nullopt}).exceeds(500));
    EXPECT_FALSE((IntRange{0, 500}).exceeds(500));
    EXPECT_TRUE((IntRange{0, 501}).exceeds(500));
}

TEST(ByteLimit, CutsTheChunkThatReachesTheLimit)
{
    // Starts with a limit of 100 and nothing taken. The first chunk of 60 passes whole and leaves
    // 40, so the second is cut from 60 to 40 and sets done.
    ByteLimitSink sink{100, 0};
    bool done = false;
    EXPECT_EQ(sink.take(QByteArray(60, 'a'), &done).size(), 60);
    EXPECT_FALSE(done);
    EXPECT_EQ(sink.take(QByteArray(60, 'b'), &done).size(), 40);
    EXPECT_TRUE(done);
}

TEST(StreamResponseText, ContentLengthAndText)
{
    StreamResponse r;
    r.range = IntRange{100, std::nullopt};
    r.sourceLength = 1000;
    r.source = ResponseSource::cacheStream;
    // An open range runs to the end of the source, 1000 - 100 = 900. Once the source length is
    // reset below, the length cannot be known and is absent rather than 0.
    EXPECT_EQ(r.contentLength(), 900);
    EXPECT_EQ(r.toString(), u"StreamResponse{range: IntRange(100, null), source: ResponseSource.cacheStream contentLength: 900, sourceLength: 1000}"_s);
    r.sourceLength.reset();
    EXPECT_FALSE(r.contentLength());
}
