/*
 * Runs SrcStore::cos_upload against a loopback HTTP stub and judges it by the requests the stub
 * recorded. A full upload asks for a URL with a GET, sends the bytes there with a PUT, and for
 * some file types asks for a download URL with another GET. The fixture points one client at the
 * stub and shares it with the store, while toasts and log messages are collected alongside. Table
 * tests clear the recorded requests before each row because they count them. The last test checks
 * the timeout calculation alone, without the stub.
 */
#include "core/logger.h"
#include "core/net/snv_net_client.h"
#include "core/system/app_hooks.h"
#include "playback/src_store.h"
#include "support/run_task.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Keeps the toasts in order, so a test can compare the whole list and notice an extra one.
class ToastHooks : public AppHooks_c
{
public:
    QStringList toasts;
    void showEasyToast(const QString &text) override { toasts << text; }
};

// Every log message published while it lives.
class LogTexts
{
public:
    // The listener captures this, so the object must stay where it is and must unlisten before it
    // dies. That is why copying is deleted: a copy would also unlisten the same id.
    LogTexts() { m_id = LogzqRoot_c::listen([this](const LogzqPlatformRecord_c &r) { messages << r.message; }); }
    ~LogTexts() { LogzqRoot_c::unlisten(m_id); }
    LogTexts(const LogTexts &) = delete;
    LogTexts &operator=(const LogTexts &) = delete;
    bool anyContains(const QString &text) const
    {
        for (const auto &m : messages) {
            if (m.contains(text))
                return true;
        }
        return false;
    }
    QStringList messages;

private:
    int m_id = 0;
};

// The stub tells the steps of an upload apart by path alone; query parameters are checked
// separately.
const QString kUrlPath = u"/api/proxy/cos/upload/geturl"_s;
const QString kDownPath = u"/api/proxy/cos/down/geturl"_s;
const QString kPutPath = u"/bucket/n1"_s;

// The maker's server and the presigned storage URL on one loopback stub.
class CosUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString base = server.url().toString(QUrl::StripTrailingSlash);
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, u"{}"_s, server.url().authority(), base, base, base);
        // The store class holds a plain pointer to the client, which the fixture owns; TearDown
        // has to clear it before net is destroyed.
        SrcStore::setNetClient(net.get());
        store = std::make_unique<SrcStore>();
        // The default answers describe a full success, and a test overrides only what it needs.
        // The presigned URL contains the stub's address, so this answer is built at run time.
        answerUploadUrl(R"({"code":2000,"data":{"name":"n1","url":")" + presignedUrl().toUtf8() + R"("},"tip":""})");
        server.on(kPutPath, StubResponse::text(""));
        server.on(kDownPath, StubResponse::json(R"({"code":2000,"data":"https://cos.example/n1","tip":""})"));
    }
    void TearDown() override
    {
        store.reset();
        SrcStore::setNetClient(nullptr);
    }

    // The signature is a marker text: tests expect it in the PUT and look for it in the log.
    QString presignedUrl() const { return server.url(kPutPath + u"?q-signature=SECRETSIG&q-ak=KEY"_s).toString(); }
    void answerUploadUrl(const QByteArray &json) { server.on(kUrlPath, StubResponse::json(json)); }

    SnvCosUploadResult_c upload(std::optional<QString> file, SnvCosUploadArgs_c args = {})
    {
        // Runs the upload to its end, so tests get a plain pair of optional source and optional
        // name.
        return sonvia::test::runTask(store->cos_upload(std::move(file), std::move(args)));
    }

    // Sees only what was recorded since the last clearRequests().
    QList<StubRequest> requestsTo(const QString &path) const
    {
        QList<StubRequest> out;
        for (const auto &r : server.requests()) {
            if (r.path == path)
                out << r;
        }
        return out;
    }

    // Declared before the guard, which keeps its address; members are destroyed in reverse order,
    // so the guard goes first.
    ToastHooks hooks;
    AppHooksGuard_c guard{&hooks};
    LogTexts logs;
    StubHttpServer server;
    TempDataDir dir;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<SrcStore> store;
};

// A fixed 16-byte head, then each byte is its own index modulo 251: byte 16 is 16, byte 251 is 0.
// Since 251 is odd, blocks of a power-of-two size differ from their neighbours, and a swapped or
// repeated block shows up in the comparison. A size below 16 still gives 16 bytes.
QByteArray pngBytes(int size)
{
    QByteArray b = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    while (b.size() < size)
        b.append(char(b.size() % 251));
    return b;
}

} // namespace

TEST_F(CosUploadTest, PictureGoesToThePresignedUrlAndGetsItsDownloadSource)
{
    const QByteArray bytes = pngBytes(300000);
    const QString path = dir.writeFile(u"cover.png"_s, bytes);
    QList<QPair<qint64, qint64>> progress;
    SnvCosUploadArgs_c args;
    args.onSendProgress = [&progress](qint64 sent, qint64 total) { progress << QPair<qint64, qint64>{sent, total}; };

    const auto [src, name] = upload(path, args);

    ASSERT_TRUE(src.has_value());
    EXPECT_EQ(src->src, u"https://cos.example/n1"_s);
    EXPECT_EQ(src->type(), MySrcType_e::MyCos);
    EXPECT_EQ(name, u"n1"_s);

    // Worked out here from the same bytes, so the store's hashes are compared with independent
    // ones.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    const QString sha1 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    const auto asks = requestsTo(kUrlPath);
    ASSERT_EQ(asks.size(), 1);
    EXPECT_EQ(asks[0].method, "GET");
    EXPECT_EQ(asks[0].query(u"hash_md5"_s), md5);
    EXPECT_EQ(asks[0].query(u"hash_sha1"_s), sha1);
    EXPECT_EQ(asks[0].query(u"size"_s), u"300000"_s);
    // The file type was left at its default, which goes out as 1.
    EXPECT_EQ(asks[0].query(u"type"_s), u"1"_s);

    const auto puts = requestsTo(kPutPath);
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].method, "PUT");
    EXPECT_EQ(puts[0].query(u"q-signature"_s), u"SECRETSIG"_s);
    EXPECT_EQ(puts[0].body, bytes);
    EXPECT_EQ(puts[0].headers.value("content-length"), "300000");
    EXPECT_EQ(puts[0].headers.value("x-cos-meta-md5"), md5.toLatin1());
    EXPECT_EQ(puts[0].headers.value("content-type"), "image/png");

    const auto downs = requestsTo(kDownPath);
    ASSERT_EQ(downs.size(), 1);
    // The name from the first answer is what the download URL is asked for with.
    EXPECT_EQ(downs[0].query(u"name"_s), u"n1"_s);

    // Progress climbs to the whole size and never goes back.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), (QPair<qint64, qint64>{300000, 300000}));
    for (qsizetype i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i].first, progress[i - 1].first);

    EXPECT_TRUE(hooks.toasts.isEmpty()) << hooks.toasts.join(u'|').toStdString();
    EXPECT_FALSE(logs.anyContains(u"SECRETSIG"_s));
}

TEST_F(CosUploadTest, DownloadSourceFollowsTheFileType)
{
    struct Case
    {
        int fileType;
        // Empty leaves the choice to the file type: 1 fetches, while 4, 11 and 12 don't. A given
        // value wins either way, as {4, true} and {1, false} show.
        std::optional<bool> getDownloadSrc;
        bool fetchesDownload;
    };
    const Case cases[] = {
        {1, std::nullopt, true}, {4, std::nullopt, false}, {4, true, true},
        {11, std::nullopt, false}, {12, std::nullopt, false}, {1, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.fileType);
        server.clearRequests();
        SnvCosUploadArgs_c args;
        args.fileType = c.fileType;
        args.getDownloadSrc = c.getDownloadSrc;
        // Sent in place of a file. It is 9 bytes long, hence the size expected below.
        args.in_data = QByteArray("log line\n");
        const auto [src, name] = upload(std::nullopt, args);
        const auto asks = requestsTo(kUrlPath);
        ASSERT_EQ(asks.size(), 1);
        EXPECT_EQ(asks[0].query(u"type"_s), QString::number(c.fileType));
        EXPECT_EQ(asks[0].query(u"size"_s), u"9"_s);
        ASSERT_EQ(requestsTo(kPutPath).size(), 1);
        EXPECT_EQ(requestsTo(kPutPath)[0].body, QByteArray("log line\n"));
        EXPECT_EQ(requestsTo(kDownPath).size(), c.fetchesDownload ? 1 : 0);
        EXPECT_EQ(src.has_value(), c.fetchesDownload);
        // Without the download step the name stays empty too, although the PUT went through.
        EXPECT_EQ(name.has_value(), c.fetchesDownload);
    }
}

TEST_F(CosUploadTest, RefusalsAndFailures)
{
    struct Case
    {
        const char *what;
        QByteArray urlAnswer;     // the server's answer to the upload-URL request
        int putStatus;
        QByteArray downAnswer;
        bool doErrTip;
        int puts;
        int downs;
        bool hasSrc;
        // Can be set without a source: in the last row the bytes were stored as n1 and only the
        // download lookup failed.
        std::optional<QString> name;
        QString toast;            // expected toast, empty = none
    };
    const QByteArray ok = R"({"code":2000,"data":"https://cos.example/n1","tip":""})";
    const QByteArray urlOk = R"({"code":2000,"data":{"name":"n1","url":")" + presignedUrl().toUtf8() + R"("},"tip":""})";
    // The 4015, 4017 and 4013 answers all end before the PUT. 4013 brings the stored name along,
    // so the download step still runs with it: 0 puts, 1 down. The 403 and 500 rows stop after the
    // PUT.
    const Case cases[] = {
        {"too big", R"({"code":4015,"data":"","tip":""})", 200, ok, true, 0, 0, false, std::nullopt,
         u"文件太大，上传失败"_s},
        {"too many, no tip", R"({"code":4017,"data":"","tip":""})", 200, ok, false, 0, 0, false, std::nullopt, {}},
        {"already stored", R"({"code":4013,"data":"old_name","tip":""})", 200, ok, true, 0, 1, true,
         u"old_name"_s, {}},
        {"success without data", R"({"code":2000,"data":{},"tip":""})", 200, ok, true, 0, 0, false, std::nullopt, {}},
        {"storage refuses", urlOk, 403, ok, false, 1, 0, false, std::nullopt, {}},
        {"storage fails", urlOk, 500, ok, false, 1, 0, false, std::nullopt, {}},
        {"download name unknown", urlOk, 200, R"({"code":4004,"data":"","tip":""})", true, 1, 1, false, u"n1"_s,
         u"返回的文件名不存在"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        hooks.toasts.clear();
        answerUploadUrl(c.urlAnswer);
        // Both routes are set again in every row, so a 403 or an error answer can't carry over
        // into the next.
        server.on(kPutPath, StubResponse::text("<Error/>", c.putStatus));
        server.on(kDownPath, StubResponse::json(c.downAnswer));
        SnvCosUploadArgs_c args;
        args.doErrTip = c.doErrTip;
        const QString path = dir.writeFile(u"c.png"_s, pngBytes(64));
        const auto [src, name] = upload(path, args);
        EXPECT_EQ(requestsTo(kUrlPath).size(), 1);
        EXPECT_EQ(requestsTo(kPutPath).size(), c.puts);
        EXPECT_EQ(requestsTo(kDownPath).size(), c.downs);
        EXPECT_EQ(src.has_value(), c.hasSrc);
        EXPECT_EQ(name, c.name);
        if (c.toast.isEmpty() && !c.doErrTip) {
            EXPECT_TRUE(hooks.toasts.isEmpty()) << hooks.toasts.join(u'|').toStdString();
        }
        // The whole list is compared, so the toast must appear exactly once.
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(hooks.toasts, QStringList{c.toast});
        }
        // Not just "4013": the presigned URL holds a random port.
        if (c.urlAnswer.contains(R"("code":4013)")) {
            EXPECT_TRUE(hooks.toasts.isEmpty());
        }
    }
    // Looks back over all rows, including those where the storage answered with an error.
    EXPECT_FALSE(logs.anyContains(u"SECRETSIG"_s));
}

TEST_F(CosUploadTest, NothingToSendMakesNoRequest)
{
    const QString empty = dir.writeFile(u"empty.png"_s, {});
    SnvCosUploadArgs_c emptyData;
    emptyData.in_data = QByteArray();
    const std::optional<QString> files[] = {empty, dir.filePath(u"missing.png"_s), std::nullopt};
    for (const auto &f : files) {
        const auto [src, name] = upload(f);
        EXPECT_FALSE(src.has_value());
        EXPECT_FALSE(name.has_value());
    }
    // An empty in_data is what would be sent, even beside a non-empty file.
    const auto [src, name] = upload(dir.writeFile(u"full.png"_s, pngBytes(64)), emptyData);
    EXPECT_FALSE(src.has_value());
    EXPECT_FALSE(name.has_value());
    // Counted over all four uploads and every path: not even an upload URL was asked for.
    EXPECT_EQ(server.requestCount(), 0);
}

// Sizes are in bytes. Two MiB give 2 * 30 = 60 seconds and 100 MiB give 3000; the one byte beyond
// 3 MiB adds nothing to 90; 512 KiB would come to 15 and is raised to the minimum of 30.
TEST(CosUploadTimeout, ThirtySecondsAMiBAndAtLeastThirty)
{
    const std::pair<qint64, qint64> cases[] = {
        {100LL * 1048576, 3000}, {512 * 1024, 30}, {1, 30}, {1048576, 30}, {2 * 1048576, 60}, {3 * 1048576 + 1, 90},
    };
    for (const auto &[size, seconds] : cases)
        EXPECT_EQ(SrcStore::cosUploadTimeoutSeconds(size), seconds) << size;
}
