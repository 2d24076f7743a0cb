// The image view: the picture source of each source type, a local file, a loopback network
// picture kept in the disk cache, the builders of empty and failed sources, night dimming, and
// the chooser's file-name rule; renders of the view with its frame and its chooser mask.

#include "shell/my_image.h"

#include "support/shell_page_fixture.h"
#include "support/stub_http_server.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

class MyImageTest : public sonvia::test::ShellPageFixture
{
protected:
    MyImageTest() : ShellPageFixture(u"shell"_s) {}
    static QByteArray png(QColor c, QSize size = {40, 40})
    {
        QImage img(size, QImage::Format_ARGB32);
        img.fill(c);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return bytes;
    }
    static MySrcImage_c src(const QString &raw, MySrcType_e type)
    {
        return MySrcImage_c::fromMySrc(MySrc_c(raw, std::make_shared<MySrcInfo_c>(type)));
    }
    static bool waitLoaded(MyImage &view)
    {
        QElapsedTimer t;
        t.start();
        while (view.state() == MyImage::State_e::Loading && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return view.state() != MyImage::State_e::Loading;
    }
};

TEST_F(MyImageTest, PictureSourceOfEachType)
{
    struct Row
    {
        MySrcType_e type;
        std::optional<MyImageProviderKind_e> kind;
    };
    const Row rows[] = {{MySrcType_e::Asset, MyImageProviderKind_e::Asset},
                        {MySrcType_e::Bili, MyImageProviderKind_e::Network},
                        {MySrcType_e::AliDrive, std::nullopt},
                        {MySrcType_e::BaiduPan, std::nullopt},
                        {MySrcType_e::Drive115, std::nullopt},
                        {MySrcType_e::Webdav, std::nullopt},
                        {MySrcType_e::Local, MyImageProviderKind_e::File},
                        {MySrcType_e::LocalCache, MyImageProviderKind_e::File},
                        {MySrcType_e::MyLink, MyImageProviderKind_e::Network},
                        {MySrcType_e::MyCos, MyImageProviderKind_e::Network},
                        {MySrcType_e::UrlLink, MyImageProviderKind_e::Network},
                        {MySrcType_e::Undefined, MyImageProviderKind_e::Network},
                        {MySrcType_e::Disable, std::nullopt}};
    for (const Row &r : rows) {
        const auto p = MyImage::getImageProviderByLastType(r.type, u"http://127.0.0.1/a.png"_s);
        EXPECT_EQ(p.has_value(), r.kind.has_value()) << int(r.type);
        if (p && r.kind) {
            EXPECT_EQ(p->kind, *r.kind) << int(r.type);
        }
    }
    EXPECT_FALSE(MyImage::getImageProviderByLastType(MySrcType_e::UrlLink, QString()).has_value());
    // The asynchronous form gives nothing for WebDAV, AliDrive and Baidu Netdisk.
    EXPECT_FALSE(QCoro::waitFor(MyImage::getImageProviderByLastTypeAsync(MySrcType_e::Webdav, u"x"_s)).has_value());
    EXPECT_TRUE(QCoro::waitFor(MyImage::getImageProviderByLastTypeAsync(MySrcType_e::UrlLink, u"http://h/x"_s)).has_value());
}

TEST_F(MyImageTest, EmptyDisabledAndDriveSources)
{
    // An empty source with a failure builder shows the builder and loads nothing.
    MyImageParams_c p;
    p.src = src(QString(), MySrcType_e::UrlLink);
    p.failedBuilder = [](const std::optional<MySrcImage_c> &) { return new QLabel(u"无图"_s); };
    MyImage empty(p);
    EXPECT_EQ(empty.state(), MyImage::State_e::Empty);
    ASSERT_NE(empty.builderView(), nullptr);
    EXPECT_FALSE(empty.showsDefault());
    // Disable and Baidu Netdisk: the default picture; WebDAV: an empty box.
    for (MySrcType_e t : {MySrcType_e::Disable, MySrcType_e::BaiduPan, MySrcType_e::Drive115}) {
        MyImageParams_c q;
        q.src = src(u"x"_s, t);
        MyImage v(q);
        EXPECT_TRUE(v.showsDefault()) << int(t);
    }
    MyImageParams_c w;
    w.src = src(u"/dav/a.png"_s, MySrcType_e::Webdav);
    MyImage webdav(w);
    EXPECT_FALSE(webdav.showsDefault());
    EXPECT_TRUE(webdav.image().isNull());
    EXPECT_FALSE(MyImage::defaultPicture().isNull());
}

TEST_F(MyImageTest, LocalFileAndLoopbackPictureWithDiskCache)
{
    const QString file = dataDir.writeFile(u"pics/red.png"_s, png(Qt::red));
    MyImageParams_c p;
    p.src = src(file, MySrcType_e::Local);
    MyImage local(p);
    ASSERT_TRUE(waitLoaded(local));
    EXPECT_EQ(local.state(), MyImage::State_e::Loaded);
    EXPECT_EQ(local.image().pixelColor(5, 5), QColor(Qt::red));

    sonvia::test::StubHttpServer server;
    server.on(u"/blue.png"_s, sonvia::test::StubResponse{200, {{"Content-Type", "image/png"}}, png(Qt::blue)});
    server.on(u"/broken.png"_s, sonvia::test::StubResponse::text("not a picture"));
    const QString address = server.url(u"/blue.png"_s).toString();
    QDir(MyImage::diskCacheFolder()).removeRecursively();
    for (int round = 0; round < 2; ++round) {
        MyImageParams_c q;
        q.src = src(address, MySrcType_e::UrlLink);
        MyImage net(q);
        ASSERT_TRUE(waitLoaded(net));
        EXPECT_EQ(net.image().pixelColor(5, 5), QColor(Qt::blue));
    }
    // The second view read the disk cache.
    EXPECT_EQ(server.requestCount(u"/blue.png"_s), 1);
    MyImageParams_c b;
    b.src = src(server.url(u"/broken.png"_s).toString(), MySrcType_e::UrlLink);
    b.failedBuilder = [](const std::optional<MySrcImage_c> &) { return new QLabel(u"失败"_s); };
    MyImage broken(b);
    ASSERT_TRUE(waitLoaded(broken));
    EXPECT_EQ(broken.state(), MyImage::State_e::Failed);
    EXPECT_NE(broken.builderView(), nullptr);
}

TEST(MyImageChooser, FileNameRuleIsCaseSensitive)
{
    EXPECT_TRUE(MyImage::isPickableImageName(u"a.jpg"_s));
    EXPECT_TRUE(MyImage::isPickableImageName(u"b.webp"_s));
    EXPECT_FALSE(MyImage::isPickableImageName(u"c.JPG"_s));
    EXPECT_FALSE(MyImage::isPickableImageName(u"d.mp3"_s));
}

TEST_F(MyImageTest, NightDimmingOnlyWhenAllowed)
{
    const QString file = dataDir.writeFile(u"pics/white.png"_s, png(Qt::white));
    useNight(true);
    theme->enableNightImageForegroundColor = true;
    ASSERT_TRUE(theme->imageForegroundColor().has_value());
    auto shot = [&](bool allow) {
        MyImageParams_c p;
        p.src = src(file, MySrcType_e::Local);
        p.width = p.height = 40;
        p.enableImageForegroundColor = allow;
        MyImage v(p);
        waitLoaded(v);
        return v.grab().toImage().pixelColor(20, 20);
    };
    EXPECT_EQ(shot(false), QColor(Qt::white));
    EXPECT_LT(shot(true).lightness(), 255);
}

TEST_F(MyImageTest, RendersWithFrameAndChooser)
{
    const QString file = dataDir.writeFile(u"pics/cover.png"_s, png(QColor(0x66, 0xCC, 0xFF), {300, 300}));
    renderBoth(u"my_image"_s, [file] {
        auto *page = new QWidget;
        auto *a = new MyImage(
            [file] {
                MyImageParams_c p;
                p.src = src(file, MySrcType_e::Local);
                p.width = p.height = 240;
                p.showDefStyle = true;
                p.borderRadius = 24;
                return p;
            }(),
            page);
        a->move(40, 40);
        auto *b = new MyImage(
            [file] {
                MyImageParams_c p;
                p.src = src(file, MySrcType_e::Local);
                p.width = p.height = 240;
                p.circle = true;
                p.showDefStyle = true;
                p.onImagePicker = [](std::optional<MySrcImage_c>, std::optional<QByteArray>) {};
                return p;
            }(),
            page);
        b->move(320, 40);
        for (MyImage *v : {a, b})
            waitLoaded(*v);
        return page;
    });
}

} // namespace
