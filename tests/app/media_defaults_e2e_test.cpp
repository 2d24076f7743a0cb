// The real program in a private home: the first start offers it for media files and handles its
// own link scheme, but takes no desktop defaults; the UI settings switch makes it the default for
// audio and video only, and turning it off again gives the defaults back.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

QString mediaDefaultsE2eRead(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Waits until the file holds (or, with `present` false, no longer holds) `needle`.
bool mediaDefaultsE2eWait(const QString &path, const QString &needle, bool present, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (mediaDefaultsE2eRead(path).contains(needle) == present)
            return true;
        QThread::msleep(200);
    }
    return false;
}

class MediaDefaultsEndToEnd : public UserAppTest
{
};

TEST_F(MediaDefaultsEndToEnd, FirstStartTakesNoDefaultsAndTheSwitchTakesOnlyMedia)
{
    const QString home = dir.path() + u"/home"_s;
    const QString entry = home + u"/.local/share/applications/sonvia.desktop"_s;
    const QString list = home + u"/.config/mimeapps.list"_s;
    appFirstRunDone(home);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);

    ASSERT_TRUE(mediaDefaultsE2eWait(list, u"x-scheme-handler/sonvia=sonvia.desktop"_s, true)) << mediaDefaultsE2eRead(list).toStdString();
    const QString desktop = mediaDefaultsE2eRead(entry);
    EXPECT_TRUE(desktop.contains(u"audio/mpeg;"_s)) << desktop.toStdString();
    EXPECT_FALSE(desktop.contains(u"text/"_s)) << desktop.toStdString();
    const QString first = mediaDefaultsE2eRead(list);
    EXPECT_FALSE(first.contains(u"audio/"_s)) << first.toStdString();
    EXPECT_FALSE(first.contains(u"video/"_s)) << first.toStdString();
    EXPECT_FALSE(first.contains(u"text/x-patch"_s)) << first.toStdString();

    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"界面"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"设为默认播放器"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"设为默认播放器"_s));
    ASSERT_TRUE(mediaDefaultsE2eWait(list, u"audio/mpeg=sonvia.desktop;"_s, true)) << mediaDefaultsE2eRead(list).toStdString();
    const QString on = mediaDefaultsE2eRead(list);
    EXPECT_TRUE(on.contains(u"video/mp4=sonvia.desktop;"_s)) << on.toStdString();
    EXPECT_FALSE(on.contains(u"text/"_s)) << on.toStdString();
    EXPECT_FALSE(on.contains(u"application/"_s)) << on.toStdString();

    ASSERT_TRUE(userClick(hand, u"设为默认播放器"_s));
    ASSERT_TRUE(mediaDefaultsE2eWait(list, u"audio/"_s, false)) << mediaDefaultsE2eRead(list).toStdString();
    EXPECT_TRUE(mediaDefaultsE2eRead(list).contains(u"x-scheme-handler/sonvia=sonvia.desktop"_s));
}

} // namespace
