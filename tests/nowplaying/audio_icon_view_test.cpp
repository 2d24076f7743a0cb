// The small cover of the page frames: the audio store's icon cut to a circle or a rounded square,
// the placeholder while there is none, following a new icon, and leaving taps to its frame.

#include "core/i18n/snv_langs.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme_store_base.h"
#include "nowplaying/audio_icon_view.h"
#include "playback/audio_store.h"

#include <QImage>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class AudioIconViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!SnvViewStr_e::locale)
            QCoro::waitFor(SnvViewStr_e::init(QPair<QString, QString>(u"zh"_s, u"CN"_s)));
        MyKit_c::init();
        MyKit_c::resetForTests();
        theme = std::make_unique<MyThemeStoreBase>(true);
        ASSERT_TRUE(MyKit_c::setThemeStore(theme.get()));
        MyScreen_c::setWindowSize({1280, 720});
        audio = std::make_unique<AudioStore>(nullptr);
        MyStore::put(audio.get());
    }
    void TearDown() override
    {
        audio.reset();
        MyKit_c::resetForTests();
        theme.reset();
    }
    QString picture(const QString &name, QColor color)
    {
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(color);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(img.save(path));
        return path;
    }
    // The view alone on a transparent image (no window background behind it).
    static QImage shot(QWidget &w)
    {
        QImage img(w.size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }

    QTemporaryDir dir;
    std::unique_ptr<MyThemeStoreBase> theme;
    std::unique_ptr<AudioStore> audio;
};

TEST_F(AudioIconViewTest, ShowsTheIconCutToItsShapeAndFollowsANewOne)
{
    const QString red = picture(u"red.png"_s, Qt::red);
    const QString blue = picture(u"blue.png"_s, Qt::blue);
    audio->setIconSrc(MySrcImage_c(red, MySrcType_e::Local));

    AudioIconView round(160, 80);
    AudioIconView square(160, 20);
    EXPECT_TRUE(round.round());
    EXPECT_FALSE(square.round());
    EXPECT_TRUE(round.testAttribute(Qt::WA_TransparentForMouseEvents)); // the frame opens the screen
    EXPECT_EQ(round.shownPath(), red);

    const QImage r = shot(round);
    const QImage s = shot(square);
    ASSERT_FALSE(r.isNull());
    const QPoint centre(r.width() / 2, r.height() / 2);
    const QPoint nearCorner(r.width() / 10, r.height() / 10);
    EXPECT_EQ(QColor(r.pixel(centre)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(r.pixel(nearCorner)), 0); // outside the circle
    EXPECT_EQ(QColor(s.pixel(nearCorner)), QColor(Qt::red)); // inside the rounded square
    EXPECT_EQ(qAlpha(s.pixel(0, 0)), 0); // the rounded corner

    audio->setIconSrc(MySrcImage_c(blue, MySrcType_e::Local));
    EXPECT_EQ(round.shownPath(), blue);
    EXPECT_EQ(QColor(shot(round).pixel(centre)), QColor(Qt::blue));
}

TEST_F(AudioIconViewTest, WithoutAReadableIconItShowsThePlaceholder)
{
    const std::pair<QString, std::optional<MySrcImage_c>> cases[] = {
        {u"no icon"_s, std::nullopt},
        {u"missing file"_s, MySrcImage_c(dir.filePath(u"gone.png"_s), MySrcType_e::Local)},
        {u"not a picture"_s, MySrcImage_c(dir.path(), MySrcType_e::Local)},
    };
    for (const auto &[what, src] : cases) {
        SCOPED_TRACE(what.toStdString());
        audio->setIconSrc(src);
        AudioIconView v(160, 30);
        EXPECT_EQ(v.shownPath(), QString());
        const QImage img = shot(v);
        // The placeholder fills the box: the centre is drawn, not left empty.
        EXPECT_GT(qAlpha(img.pixel(img.width() / 2, img.height() / 2)), 0);
    }
}

} // namespace
