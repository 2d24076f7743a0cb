// The real program on a user's desktop, with the app-animation plugin installed and a song with a
// side-car lyric playing. In a tall narrow window the now-playing page's cover shows the lyric in
// its one-line form. The user turns "迷你歌词缩放" down on the lyric settings page in a larger
// window (the card shows each new value where it was, the page does not move), opens the
// now-playing page again in the narrow window, and the one-line lyric is drawn smaller.

#include "app_process.h"
#include "installed_plugins.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_hand.h"
#include "user_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class MiniLyricScaleEndToEnd : public UserAppTest
{
protected:
    // The width in pixels of the one-line lyric's light ink on the row band through its centre,
    // once a new line has been current for a while (its entry animation over); 0 when not shown.
    int miniLyricInkWidth(UserHand &hand, const QString &name)
    {
        static const QRegularExpression index(u"^lyric kind=\\d+ lines=\\d+ index=(\\d+)"_s);
        const auto current = [&] { const auto m = index.match(hand.ask(u"lyric"_s, u"lyric "_s)); return m.hasMatch() ? m.captured(1).toInt() : -1; };
        const int was = current();
        QElapsedTimer t;
        t.start();
        while (current() == was && t.elapsed() < 10000)
            QThread::msleep(100);
        QThread::msleep(900);
        const auto at = hand.find(u"迷你歌词第"_s, 5000);
        const QStringList w = hand.ask(u"ui window"_s, u"ui window "_s).split(u' ');
        if (!at || w.size() < 6)
            return 0;
        const QString file = QStringLiteral(SONVIA_BINARY_DIR "/renders/app/") + name + u".png"_s;
        QDir().mkpath(QStringLiteral(SONVIA_BINARY_DIR "/renders/app"));
        if (hand.ask(u"shell grab "_s + file, u"shell gr"_s) != u"shell grabbed "_s + file)
            return 0;
        const QImage img = QImage(file).convertToFormat(QImage::Format_RGB32);
        const QPoint c = *at - QPoint(w[2].toInt(), w[3].toInt());
        int left = img.width();
        int right = -1;
        for (int y = std::max(0, c.y() - 10); y <= std::min(img.height() - 1, c.y() + 10); ++y)
            for (int x = std::max(0, c.x() - 300); x <= std::min(img.width() - 1, c.x() + 300); ++x)
                if (qGray(img.pixel(x, y)) > 150) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right >= left ? right - left + 1 : 0;
    }
};

TEST_F(MiniLyricScaleEndToEnd, ScaleSettingChangesTheOneLineLyricsSize)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString music = dir.path() + u"/music"_s;
    MediaSpec spec;
    spec.fileName = u"mini.mp3"_s;
    spec.seconds = 120;
    const QString audio = makeMedia(music, spec);
    ASSERT_FALSE(audio.isEmpty());
    // A line of the same length every 2 s.
    QFile lrc(music + u"/mini.lrc"_s);
    ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
    QString text;
    for (int i = 1; i < 60; ++i)
        text += u"[%1:%2.00]迷你歌词第%3句\n"_s.arg(i * 2 / 60, 2, 10, QChar(u'0')).arg(i * 2 % 60, 2, 10, QChar(u'0')).arg(i, 2, 10, QChar(u'0'));
    lrc.write(text.toUtf8());
    lrc.close();

    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    appInstallPlugins(home, {{12, u"动画效果"_s}});
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {audio})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(hand.find(u"歌单"_s, 20000)) << hand.texts().toStdString();

    // The one-line lyric under the cover of the now-playing page, opened from the music bar.
    const auto oneLineLyric = [&](const QString &shot) {
        if (!userResizeWindow(hand, QString(), 450, 800) || !userClickRole(hand, u"circleMediaProgress"_s)
            || userRoute(hand, u"/musicWarp"_s) != u"route /musicWarp"_s || !hand.findRole(u"warpMiniLyric"_s, 20000))
            return 0;
        return miniLyricInkWidth(hand, shot);
    };
    const int before = oneLineLyric(u"mini_lyric_scale_before"_s);
    ASSERT_GT(before, 40) << "no one-line lyric to measure: " << hand.texts().toStdString();
    ASSERT_TRUE(hand.key(u"Escape"_s));
    ASSERT_EQ(userRoute(hand, u"/"_s).toStdString(), "route /");

    // The setting, in a window large enough for the settings pages: two steps down.
    ASSERT_TRUE(userResizeWindow(hand, QString(), 960, 540));
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"歌词"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/lyric"_s).toStdString(), "route /setting/lyric");
    ASSERT_TRUE(userReveal(hand, u"迷你歌词缩放"_s)) << hand.texts().toStdString();
    const auto value = userStill(hand, u"70 %"_s);
    ASSERT_TRUE(value) << hand.texts().toStdString();
    // "−" is the leftmost of the card's step buttons, left of the value.
    for (const QString &shown : {u"60 %"_s, u"50 %"_s}) {
        ASSERT_TRUE(hand.clickAt(*value - QPoint(168, 0)));
        const auto stepped = userStill(hand, shown);
        ASSERT_TRUE(stepped) << "the card does not show " << shown.toStdString() << ": " << hand.texts().toStdString();
        EXPECT_LE(std::abs(stepped->y() - value->y()), 4) << "the page moved under the pointer";
    }
    ASSERT_TRUE(userClickRole(hand, u"backArea"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting"_s).toStdString(), "route /setting");
    ASSERT_TRUE(userClickRole(hand, u"backArea"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/"_s).toStdString(), "route /");

    const int after = oneLineLyric(u"mini_lyric_scale_after"_s);
    EXPECT_GT(after, 0) << hand.texts().toStdString();
    EXPECT_LT(after, before * 0.85) << "before " << before << " px, after " << after << " px";
}

} // namespace
