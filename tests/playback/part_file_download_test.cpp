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


using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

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
        RebindingServers servers;
        ASSERT_TRUE(servers.make());
        StubHttpServer *outside = servers.outside.get();
        StubHttpServer *inner = servers.inner.get();
        const QStringList names = RebindingLookup::loopbackNames(2 * n + 2).mid(2 * n);
        const QString port = QString::number(outside->port());
        for (StubHttpServer *server : {outside, inner}) {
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
        EXPECT_EQ(runTask(SnvPartFileDownload_c::download(url, target, Httpzq_Header())), c.saved);
        EXPECT_EQ(inner->requestCount(), 0) << "this machine was reached";
        if (c.saved) {
            QFile saved(target);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_TRUE(saved.readAll() == data);
            EXPECT_EQ(outside->requestCount(), c.redirected ? 2 : 1);
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        ++n;
    }
}

} // namespace
