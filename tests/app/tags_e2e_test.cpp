// The real program on a display of its own: songs opened from the command line show the text of
// their tags, GBK tags of an mp3 and the stream tags of Ogg Vorbis and Opus files included.

#include "app_process.h"
#include "user_hand.h"
#include "support/media_files.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QStringEncoder>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// An mp3 whose ID3v2.3 frames (marked Latin-1) hold GBK bytes, as Chinese taggers write them:
// ffmpeg writes ASCII placeholders of the same length, whose bytes are then replaced.
QString tagsE2eGbkMp3(const QString &folder, const QString &name, const QMap<QString, QString> &tags)
{
    QMap<QString, QString> placeholders;
    QList<QPair<QByteArray, QByteArray>> swaps;
    char fill = 'X';
    for (auto it = tags.cbegin(); it != tags.cend(); ++it, ++fill) {
        const QByteArray gbk = QStringEncoder("GBK").encode(it.value());
        placeholders.insert(it.key(), QString(gbk.size(), QChar::fromLatin1(fill)));
        swaps.append({QByteArray(gbk.size(), fill), gbk});
    }
    MediaSpec spec;
    spec.fileName = u"src_"_s + name;
    spec.seconds = 20;
    spec.tags = placeholders;
    spec.extraArgs = {u"-id3v2_version"_s, u"3"_s};
    QFile src(makeMedia(folder, spec));
    if (!src.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = src.readAll();
    for (const auto &[from, to] : swaps)
        bytes.replace(from, to);
    QFile out(folder + u'/' + name);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return out.fileName();
}

QString tagsE2eMedia(const QString &folder, const QString &name, const QMap<QString, QString> &tags)
{
    MediaSpec spec;
    spec.fileName = name;
    spec.seconds = 20;
    spec.tags = tags;
    return makeMedia(folder, spec);
}

// Clicks `text` once it stays in one place (menus and sheets slide in).
bool tagsE2eClickSettled(UserHand &hand, const QString &text, int button = 1)
{
    std::optional<QPoint> last;
    for (int i = 0; i < 50; ++i) {
        const auto at = hand.find(text);
        if (!at)
            return false;
        if (last && *last == *at)
            return hand.clickAt(*at, button);
        last = at;
        QThread::msleep(100);
    }
    return false;
}

} // namespace

// Songs given on the command line: the playing one takes the title and artist of its GBK tags;
// each song's details show its title, artist and album; reading the source file's information
// names the other songs after their tags, and the footer shows them for a played song.
TEST(TagsEndToEnd, CommandLineSongsShowTheTextOfTheirTags)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    TempDataDir dir;
    appFirstRunDone(dir.path() + u"/home"_s);
    const QString music = dir.path() + u"/music"_s;
    const QString mp3 = tagsE2eGbkMp3(music, u"gbk_song.mp3"_s,
                                      {{u"title"_s, u"你好世界"_s}, {u"artist"_s, u"周杰伦"_s}, {u"album"_s, u"王菲"_s}});
    const QString ogg = tagsE2eMedia(music, u"vorbis_song.ogg"_s,
                                     {{u"title"_s, u"Delta Vorbis"_s}, {u"artist"_s, u"Ann Vorbis"_s}, {u"album"_s, u"Alb Vorbis"_s}});
    const QString opus = tagsE2eMedia(music, u"opus_song.opus"_s,
                                      {{u"title"_s, u"Echo Opus"_s}, {u"artist"_s, u"Bob Opus"_s}, {u"album"_s, u"Alb Opus"_s}});
    ASSERT_FALSE(mp3.isEmpty());
    ASSERT_FALSE(ogg.isEmpty());
    ASSERT_FALSE(opus.isEmpty());

    UserDisplay display;
    ASSERT_TRUE(display.start());
    QProcess app;
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {mp3, ogg, opus})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // The footer: the playing file takes the title and the artist of its tags.
    EXPECT_TRUE(hand.find(u"你好世界 - 周杰伦"_s, 30000)) << hand.texts().toStdString();

    // The now-playing screen's queue.
    ASSERT_TRUE(hand.clickRole(u"MyIndexMediaIcon"_s));
    ASSERT_TRUE(tagsE2eClickSettled(hand, u"歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"opus_song"_s)) << hand.texts().toStdString();
    // A song that has played is named after its title tag, the others after their files.
    auto cardOf = [&hand](const QString &file, const QString &title) { return hand.shows(file) ? file : title; };

    // Each song's details.
    const struct
    {
        QString card, title, artist, album;
    } songs[] = {
        {u"gbk_song"_s, u"你好世界"_s, u"周杰伦"_s, u"王菲"_s},
        {u"vorbis_song"_s, u"Delta Vorbis"_s, u"Ann Vorbis"_s, u"Alb Vorbis"_s},
        {u"opus_song"_s, u"Echo Opus"_s, u"Bob Opus"_s, u"Alb Opus"_s},
    };
    for (const auto &song : songs) {
        SCOPED_TRACE(song.card.toStdString());
        ASSERT_TRUE(tagsE2eClickSettled(hand, cardOf(song.card, song.title), 3)) << hand.texts().toStdString();
        ASSERT_TRUE(tagsE2eClickSettled(hand, u"详情"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.find(u"标题"_s)) << hand.texts().toStdString();
        for (const QString &text : {song.title, song.artist, song.album})
            EXPECT_TRUE(hand.find(text)) << text.toStdString() << "\n" << hand.texts().toStdString();
        ASSERT_TRUE(hand.key(u"Escape"_s));
        ASSERT_TRUE(hand.gone(u"标题"_s)) << hand.texts().toStdString();
    }

    // Reading the source files' information names the songs after their tags; a tap plays one,
    // and back on the main page the footer shows its title and artist.
    for (const auto &song : {songs[0], songs[1]}) {
        SCOPED_TRACE(song.card.toStdString());
        if (cardOf(song.card, song.title) == song.title)
            continue;
        ASSERT_TRUE(tagsE2eClickSettled(hand, song.card, 3)) << hand.texts().toStdString();
        ASSERT_TRUE(tagsE2eClickSettled(hand, u"同步源歌曲信息"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(tagsE2eClickSettled(hand, u"读取源文件"_s)) << hand.texts().toStdString();
        EXPECT_TRUE(hand.find(song.title, 20000)) << hand.texts().toStdString();
        EXPECT_TRUE(hand.gone(song.card)) << hand.texts().toStdString();
    }
    const struct
    {
        QString title, file, footer;
    } played[] = {
        {u"Delta Vorbis"_s, u"/vorbis_song.ogg"_s, u"Delta Vorbis - Ann Vorbis"_s},
        {u"你好世界"_s, u"/gbk_song.mp3"_s, u"你好世界 - 周杰伦"_s},
    };
    for (const auto &song : played) {
        SCOPED_TRACE(song.file.toStdString());
        if (!hand.shows(song.title)) {
            ASSERT_TRUE(hand.clickRole(u"MyIndexMediaIcon"_s));
            ASSERT_TRUE(hand.find(song.title)) << hand.texts().toStdString();
        }
        ASSERT_TRUE(tagsE2eClickSettled(hand, song.title)) << hand.texts().toStdString();
        QString player;
        for (int i = 0; i < 40 && !player.endsWith(song.file); ++i) {
            player = hand.ask(u"player"_s, u"player "_s);
            if (!player.endsWith(song.file))
                QThread::msleep(250);
        }
        EXPECT_TRUE(player.endsWith(song.file)) << player.toStdString();
        ASSERT_TRUE(hand.key(u"Escape"_s));
        EXPECT_TRUE(hand.find(song.footer)) << hand.texts().toStdString();
    }
    appQuit(app);
}
