/*
 * Checks the bookkeeping beside a cached audio file: names derived from one path, response headers
 * reduced to facts about the whole source, their JSON form on disk, and the progress worked out
 * from them. The tests follow that path from an upstream answer through fromHttpResponse and save
 * to construct and cacheProgress. Files live in a temporary folder per test, and no server is
 * involved. Some calls change the disk as well as answering, so those tests look at the files only
 * after the call. HTTP dates are tested apart, on plain strings.
 */
#include "playback/proxy/cache_errors.h"
#include "playback/proxy/cache_files.h"
#include "playback/proxy/cache_metadata.h"
#include "playback/proxy/cached_response_headers.h"
#include "playback/proxy/http_date.h"

#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using sonvia::test::TempDataDir;

namespace {
// Builds headers straight from the given pairs, without fromHttpResponse, which rewrites lengths
// and adds a date and would blur what a table row says.
CachedResponseHeaders headers(std::initializer_list<QPair<QByteArray, QByteArray>> pairs)
{
    return CachedResponseHeaders(HttpHeaderMap(pairs));
}
} // namespace

TEST(CacheFileNames, CompanionsOfACompletePath)
{
    // Either suffix is stripped and a path without one comes back unchanged, so a caller may start
    // from whichever of the three files it has.
    EXPECT_EQ(CacheFileTypes::completeFile(u"/c/audio_hq.part"_s), u"/c/audio_hq"_s);
    EXPECT_EQ(CacheFileTypes::completeFile(u"/c/audio_hq.metadata"_s), u"/c/audio_hq"_s);
    EXPECT_EQ(CacheFileTypes::completeFile(u"/c/audio_hq"_s), u"/c/audio_hq"_s);
    const CacheFiles f = CacheFiles::fromFile(u"/c/audio_hq.part"_s);
    EXPECT_EQ(f.files(), (QStringList{u"/c/audio_hq"_s, u"/c/audio_hq.part"_s, u"/c/audio_hq.metadata"_s}));
    EXPECT_EQ(CacheFileTypes::toString(CacheFileTypes::parse(u"x.part"_s)), u"CacheFileType.partial"_s);
}

TEST(CachedHeaders, ReadFromMetadataJson)
{
    // Stored values are lists of strings, one list per header name.
    auto h = CacheMetadata::parseMetadataJson(R"({"Url":"u","headers":{"content-length":["1000"],"accept-ranges":["bytes"]}})");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->sourceLength(), 1000);
    EXPECT_TRUE(h->acceptsRangeRequests());
    // A bare JSON number is accepted in place of a list: 1000 is read as the single value "1000".
    h = CacheMetadata::parseMetadataJson(R"({"headers":{"content-length":1000}})");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->headers().values("content-length"), QList<QByteArray>{"1000"});
    // Valid JSON whose headers are absent or not an object gives an empty result, not an
    // exception. Callers can then tell "no headers known" from a file that cannot be read.
    EXPECT_FALSE(CacheMetadata::parseMetadataJson(R"({"headers":[1,2]})"));
    EXPECT_FALSE(CacheMetadata::parseMetadataJson(R"({"Url":"u"})"));

    // The root has to be a JSON object. "[]", "null" and "12" throw just as truncated text does,
    // although they parse as JSON values.
    const char *malformed[] = {"", "[]", "null", "\"text\"", "{", "{\"headers\":", "\xff\xfe", "12"};
    for (const char *text : malformed)
        EXPECT_THROW(CacheMetadata::parseMetadataJson(QByteArray(text)), CacheStreamError) << text;
}

TEST(CachedHeaders, FromHttpResponseDescribesTheWholeSource)
{
    // A partial answer must not be mistaken for the source: of "bytes 1000-1999/5000" the total
    // 5000 replaces the Content-Length of 1000, which counts just this part. Content-Range is then
    // dropped, and a date is filled in because the answer had none.
    auto h = CachedResponseHeaders::fromHttpResponse(
        HttpHeaderMap{{"Content-Range", "bytes 1000-1999/5000"}, {"Content-Length", "1000"}, {"ETag", "\"a\""}});
    EXPECT_EQ(h.get("content-length"), QByteArray("5000"));
    EXPECT_FALSE(h.get("content-range"));
    EXPECT_TRUE(h.get("date"));
    EXPECT_EQ(h.eTag(), QByteArray("\"a\""));

    // With gzip the 77 counts encoded bytes, so it says nothing about the source's size and is
    // removed.
    h = CachedResponseHeaders::fromHttpResponse(HttpHeaderMap{{"content-encoding", "gzip"}, {"content-length", "77"}});
    EXPECT_FALSE(h.get("content-length"));
    EXPECT_FALSE(h.sourceLength());
    h = CachedResponseHeaders::fromHttpResponse(HttpHeaderMap{{"transfer-encoding", "chunked"}});
    EXPECT_FALSE(h.sourceLength());
    // A length of zero is treated as unknown, not as an empty source.
    h = CachedResponseHeaders::fromHttpResponse(HttpHeaderMap{{"content-length", "0"}});
    EXPECT_FALSE(h.get("content-length"));
}

TEST(CachedHeaders, SecretsNeverReachTheMetadataFile)
{
    TempDataDir dir;
    CacheMetadata m;
    // Every sensitive value below contains the word SECRET, in the URL query as well as in three
    // headers, so one search of the saved text covers them all.
    m.files = CacheFiles::fromFile(dir.filePath(u"1/audio_hq"_s));
    m.sourceUrl = QUrl(u"https://cdn.example/a.mp3?token=SECRET1&x=2"_s);
    m.headers = CachedResponseHeaders::fromHttpResponse(HttpHeaderMap{
        {"Set-Cookie", "sid=SECRET2"}, {"content-length", "10"}, {"x-access-token", "SECRET3"}, {"Authorization", "SECRET4"}});
    ASSERT_TRUE(m.save());
    QFile f(m.files.metadata);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("SECRET")) << text.constData();
    // Without these two checks an empty file would pass the search above.
    EXPECT_TRUE(text.contains("content-length"));
    EXPECT_TRUE(text.contains("\"Url\""));
}

TEST(CachedHeaders, SetSourceLength)
{
    // Setting a length also removes the encodings that would contradict it and makes the headers
    // accept ranges, though the input had no accept-ranges.
    const auto h = headers({{"content-encoding", "gzip"}, {"transfer-encoding", "chunked"}, {"content-range", "x"}}).setSourceLength(42);
    EXPECT_EQ(h.sourceLength(), 42);
    EXPECT_TRUE(h.acceptsRangeRequests());
    EXPECT_FALSE(h.get("content-encoding"));
    EXPECT_FALSE(h.get("transfer-encoding"));
}

TEST(CachedHeaders, ValidateTable)
{
    struct Case
    {
        const char *name;
        // The order matters: kept is what the cache stored and next is the fresh answer it is
        // validated against.
        CachedResponseHeaders kept, next;
        bool same;
    };
    const QByteArray old = "Sun, 06 Nov 1994 08:49:37 GMT", newer = "Mon, 07 Nov 1994 08:49:37 GMT";
    // The rows show an order of precedence. Lengths must be known and equal. Equal etags then
    // settle it even if server differs (x against y), and different etags reject. A newer
    // last-modified rejects too. With neither an etag nor last-modified, a kept header that
    // changed or vanished rejects, except for date, which may differ between answers for the same
    // source.
    const Case cases[] = {
        {"no kept length", headers({}), headers({{"content-length", "1"}}), false},
        {"lengths differ", headers({{"content-length", "10"}}), headers({{"content-length", "11"}}), false},
        {"etags differ", headers({{"content-length", "10"}, {"etag", "a"}}), headers({{"content-length", "10"}, {"etag", "b"}}), false},
        {"etags equal", headers({{"content-length", "10"}, {"etag", "a"}, {"server", "x"}}),
         headers({{"content-length", "10"}, {"etag", "a"}, {"server", "y"}}), true},
        {"newer last-modified", headers({{"content-length", "10"}, {"last-modified", old}}),
         headers({{"content-length", "10"}, {"last-modified", newer}}), false},
        {"same last-modified", headers({{"content-length", "10"}, {"last-modified", old}}),
         headers({{"content-length", "10"}, {"last-modified", old}}), true},
        {"server differs", headers({{"content-length", "10"}, {"server", "x"}}), headers({{"content-length", "10"}, {"server", "y"}}), false},
        {"kept header missing", headers({{"content-length", "10"}, {"server", "x"}}), headers({{"content-length", "10"}}), false},
        {"only date differs", headers({{"content-length", "10"}, {"date", old}}), headers({{"content-length", "10"}, {"date", newer}}), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.kept.validate(c.next), c.same) << c.name;
}

TEST(CacheProgress, PartialFilesAgainstTheKeptLength)
{
    TempDataDir dir;
    struct Case
    {
        const char *name;
        qint64 partSize; // -1: no partial file
        std::optional<qint64> length;
        bool ranges;
        // No value means nothing is known about the source, while 0.0 means the download has to
        // start from the beginning.
        std::optional<double> progress;
        // The state of the disk after cacheProgress ran, not before it.
        bool partKept, complete;
    };
    // Progress is cut to two decimals, not rounded: 2599 of 10000 is 0.2599 and gives 0.25, where
    // rounding would give 0.26. A partial file of exactly 10000 bytes is renamed to the complete
    // file. One of 12000, or one that cannot be resumed because length or range support is
    // missing, is deleted and counts as 0.0.
    const Case cases[] = {
        {"quarter", 2599, 10000, true, 0.25, true, false},
        {"finished", 10000, 10000, true, 1.0, false, true},
        {"longer than source", 12000, 10000, true, 0.0, false, false},
        {"no length", 500, std::nullopt, true, 0.0, false, false},
        {"no range support", 500, 10000, false, 0.0, false, false},
        {"no part, known length", -1, 10000, true, 0.0, false, false},
        {"no part, no length", -1, std::nullopt, true, std::nullopt, false, false},
    };
    int i = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, since a complete file left by an earlier case would
        // change the next result.
        const QString complete = dir.filePath(u"p%1/audio_hq"_s.arg(i++));
        CacheMetadata m;
        m.files = CacheFiles::fromFile(complete);
        // writeFile takes a path relative to the temporary folder, so the folder's own path and
        // the slash after it are cut off, leaving for example p0.
        if (c.partSize >= 0)
            dir.writeFile(QFileInfo(m.files.partial).absolutePath().mid(dir.path().size() + 1) + u"/audio_hq.part"_s,
                          QByteArray(c.partSize, 'x'));
        HttpHeaderMap h;
        if (c.length)
            h.set("content-length", QByteArray::number(*c.length));
        if (c.ranges)
            h.set("accept-ranges", "bytes");
        m.headers = CachedResponseHeaders(h);
        // This call must come before the two checks below, because it is what renames or deletes
        // the partial file.
        EXPECT_EQ(m.cacheProgress(), c.progress);
        EXPECT_EQ(QFile::exists(m.files.partial), c.partKept);
        EXPECT_EQ(QFile::exists(m.files.complete), c.complete);
    }
}

TEST(CacheMetadataFile, MadeUpHeadersForACompleteFileAndUnreadableMetadata)
{
    TempDataDir dir;
    const QString complete = dir.writeFile(u"9/audio_sq"_s, QByteArray(1234, 'm'));
    const CacheFiles files = CacheFiles::fromFile(complete);
    // There is no metadata file yet, so the headers are derived from the complete file: its 1234
    // bytes become the source length.
    auto m = CacheMetadata::construct(files, QUrl(u"http://h/a.mp3"_s));
    ASSERT_TRUE(m.headers);
    EXPECT_EQ(m.sourceLength(), 1234);
    EXPECT_TRUE(m.acceptsRangeRequests());
    EXPECT_TRUE(m.headers->lastModified());
    EXPECT_EQ(m.cacheProgress(), 1.0);

    dir.writeFile(u"9/audio_sq.metadata"_s, "not json");
    EXPECT_THROW(CacheMetadata::construct(files, QUrl(u"http://h/a.mp3"_s)), CacheStreamError);
    EXPECT_TRUE(QFile::exists(files.metadata)); // nothing repaired or deleted
    // Unlike the text above, this is valid JSON with unusable headers. It counts as having none,
    // so construct falls back to the complete file instead of throwing.
    dir.writeFile(u"9/audio_sq.metadata"_s, R"({"Url":"x","headers":"oops"})");
    m = CacheMetadata::construct(files, QUrl(u"http://h/a.mp3"_s));
    EXPECT_EQ(m.sourceLength(), 1234); // the complete file supplies headers
    // The result tells whether anything was deleted: the first call removes the complete file and
    // its metadata, the second finds nothing.
    EXPECT_TRUE(files.deleteFiles());
    EXPECT_FALSE(files.deleteFiles());
}

TEST(HttpDates, FormatsAndParsesTheThreeForms)
{
    const QDateTime t(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
    EXPECT_EQ(HttpDate::format(t), u"Sun, 06 Nov 1994 08:49:37 GMT"_s);
    // All three must give the same UTC moment. The second has a two-digit year, 94 for 1994, and
    // the third pads the day with a space and names no zone.
    for (const char *text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"})
        EXPECT_EQ(HttpDate::parse(QString::fromLatin1(text)), t) << text;
    // Parsing is strict and reports failure by an empty result. Beyond wrong words these include a
    // day that does not exist (31 Feb), hour 25, a zone other than GMT, and a two-digit year in
    // the form that needs four digits.
    const char *bad[] = {"", "yesterday", "Sun, 06 Nov 1994 08:49:37 CET", "Sun, 31 Feb 1994 08:49:37 GMT",
                         "Sun, 06 Foo 1994 08:49:37 GMT", "Sun, 06 Nov 1994 25:49:37 GMT", "Sun, 06 Nov 94 08:49:37 GMT",
                         "Sun, 6 Nov 1994 08:49 GMT", "Fun, 06 Nov 1994 08:49:37 GMT"};
    for (const char *text : bad)
        EXPECT_FALSE(HttpDate::parse(QString::fromLatin1(text))) << text;
}
