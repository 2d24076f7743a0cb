// The real program's local library right after a first scan: each visible song shows its own
// embedded cover once the background cover pass has written it, also the rows drawn before
// their cover was there, without a scroll.

#include "app_process.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "support/render_file.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QImage>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using LibraryCoversEndToEnd = UserAppTest;

constexpr int kSongs = 10;

QString coverTitle(int i) { return u"Cover%1"_s.arg(i, 2, 10, QChar(u'0')); }

// Each song's own colour, far from the others' and from the grey placeholder.
QColor coverColour(int i) { return QColor::fromHsv(i * 360 / kSongs, 255, 230); }

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

// Whether the window shows song `i`'s colour close to its title (above it in a tile, or to its
// left in a row).
bool showsItsCover(const QImage &window, QPoint origin, QPoint title, int i)
{
    const QPoint at = title - origin;
    const QColor want = coverColour(i);
    for (int y = std::max(0, at.y() - 260); y < std::min(window.height(), at.y() + 40); y += 3)
        for (int x = std::max(0, at.x() - 260); x < std::min(window.width(), at.x() + 260); x += 3)
            if (near(QColor(window.pixel(x, y)), want))
                return true;
    return false;
}

TEST_F(LibraryCoversEndToEnd, EveryVisibleSongShowsItsCoverAfterTheFirstScanWithoutAScroll)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString home = dir.path() + u"/home"_s;
    const QString music = dir.path() + u"/music"_s;
    for (int i = 0; i < kSongs; ++i) {
        QImage cover(300, 300, QImage::Format_RGB32);
        cover.fill(coverColour(i));
        const QString picture = dir.filePath(u"cover%1.png"_s.arg(i));
        ASSERT_TRUE(cover.save(picture));
        MediaSpec spec = scannableSong(u"cover%1.mp3"_s.arg(i), {{u"title"_s, coverTitle(i)}, {u"artist"_s, u"Painter"_s}});
        spec.coverImage = picture;
        ASSERT_FALSE(makeMedia(music, spec).isEmpty());
    }
    appFirstRunDone(home);
    // The light theme (1210000 = 1): pictures are not dimmed.
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    SnvDataBase::setSingleSync(SnvSingleValue(u"1"_s), 1210000);
    SnvDataBase::closeForTests();
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userStill(hand, u"主页"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"主页"_s, 1920, 1080));
    ASSERT_TRUE(userScanLibrary(hand, music, coverTitle(0))) << hand.texts().toStdString();

    // The pass writes the covers one by one; the rows shown stay where they are.
    QElapsedTimer t;
    t.start();
    QStringList missing;
    do {
        QThread::msleep(500);
        missing.clear();
        const QRect window = userWindowRect(hand);
        const QImage shot = hand.look(window).convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < kSongs; ++i)
            if (const auto title = hand.find(coverTitle(i), 300); title && !showsItsCover(shot, window.topLeft(), *title, i))
                missing << coverTitle(i);
    } while (!missing.isEmpty() && t.elapsed() < 40000);
    EXPECT_TRUE(missing.isEmpty()) << "placeholders: " << missing.join(u", "_s).toStdString();
    sonvia::test::saveRender(hand.look(userWindowRect(hand)),
                             QStringLiteral(SONVIA_BINARY_DIR "/renders/app/library_covers_after_scan.png"));
}

} // namespace
