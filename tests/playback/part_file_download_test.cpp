// A download of a song whose host a peer's song named: the name is looked up once per request and
// the download connects to the address judged then, never to this machine, so a name that
// answers this machine the next time gains nothing.

#include "core/net/target_address.h"
#include "playback/part_file_download.h"
#include "support/rebinding_lookup.h"
#include "support/run_task.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

QByteArray partDownloadRead(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PartFileDownloadTest, AHostAPeersSongNamedIsFetchedAtTheAddressItWasJudgedBy)
{
    const QByteArray data(20000, 'd');
    const struct
    {
        const char *what;
        bool rebinds;     // the name answers this machine at the second lookup
        bool redirected;  // the outside server sends the download to another name first
        bool saved;
    } cases[] = {
        {"the name keeps answering outside", false, false, true},
        {"the name answers this machine the next time", true, false, false},
        {"a redirect to a name that answers outside", false, true, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RebindingLookup lookup(c.rebinds);
        // One port on both addresses (another program may hold it on 127.0.0.1: take another).
        std::unique_ptr<StubHttpServer> outside, inner;
        for (int i = 0; i < 20 && (!inner || inner->port() == 0); ++i) {
            inner.reset();
            outside = std::make_unique<StubHttpServer>(RebindingLookup::outsideListen);
            ASSERT_NE(outside->port(), 0);
            inner = std::make_unique<StubHttpServer>(u"127.0.0.1"_s, outside->port());
        }
        ASSERT_EQ(inner->port(), outside->port());
        const QStringList names = RebindingLookup::loopbackNames(2 * n + 2).mid(2 * n);
        const QString port = QString::number(outside->port());
        for (StubHttpServer *server : {outside.get(), inner.get()}) {
            server->on(u"/song.mp3"_s, [&](const StubRequest &r) { return serveBytes(r, data, "audio/mpeg"); });
            server->on(u"/hop.mp3"_s, [&, names, port](const StubRequest &) {
                StubResponse r;
                r.status = 302;
                r.headers.append(qMakePair(QByteArray("Location"), (u"http://"_s + names[1] + u':' + port + u"/song.mp3"_s).toUtf8()));
                return r;
            });
        }
        const QString url = u"http://"_s + names[0] + u':' + port + (c.redirected ? u"/hop.mp3"_s : u"/song.mp3"_s);
        // Taken when its name answered outside, as a peer's song is.
        EXPECT_FALSE(runTask(SnvTargetAddress_c::isInnerUrl(QUrl(url))));
        SnvTargetAddress_c::markChosenElsewhere(QUrl(url));
        if (c.redirected)
            SnvTargetAddress_c::markChosenElsewhere(QUrl(u"http://"_s + names[1]));
        TempDataDir dir;
        const QString target = dir.filePath(u"music/song.mp3"_s);
        const bool saved = runTask(SnvPartFileDownload_c::download(url, target, Httpzq_Header()));
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(inner->requestCount(), 0) << "this machine was reached";
        if (c.saved) {
            EXPECT_TRUE(partDownloadRead(target) == data);
            EXPECT_EQ(outside->requestCount(), c.redirected ? 2 : 1);
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        ++n;
    }
}

} // namespace
