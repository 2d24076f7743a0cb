/*
 * Drives LyricStore directly, without widgets: how it detects a translation, limits and saves its
 * settings, keeps the shown lyric and its binding in step, names saved files and numbers the
 * overlay's lines. Within a test the order of the calls counts, because each one starts from the
 * state the last one left. Database rows are read only after db->settle(), since a setter does not
 * wait for its write.
 */
#include "lyricstore_fixture.h"

#include "lyrics/lrc_codec.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

LyricSrcEntity_c storeLyric(std::initializer_list<double> times)
{
    LyricSrcEntity_c l;
    int i = 0;
    for (double t : times)
        l.lrc.append(LyricSrcItemEntity_c(u"line %1"_s.arg(i++), t));
    return l;
}

} // namespace

TEST_F(LyricStoreTest, TranslationTestSamplesTheMiddleOfLongLyrics)
{
    // Two neighbouring lines at the same time mean a line and its translation. A line at -1 counts
    // too, while a single line has no partner.
    EXPECT_TRUE(LyricStore::flushSlyricHasTranslate(storeLyric({1, 2, 2, 3})));
    EXPECT_FALSE(LyricStore::flushSlyricHasTranslate(storeLyric({1, 2, 3})));
    EXPECT_TRUE(LyricStore::flushSlyricHasTranslate(storeLyric({1, -1})));
    EXPECT_FALSE(LyricStore::flushSlyricHasTranslate(storeLyric({1})));
    LyricSrcEntity_c thirty;
    for (int i = 0; i < 30; ++i)
        thirty.lrc.append(LyricSrcItemEntity_c(u"x"_s, i == 3 ? 2.0 : double(i)));
    EXPECT_FALSE(LyricStore::flushSlyricHasTranslate(thirty)); // lines 2 and 3 equal, only 15..24 sampled
    thirty.lrc[20].time = thirty.lrc[19].time;
    EXPECT_TRUE(LyricStore::flushSlyricHasTranslate(thirty));
}

TEST_F(LyricStoreTest, SettingsClampAndRemoveTheirRowAtTheDefault)
{
    store->setOffSetTime(900);
    // Values beyond the range end at its edge, 900 at 700 and -900 at -700, and the row holds the
    // limited value as the text of a double.
    EXPECT_EQ(store->offSetTime, 700);
    db->settle();
    EXPECT_EQ(row(1110004), u"700.0"_s);
    store->setOffSetTime(-900);
    EXPECT_EQ(store->offSetTime, -700);
    store->setOffSetTime(0);
    db->settle();
    // Back at the default the row is deleted, not written as 0.
    EXPECT_FALSE(row(1110004));
    store->setOffSetTime(std::nullopt);
    EXPECT_EQ(store->offSetTime, 0);
    // An empty value means false here. As this is not the default, it is stored as a row.
    store->setEnableAutoGetLyric(std::nullopt);
    EXPECT_FALSE(store->enableAutoGetLyric);
    db->settle();
    EXPECT_EQ(row(1110010), u"false"_s);
    store->setLyricToNotifyType(LyricToNotifyType_e::Artist);
    db->settle();
    EXPECT_EQ(row(1110012), u"3"_s);
    // Read back at start-up.
    auto next = std::make_unique<LyricStore>();
    // A second store on the same database, so the values can only come from the rows written
    // above.
    runTask(next->initDo());
    EXPECT_FALSE(next->enableAutoGetLyric);
    EXPECT_EQ(next->lyricToNotifyType, LyricToNotifyType_e::Artist);
}

TEST_F(LyricStoreTest, SetSlyricWithANonNumberKeepsTheBindingAndClears)
{
    const MySrc_c b = binding(u"abc"_s, MySrcType_e::MyId);
    // "abc" is no server id, so the load fails. The binding and the type stay all the same, and
    // only the lyric and the line index are emptied.
    EXPECT_FALSE(runTask(store->setSlyric(b, LyricSourceType_e::MyId)));
    EXPECT_EQ(store->slyricSrc.value(), b);
    EXPECT_FALSE(store->slyric.value());
    EXPECT_EQ(store->slyricType, LyricSourceType_e::MyId);
    EXPECT_EQ(store->slrcIndex, -1);
    // The overlay was told there is no lyric.
    ASSERT_FALSE(sentOf(BarrageCmd_c::LyricSrc).isEmpty());
    EXPECT_TRUE(sentOf(BarrageCmd_c::LyricSrc).last().content.value(u"lyricSrc"_s).isNull());
}

TEST_F(LyricStoreTest, SetBySrcBindsByTypeAndType400KeepsTheBinding)
{
    store->setSlyric_bySrc(storeLyric({1, 2, 3}), 12, LyricSourceType_e::MyId);
    ASSERT_TRUE(store->slyricSrc.value());
    EXPECT_EQ(store->slyricSrc.value()->src, u"12"_s);
    EXPECT_EQ(store->slyricSrc.value()->type(), MySrcType_e::MyId);
    EXPECT_EQ(store->slyric.value()->lrcid, 12);
    store->setSlyric_bySrc(storeLyric({1, 2}), std::nullopt, LyricSourceType_e::Inner, std::nullopt, std::nullopt, 400);
    // Type 400 came without an id and left the binding of the lyric before it in place. After
    // clearSlyric() there is none to keep, and the same call ends without one.
    EXPECT_EQ(store->slyricSrc.value()->src, u"12"_s);
    store->clearSlyric();
    EXPECT_FALSE(store->slyricSrc.value());
    store->setSlyric_bySrc(storeLyric({1, 2}), std::nullopt, LyricSourceType_e::Inner, std::nullopt, std::nullopt, 400);
    EXPECT_FALSE(store->slyricSrc.value()); // a tag lyric ends with no binding
    LyricSrcInfo_c info(MySrcType_e::Local);
    // For type 101 the binding's source is this path, since there is no id to use.
    info.src_position = u"/a/b.lrc"_s;
    store->setSlyric_bySrc(storeLyric({1}), std::nullopt, LyricSourceType_e::Local, std::nullopt, info, 101);
    EXPECT_EQ(store->slyricSrc.value()->type(), MySrcType_e::Local);
    EXPECT_EQ(store->slyricSrc.value()->src, u"/a/b.lrc"_s);
}

TEST_F(LyricStoreTest, SaveLyricToFileNamesAndRefusesUnsafeNames)
{
    // The function is shared by the whole process and captures this fixture, so the end of the
    // test puts in one that does not refer to it.
    LyricStore::downloadBase() = [this] { return tmp.path(); };
    const QList<LyricSrcItemEntity_c> lines = storeLyric({1, 2}).lrc;
    const auto path = runTask(store->saveLyricToFile(lines, u"a.LRC"_s));
    ASSERT_TRUE(path);
    // The ending is compared with its case: ".LRC" does not count as the extension, and ".lrc" is
    // added after it.
    EXPECT_EQ(QFileInfo(*path).fileName(), u"a.LRC.lrc"_s);
    EXPECT_EQ(QFileInfo(*path).dir().dirName(), u"lyric"_s);
    QFile f(*path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(u"[offset:0]"_s));
    EXPECT_TRUE(text.contains(u"[00:01.00]line 0"_s));
    // Refused are names that contain a path, the empty name, and one that is nothing but the
    // extension.
    for (const QString &bad : {u"../x"_s, u"a/b"_s, u""_s, u".lrc"_s}) {
        EXPECT_FALSE(runTask(store->saveLyricToFile(lines, bad))) << bad.toStdString();
    }
    EXPECT_TRUE(hooks.toasts.contains(u"歌词下载失败，可能该歌词名称不合法或没有文件写入权限"_s));
    LyricStore::downloadBase() = [] { return QString(); };
}

TEST_F(LyricStoreTest, LineIdsOfTheOverlay)
{
    EXPECT_EQ(store->createBarrageID(0), -200000);
    store->setSlyric_bySrc(storeLyric({1, 2, 3, 4}), std::nullopt, LyricSourceType_e::Inner, std::nullopt, std::nullopt, 400);
    EXPECT_EQ(store->createBarrageID(3), -99997);
    store->setSlyric_bySrc(storeLyric({1, 2, 3, 4}), 7, LyricSourceType_e::MyId);
    EXPECT_EQ(store->createBarrageID(3), 700003);
}
