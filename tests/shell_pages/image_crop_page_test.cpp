// The crop page loads its picture off the UI thread, from a file or from a web address.

#include "shell_pages_fixture.h"

#include "shell/image_crop_page.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using ImageCropPageLoad = ShellPagesFixture;

TEST_F(ImageCropPageLoad, PictureFromAFileOrAWebAddressReachesTheEditor)
{
    QImage img(80, 60, QImage::Format_RGB32);
    img.fill(QColor(0x66, 0xcc, 0xff));
    QByteArray png;
    {
        // The inner block closes the buffer before the bytes are written to the file and given to
        // the server.
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
    }
    sonvia::test::TempDataDir dir;
    const QString file = dir.writeFile(u"pic.png"_s, png);
    sonvia::test::StubHttpServer server;
    server.on(u"/pic.png"_s, sonvia::test::StubResponse{.headers = {{"Content-Type", "image/png"}}, .body = png});
    server.on(u"/broken.png"_s, sonvia::test::StubResponse::text("not a picture"));
    struct Case
    {
        const char *name;
        MySrcImage_c src;
        // Whether the editor ends up holding a picture.
        bool loads;
    };
    // The same picture is offered by path, by web address and by web address with an undefined
    // type, so the address alone has to be enough to fetch it.
    const QList<Case> cases{
        {"file", MySrcImage_c(file, MySrcType_e::Local), true},
        {"web", MySrcImage_c(server.url(u"/pic.png"_s).toString(), MySrcType_e::UrlLink), true},
        {"web, type not given", MySrcImage_c(server.url(u"/pic.png"_s).toString(), MySrcType_e::Undefined), true},
        {"not a picture", MySrcImage_c(server.url(u"/broken.png"_s).toString(), MySrcType_e::UrlLink), false},
    };
    for (const Case &c : cases) {
        auto page = std::make_unique<EditImagePage>(QVariant::fromValue(EditImagePageArg_c{c.src, 1.0, 1.0}));
        QElapsedTimer t;
        t.start();
        // The events must be run here for the result of the load to reach the page; the 10 second
        // limit keeps a load that never ends from hanging the test.
        while (!page->sourceLoaded() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // True once loading has ended, even without success: the broken picture passes here as
        // well, and only the editor's own state tells the two apart.
        ASSERT_TRUE(page->sourceLoaded()) << c.name;
        EXPECT_EQ(page->editor()->loaded(), c.loads) << c.name;
        if (c.loads) {
            // The page keeps the bytes as they came, not a newly encoded copy.
            EXPECT_EQ(page->sourceBytes(), png) << c.name;
        }
    }
}

} // namespace
