// The avatar views: a real picture and the default avatar in both themes (renders under
// <build>/renders/account/), the animation tag, the failed load, and UserIcon following the
// user store through sign-out.
#include "account/user_icon.h"
#include "account/user_store.h"
#include "kit/kit_fixture.h"
#include "support/render_file.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// A test picture: warm stripes, unlike the grey default avatar.
QImage iconTestPicture()
{
    // Six stripes of 40 pixels fill the width of 240. The odd ones are the orange that the render
    // test later searches for, and the circle, from x 80 to 160, leaves stripes 1 and 5 uncovered.
    QImage img(240, 160, QImage::Format_ARGB32);
    QPainter p(&img);
    for (int i = 0; i < 6; ++i)
        p.fillRect(i * 40, 0, 40, 160, i % 2 ? QColor(0xE6, 0x7E, 0x22) : QColor(0xC0, 0x39, 0x2B));
    p.setBrush(QColor(0xF1, 0xC4, 0x0F));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(120, 80), 40, 40);
    return img;
}

// Runs the event loop until the icon reports loaded or the time is up. A failed load counts as
// loaded too, so callers must also check showsFallback() to learn which picture is shown.
bool iconWait(const MyUserIcon &icon, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    // Each pass handles events for at most about 20 ms, so the time limit is checked again
    // regularly.
    while (!icon.loaded() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return icon.loaded();
}

class UserIconViews : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // The empty file only supplies a path in the temporary directory; save() then overwrites
        // it and takes the PNG format from the suffix.
        picture = dir.writeFile(u"avatar.png"_s, QByteArray());
        ASSERT_TRUE(iconTestPicture().save(picture));
    }

    // Writes the widget in both themes to renders/account/<name>_light|night.png.
    void renderAccount(const QString &name, const std::function<QWidget *()> &make, QSize size = {})
    {
        const QString out = QStringLiteral(SONVIA_BINARY_DIR "/renders/account");
        QDir().mkpath(out);
        for (auto idx : {MyThemeIndex_e::tavrelLight, MyThemeIndex_e::tavrelNight}) {
            useTheme(idx);
            // The widget is built anew for each theme, after the theme is set, so colours read
            // during construction are right too. It is deleted at the end of the round.
            std::unique_ptr<QWidget> w(make());
            const QImage img = grab(w.get(), size);
            const QString file = out + u'/' + name + (idx == MyThemeIndex_e::tavrelLight ? u"_light.png"_s : u"_night.png"_s);
            EXPECT_TRUE(sonvia::test::saveRender(img, file)) << file.toStdString();
            // The night theme runs last, so this holds the night image once the function returns.
            lastRender = img;
        }
    }

    TempDataDir dir;
    QString picture;
    QImage lastRender;
};

TEST_F(UserIconViews, PictureAndDefaultAvatarInBothThemes)
{
    // The fallback checks below would mean little without a packaged picture, so the test stops
    // here if it is missing.
    ASSERT_FALSE(MyUserIcon::defaultImage().isNull()) << "the packaged default avatar";
    const MySrcImage_c real(picture, MySrcType_e::Local);
    // A row of the shapes the program uses: circle with default style, snack-bar square, plain.
    renderAccount(u"user_icons"_s, [&] {
        auto *row = new QWidget();
        auto *lay = new QHBoxLayout(row);
        lay->setContentsMargins(16, 16, 16, 16);
        lay->setSpacing(16);
        // The inner body adds three icons per source, first for the real picture and then for the
        // empty one, so six icons stand in the row.
        for (const MySrcImage_c &src : {real, MySrcImage_c()}) {
            lay->addWidget(new MyUserIcon(src, {.width = 180, .height = 180, .circle = true, .showDefStyle = true}));
            lay->addWidget(MyUserIcon::snackBarIcon(src));
            lay->addWidget(new MyUserIcon(src, {.width = 120, .height = 120}));
        }
        return row;
    }, QSize(680, 140));

    MyUserIcon withPicture(real, {.width = 100, .height = 100});
    // A local picture is ready when the constructor returns, so there is no wait here, unlike the
    // web addresses in the next test.
    EXPECT_TRUE(withPicture.loaded());
    EXPECT_FALSE(withPicture.showsFallback());
    MyUserIcon empty(MySrcImage_c(), {.width = 100, .height = 100});
    EXPECT_TRUE(empty.showsFallback());
    // The rendered row shows the picture's orange and the default avatar's grey-blue.
    EXPECT_TRUE(KitTest::hasColor(lastRender, QColor(0xE6, 0x7E, 0x22), 40));
}

TEST_F(UserIconViews, AFailedLoadShowsTheDefaultAvatarAtTheRequestedSize)
{
    StubHttpServer http;
    QImage png = iconTestPicture();
    QByteArray bytes;
    QBuffer buf(&bytes);
    // The buffer must be open for writing before save(), which then puts the encoded PNG into
    // bytes.
    buf.open(QIODevice::WriteOnly);
    png.save(&buf, "PNG");
    // Only this path is registered, so the request for /gone.png further down gets no picture.
    http.on(u"/ok.png"_s, StubResponse{200, {{"Content-Type", "image/png"}}, bytes});

    MyUserIcon ok(MySrcImage_c(http.url(u"/ok.png"_s).toString(), MySrcType_e::UrlLink), {.width = 90, .height = 90});
    ASSERT_TRUE(iconWait(ok));
    EXPECT_FALSE(ok.showsFallback());
    // A text without type information is loaded as a web address.
    MyUserIcon untyped(MySrcImage_c::fromString(http.url(u"/ok.png"_s).toString()), {.width = 90, .height = 90});
    ASSERT_TRUE(iconWait(untyped));
    EXPECT_FALSE(untyped.showsFallback());

    MyUserIcon missing(MySrcImage_c(http.url(u"/gone.png"_s).toString(), MySrcType_e::UrlLink), {.width = 90, .height = 70});
    // The wait ends for a failed load as well; the next check is what tells the failure from a
    // success.
    ASSERT_TRUE(iconWait(missing));
    EXPECT_TRUE(missing.showsFallback());
    // The hint is each requested side scaled by r() and rounded. Unequal sides, 90 and 70, would
    // reveal a swap of width and height.
    EXPECT_EQ(missing.sizeHint(), QSize(qRound(r(90)), qRound(r(70))));
    // The file exists but holds plain text, so decoding fails and the fallback is there without a
    // wait.
    MyUserIcon broken(MySrcImage_c(dir.writeFile(u"not-an-image.png"_s, "text"), MySrcType_e::Local), {.width = 90});
    EXPECT_TRUE(broken.showsFallback());
}

TEST_F(UserIconViews, AnimationTagAndSourceTypeRules)
{
    const MySrcImage_c src(u"https://img.example/a.png"_s, MySrcType_e::UrlLink);
    // The tag joins a fixed prefix, the given name and the source's text, so the same place
    // showing another picture gets another tag. Without a name there is no tag at all.
    EXPECT_EQ(MyUserIcon::buildAnimationTag(u"MainUser_icon"_s, src), u"user_icon_MainUser_icon"_s + src.toString());
    EXPECT_EQ(MyUserIcon::buildAnimationTag(std::nullopt, src), std::nullopt);
    EXPECT_EQ(MyUserIcon::autoAnalyse(u"anything"_s), MySrcType_e::UrlLink);
}

TEST_F(UserIconViews, UserIconFollowsTheStoreAndFallsBackAfterSignOut)
{
    std::unique_ptr<UserStore> store(UserStore::buildInstance());
    // The registry gets a raw pointer while the test keeps ownership, so forget() at the end has
    // to run before store is destroyed. UserIcon needs the store registered before it is built.
    MyStore::put(store.get());
    UserDataEntity_c u(12, u"ada"_s);
    u.icon = MySrcImage_c(picture, MySrcType_e::Local);
    store->user.notify(u);
    store->isLogin.notify(true);

    UserIcon main(true);
    ASSERT_TRUE(main.icon());
    EXPECT_FALSE(main.icon()->showsFallback());
    EXPECT_EQ(main.icon()->animationTag(), u"user_icon_MainUser_icon"_s + u.icon.toString());
    // Only the icon built with true carries the MainUser_icon tag; one built with false has none.
    EXPECT_EQ(UserIcon(false).icon()->animationTag(), std::nullopt);
    renderAccount(u"user_icon_signed_in"_s, [] { return new UserIcon(true); });

    // The coroutine runs up to its first suspension within this call. The checks below therefore
    // see the signed-out state on the same UserIcon object before the task is finished.
    auto signingOut = store->signOut_todo(); // takes effect before it first waits
    ASSERT_TRUE(main.icon());
    EXPECT_TRUE(main.icon()->showsFallback());
    renderAccount(u"user_icon_signed_out"_s, [] { return new UserIcon(true); });
    // The task is completed before the store is unregistered and destroyed, since its remaining
    // part may still use the store.
    runTask(std::move(signingOut));
    MyStore::forget<UserStore>();
}

} // namespace
