// The LAN share sheet of the real program, opened from a folder's row menu, in both themes at the
// default, a large and the smallest window: its rounded corners show the dimmed page behind
// the card, not a square of the device list at its side, and the empty device list shows the
// card's own colour.

#include "user_app_test.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/media_files.h"
#include "support/render_file.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// First run done, the server stub, the LAN share plugin installed and, when `light`, the light
// theme fixed (the night theme is the program's default).
void shareCornersPrepare(const QString &home, const QString &prefix, bool light)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                             {u"host"_s, u"127.0.0.1"_s}};
    QList<std::pair<qint64, QString>> rows{{1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))}};
    if (light)
        rows.append({1210000, u"1"_s});
    JsonNode_c plugin = JsonNode_c::object();
    plugin.insert(u"tag"_s, 11);
    plugin.insert(u"name"_s, u"共享与控制"_s);
    plugin.insert(u"version"_s, 10000);
    plugin.insert(u"isInstalled"_s, true);
    QCoro::waitFor([](QList<std::pair<qint64, QString>> rows, JsonNode_c plugin) -> QCoro::Task<> {
        for (const auto &[key, value] : rows)
            co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
        auto set = SnvDataBase::plugins->set(PluginEntityDB::fromCreate(plugin, 11));
        co_await std::move(set);
    }(rows, plugin));
    SnvDataBase::closeForTests();
}

std::optional<QRect> shareRectOf(UserHand &hand, const QString &role)
{
    const QStringList w = hand.ask(u"ui rect "_s + role, u"ui "_s).split(u' ');
    if (w.size() < 6 || w[1] != u"rect"_s)
        return std::nullopt;
    return QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt());
}

// The widget's place once two looks a quarter second apart agree (the sheet has slid in).
std::optional<QRect> shareRestingRect(UserHand &hand, const QString &role)
{
    std::optional<QRect> r;
    for (int i = 0; i < 40; ++i) {
        const auto now = shareRectOf(hand, role);
        if (now && r && *now == *r)
            return r;
        r = now;
        QThread::msleep(250);
    }
    return std::nullopt;
}

int shareStep(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QString shareColour(QRgb c) { return u"#"_s + QString::number(c & 0xFFFFFF, 16).rightJustified(6, u'0'); }

std::optional<QRect> shareWindow(UserHand &hand)
{
    const QStringList g = hand.ask(u"ui window"_s, u"ui window"_s).split(u' ');
    if (g.size() < 6)
        return std::nullopt;
    return QRect(g[2].toInt(), g[3].toInt(), g[4].toInt(), g[5].toInt());
}

// The sheet opened from the folder's row menu; the window as it looked just before (the page
// the sheet dims), or a null image when the sheet did not open.
QImage shareOpenFromFolderRow(UserHand &hand, const QRect &win)
{
    if (!userClick(hand, u"目录"_s))
        return {};
    const auto folder = userStill(hand, u"SharedMusic"_s);
    if (!folder)
        return {};
    // The page at rest: the scan's note on reading covers ("后台读取歌曲封面…") gone, two looks alike.
    for (int i = 0; i < 60 && hand.texts().contains(u"后台读取歌曲封面"_s); ++i)
        QThread::msleep(500);
    QImage page = hand.look(win).convertToFormat(QImage::Format_RGB32);
    for (int i = 0; i < 20; ++i) {
        QThread::msleep(300);
        const QImage again = hand.look(win).convertToFormat(QImage::Format_RGB32);
        if (again == page)
            break;
        page = again;
    }
    // The row menu scrolls in a low window.
    if (!hand.clickAt(*folder, 3) || !userReveal(hand, u"分享到其他设备"_s) || !userClick(hand, u"分享到其他设备"_s)
        || !hand.find(u"共享播放『2首』"_s))
        return {};
    return page;
}

// The dimming over the page, per channel (shown = k * page + m), fitted over the pixels outside
// the card.
struct ShareDim
{
    double k[3] = {1, 1, 1};
    double m[3] = {0, 0, 0};
    QRgb over(QRgb page) const
    {
        const int c[3] = {qRed(page), qGreen(page), qBlue(page)};
        int o[3];
        for (int i = 0; i < 3; ++i)
            o[i] = std::clamp(int(std::lround(k[i] * c[i] + m[i])), 0, 255);
        return qRgb(o[0], o[1], o[2]);
    }
};

ShareDim shareFitDim(const QImage &page, const QImage &shown, const QRect &card)
{
    ShareDim d;
    const QRect keepOut = card.adjusted(-4, -4, 4, 4);
    for (int ch = 0; ch < 3; ++ch) {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (int y = 0; y < page.height(); y += 2)
            for (int x = 0; x < page.width(); x += 2) {
                if (keepOut.contains(x, y))
                    continue;
                const QRgb a = page.pixel(x, y), b = shown.pixel(x, y);
                const double px = ch == 0 ? qRed(a) : ch == 1 ? qGreen(a) : qBlue(a);
                const double py = ch == 0 ? qRed(b) : ch == 1 ? qGreen(b) : qBlue(b);
                n += 1, sx += px, sy += py, sxx += px * px, sxy += px * py;
            }
        const double var = n * sxx - sx * sx;
        if (n > 0 && var > 0) {
            d.k[ch] = (n * sxy - sx * sy) / var;
            d.m[ch] = (sy - d.k[ch] * sx) / n;
        } else if (n > 0) {
            d.k[ch] = 0;
            d.m[ch] = sy / n;
        }
    }
    return d;
}

// Every corner of the card that does not lie on the window's edge shows the page behind it,
// dimmed as beside the card, in the shape its top-left corner has; the empty device list shows the card's colour of its title band.
void expectShareSheetLooks(UserHand &hand, const QString &where, const QRect &win, const QImage &page)
{
    const std::string at = where.toStdString();
    const auto card = shareRestingRect(hand, u"sheetCard"_s);
    ASSERT_TRUE(card) << at << ": " << hand.texts().toStdString();
    const QImage img = hand.look(win).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(img.isNull()) << at;
    ASSERT_EQ(img.size(), page.size()) << at;
    const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app"_s;
    QDir().mkpath(dir);
    sonvia::test::saveRender(img, dir + u"/lan_share_sheet_"_s + QString(where).replace(u' ', u'_') + u".png"_s);
    const QRect c = card->translated(-win.topLeft());
    const ShareDim dim = shareFitDim(page, img, c);

    struct Corner
    {
        const char *name;
        QPoint corner;  // the card's corner pixel
        QPoint inward;  // the diagonal step into the card
    };
    const Corner corners[] = {{"top-left", c.topLeft(), {1, 1}},
                              {"top-right", c.topRight(), {-1, 1}},
                              {"bottom-left", c.bottomLeft(), {1, -1}},
                              {"bottom-right", c.bottomRight(), {-1, -1}}};
    const QRect shown(QPoint(0, 0), img.size());
    auto showsPage = [&](QPoint at) { return shareStep(img.pixel(at), dim.over(page.pixel(at))) <= 8; };
    // The top-left corner shows the page where it is round: only the card's see-through title band
    // lies over it. Its shape, row by row from the corner, is each other corner's (the same radius).
    QList<int> runs;
    for (int dy = 0; dy < c.height() / 4; ++dy) {
        int run = 0;
        while (run < c.width() / 4 && showsPage(c.topLeft() + QPoint(run, dy)))
            ++run;
        if (run == 0)
            break;
        runs << run;
    }
    ASSERT_GE(runs.size(), 2) << at << ": the top-left corner is not round";
    int checked = 0;
    for (const Corner &k : corners) {
        if (!shown.contains(k.corner - 2 * k.inward))
            continue;  // on the window's edge: the sheet is flush with it there
        ++checked;
        int wrong = 0;
        QPoint first;
        for (int dy = 0; dy < runs.size(); ++dy)
            for (int dx = 0; dx < runs[dy] - 1; ++dx) {  // the run's last pixel may be the rim's
                const QPoint in = k.corner + QPoint(dx * k.inward.x(), dy * k.inward.y());
                if (!showsPage(in) && wrong++ == 0)
                    first = in;
            }
        // A rim pixel or two lies a little differently in each corner (the card's sub-pixel place).
        EXPECT_LE(wrong, 2) << at << ": the " << k.name << " corner shows " << shareColour(img.pixel(first)).toStdString() << " at "
                            << first.x() << ',' << first.y() << " where the dimmed page is "
                            << shareColour(dim.over(page.pixel(first))).toStdString() << " (" << wrong << " such pixels)";
    }
    EXPECT_GE(checked, 2) << at << ": card " << c.x() << ',' << c.y() << ' ' << c.width() << 'x' << c.height();

    const QRgb cardColour = img.pixel(c.left() + c.width() / 4, c.top() + 4);
    const QRgb listColour = img.pixel(c.left() + 3 * c.width() / 4, c.bottom() - c.height() / 8);
    EXPECT_LE(shareStep(cardColour, listColour), 1) << at << ": the empty list shows " << shareColour(listColour).toStdString()
                                                    << " on the card's " << shareColour(cardColour).toStdString();
}

class LanShareSheetCornersEndToEnd : public UserAppTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LanShareSheetCornersEndToEnd, CornersShowThePageAndTheListTheCardsColour)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const bool light = GetParam();
    const QString music = dir.path() + u"/SharedMusic"_s;
    for (int i = 1; i <= 2; ++i)
        ASSERT_FALSE(
            makeMedia(music, scannableSong(u"corner%1.mp3"_s.arg(i), {{u"title"_s, u"CornerSong%1"_s.arg(i)}}, 300 + 100 * i))
                .isEmpty());
    MakerServerStub maker;
    shareCornersPrepare(dir.path() + u"/home"_s, maker.prefix(), light);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"CornerSong1"_s)) << hand.texts().toStdString();

    const QString theme = light ? u"light"_s : u"night"_s;
    for (const QSize size : {QSize(960, 540), QSize(1400, 800), QSize(400, 400)}) {
        const QString where = u"%1 %2x%3"_s.arg(theme).arg(size.width()).arg(size.height());
        ASSERT_TRUE(userResizeWindow(hand, QString(), size.width(), size.height())) << where.toStdString();
        const auto win = shareWindow(hand);
        ASSERT_TRUE(win) << where.toStdString();
        const QImage page = shareOpenFromFolderRow(hand, *win);
        ASSERT_FALSE(page.isNull()) << where.toStdString() << ": " << hand.texts().toStdString();
        expectShareSheetLooks(hand, where, *win, page);
        ASSERT_TRUE(hand.key(u"Escape"_s));
        ASSERT_TRUE(hand.gone(u"共享播放『2首』"_s)) << where.toStdString() << ": " << hand.texts().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, LanShareSheetCornersEndToEnd, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "Light" : "Night"; });

} // namespace
