// The real program's now-playing more page as the user sees it on screen: while a mask is drawn
// over the background (the still gradient) its blocks and buttons are filled with the theme's mask
// fill and their texts drawn in its foreground; with the plain background they take the kit's own
// block and text colours. Read from the display's pixels at the block's place.

#include "screen_colours.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/snv_database.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>

#include <qcoro/qcorotask.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using NowplayingBlockColoursEndToEnd = UserAppTest;

// A home past its first run with the rows the user set up before: the theme (1 light, 2 night)
// and the now-playing background (1 plain, 2 still gradient).
void putRows(const QString &home, const QList<std::pair<qint64, QString>> &rows)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    auto put = [](QList<std::pair<qint64, QString>> rows) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(std::nullopt, 1200000));
        for (const auto &[key, value] : rows)
            co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(rows));
    SnvDataBase::closeForTests();
}

// "ui rect x y w h" of a widget's object name.
std::optional<QRect> rectOf(UserHand &hand, const QString &name)
{
    const QString line = hand.ask(u"ui rect "_s + name, u"ui "_s);
    const QStringList f = line.split(u' ');
    if (f.size() != 6 || f[1] != u"rect"_s)
        return std::nullopt;
    return QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
}

QString hex(QColor c) { return c.name(QColor::HexRgb); }

// `fill` laid over `under`.
QColor over(QColor fill, QColor under)
{
    const double a = fill.alphaF();
    return QColor(int(std::lround(fill.red() * a + under.red() * (1 - a))), int(std::lround(fill.green() * a + under.green() * (1 - a))),
                  int(std::lround(fill.blue() * a + under.blue() * (1 - a))));
}

// The pixel of `img` farthest from `background` (the core of a drawn text).
QColor inkOf(const QImage &img, QColor background)
{
    QColor best = background;
    int bestGap = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const int gap = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                            std::abs(c.blue() - background.blue());
            if (gap > bestGap) {
                bestGap = gap;
                best = c;
            }
        }
    return best;
}

struct BlockCase
{
    const char *name;
    QString theme;      // row 1210000
    QString background; // row 12000031
    bool masked;
    QColor fill;        // the block's fill (translucent under a mask)
    QColor text;        // the texts in the block
};

TEST_F(NowplayingBlockColoursEndToEnd, TheMorePagesBlocksAndButtonsTakeTheMaskFillOnlyUnderAMask)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QList<BlockCase> cases{
        {"light, gradient", u"1"_s, u"2"_s, true, QColor(0xB4, 0xB4, 0xB4, 38), QColor(0x32, 0x32, 0x32)},
        {"night, gradient", u"2"_s, u"2"_s, true, QColor(0x5A, 0x5F, 0x64, 38), QColor(0xFF, 0xFF, 0xFF)},
        {"light, plain", u"1"_s, u"1"_s, false, QColor(0xFF, 0xFF, 0xFF), QColor(0x3C, 0x3C, 0x3C)},
        {"night, plain", u"2"_s, u"1"_s, false, QColor(0x2A, 0x31, 0x38), QColor(0xDD, 0xE8, 0xFC)},
    };
    MediaSpec spec;
    spec.fileName = u"blocks.mp3"_s;
    spec.seconds = 60;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(c.name);
        putRows(dir.path() + u"/home"_s, {{1210000, c.theme}, {12000031, c.background}});
        ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
        ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
        ASSERT_TRUE(userClick(hand, u"更多"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userStill(hand, u"moreVolumeBlock"_s, true)) << hand.texts().toStdString();
        const auto block = rectOf(hand, u"moreVolumeBlock"_s);
        const auto label = rectOf(hand, u"moreVolumeLabel"_s);
        ASSERT_TRUE(block && label);

        // Just inside the block's left edge and just outside it, half-way down.
        const int y = block->center().y();
        const QImage edge = hand.look(QRect(block->left() - 6, y, 12, 1));
        ASSERT_FALSE(edge.isNull());
        const QColor outside = edge.pixelColor(0, 0);
        const QColor inside = edge.pixelColor(10, 0);
        const QColor want = c.masked ? over(c.fill, outside) : c.fill;
        EXPECT_LE(channelGap(inside, want), 3) << "fill " << hex(inside).toStdString() << " want " << hex(want).toStdString()
                                               << " over " << hex(outside).toStdString();

        // The volume figure in the block, in the block's text colour.
        const QImage figure = hand.look(*label);
        ASSERT_FALSE(figure.isNull());
        const QColor ink = inkOf(figure, inside);
        EXPECT_LE(channelGap(ink, c.text), 4) << "text " << hex(ink).toStdString() << " want " << hex(c.text).toStdString();

        // Under the mask the page's buttons are blocks too: the same fill, no kit shadow.
        if (c.masked) {
            const auto button = hand.find(u"速度 1.00"_s);
            ASSERT_TRUE(button);
            const QImage row = hand.look(QRect(button->x() - 160, button->y(), 160, 1));
            ASSERT_FALSE(row.isNull());
            // The button's edge: its one-pixel border, the line that stands out from both sides.
            int edgeAt = 5;
            int sharpest = -1;
            for (int i = 5; i < row.width() - 50; ++i) {
                const int sharp = channelGap(row.pixelColor(i, 0), row.pixelColor(i - 1, 0)) +
                                  channelGap(row.pixelColor(i, 0), row.pixelColor(i + 1, 0));
                if (sharp > sharpest) {
                    sharpest = sharp;
                    edgeAt = i;
                }
            }
            const QColor beside = row.pixelColor(edgeAt - 4, 0);
            const QColor inButton = row.pixelColor(edgeAt + 5, 0);
            const QColor wantButton = over(c.fill, beside);
            EXPECT_LE(channelGap(inButton, wantButton), 4) << "button " << hex(inButton).toStdString() << " want "
                                                           << hex(wantButton).toStdString() << " beside " << hex(beside).toStdString();
        }
        appQuit(app);
    }
}

} // namespace
