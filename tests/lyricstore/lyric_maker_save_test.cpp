// The lyric maker's save: the name rule, a new lyric created on the maker's server, a stored
// lyric updated (and the playing song's lyric following it at once), server refusals and a
// network failure that keep the page open, and the page's renders.
#include <QString>

// The shared fixtures write texts with the _s literal.
using namespace Qt::StringLiterals;

#include "lyric_maker_fixture.h"

#include "kit/inputs.h"
#include "lyricstore/lyric_time_editor.h"
#include "support/page_song_views.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QList<double> saveTestTimes(const QByteArray &srcJson)
{
    QList<double> out;
    const std::optional<LyricSrcEntity_c> src = LyricSrcEntity_c::fromJsonStr(QString::fromUtf8(srcJson));
    if (src)
        for (const LyricSrcItemEntity_c &l : src->lrc)
            out << l.time;
    return out;
}

} // namespace

TEST_F(LyricMakerTest, NameMustHoldOneTo255Characters)
{
    signIn();
    open();
    addLines(u"a\nb"_s);
    for (const QString &bad : {QString(), QString(256, u'x')}) {
        page->nameText.notify(bad);
        EXPECT_FALSE(runTask(page->save()));
        EXPECT_EQ(MyPopup::currentToastText(), u"歌词名称 不符合要求, 限制1 ~ 255个字符"_s);
    }
    EXPECT_TRUE(lyrics.createdNow().isEmpty());
    EXPECT_EQ(server.requestCount(u"/api/lyric/add/create/v2"_s), 0);
    page->nameText.notify(QString(255, u'x'));
    EXPECT_TRUE(runTask(page->save()));
    ASSERT_EQ(lyrics.createdNow().size(), 1);
    EXPECT_EQ(lyrics.createdNow().first().query.value(u"name"_s).size(), 255);
}

TEST_F(LyricMakerTest, NewLyricIsCreatedWithItsStampsAndThePageCloses)
{
    signIn();
    open();
    // Typed into the name input.
    QLineEdit *line = page->nameInput()->base()->lineEdit();
    ASSERT_TRUE(line);
    QTest::keyClicks(line, u"Made"_s);
    EXPECT_EQ(page->nameText.value(), u"Made"_s);
    addLines(u"one\ntwo"_s);
    page->listArea()->setFocus();
    playAt(1500);
    key(Qt::Key_Return);
    playAt(2750);
    key(Qt::Key_Return);
    EXPECT_TRUE(runTask(page->save()));
    EXPECT_EQ(closed, 1);
    const QList<sonvia::test::MakerStubCreatedLyric> made = lyrics.createdNow();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.first().query.value(u"name"_s), u"Made"_s);
    EXPECT_EQ(made.first().query.value(u"copyright"_s), u"10"_s);
    EXPECT_EQ(made.first().query.value(u"access"_s), u"200"_s);
    EXPECT_EQ(made.first().query.value(u"from_action"_s), u"200"_s);
    EXPECT_EQ(made.first().query.value(u"timeType"_s), u"2"_s);
    EXPECT_EQ(saveTestTimes(made.first().src), QList<double>({1.5, 2.75}));
    EXPECT_EQ(page->lyric->lrcid, made.first().lrcid);
    EXPECT_EQ(edits.srcCalls, 1);
    // The store knows it: the created list and the parsed-lyric cache.
    ASSERT_TRUE(store->lrcs_my.has_value());
    ASSERT_EQ(store->lrcs_my->size(), 1);
    EXPECT_EQ(store->lrcs_my->first().name, u"Made"_s);
    const std::optional<LyricSrcEntity_c> cached = store->lrcSrcCache.get(made.first().lrcid);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->lrc.size(), 2);
}

TEST_F(LyricMakerTest, SavingTheShownLyricUpdatesItWithoutReloading)
{
    signIn();
    serveStored(501, u"Stored"_s, u"[00:01.00]one\n[00:02.00]two"_s);
    // The playing song shows this lyric.
    store->setSlyric_bySrc(Lyriczq_c::decodeLrcString(u"[00:01.00]one\n[00:02.00]two"_s), 501, LyricSourceType_e::MyId);
    LyricEntity_c stored = savedRecord(501, u"Stored"_s);
    open(QVariant::fromValue(stored));
    // The stored text arrives from the server.
    ASSERT_TRUE(waitFor([&] { return list()->lines().size() == 2 && !list()->typedController->isAllShimmer; }));
    EXPECT_TRUE(page->lyric->srcAvailable);
    EXPECT_FALSE(page->isChanged.value());
    const int srcRequests = server.requestCount(u"/api/lyric/get/src"_s);

    list()->setLyricLineIndex(1);
    playAt(4200);
    key(Qt::Key_Return);
    page->nameText.notify(u"Renamed"_s);
    EXPECT_TRUE(runTask(page->save()));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(edits.infoCalls, 1);
    EXPECT_EQ(edits.srcCalls, 1);
    const auto now = lyrics.createdNow();
    ASSERT_EQ(now.size(), 1);
    EXPECT_EQ(now.first().query.value(u"name"_s), u"Renamed"_s);
    EXPECT_EQ(saveTestTimes(now.first().src), QList<double>({1.0, 4.2}));
    // The shown lyric took the new timing and nothing was read again.
    ASSERT_TRUE(store->currentLyric());
    EXPECT_DOUBLE_EQ(store->currentLyric()->lrc[1].time, 4.2);
    EXPECT_EQ(store->slyric.value()->lrcid, 501);
    EXPECT_EQ(server.requestCount(u"/api/lyric/get/src"_s), srcRequests);
    EXPECT_EQ(server.requestCount(u"/api/lyric/add/create/v2"_s), 0);
}

TEST_F(LyricMakerTest, RefusedOrFailedSavesKeepThePageAndItsContent)
{
    // Not signed in: the create call is refused by the store with the sign-in tip.
    open();
    addLines(u"one"_s);
    page->nameText.notify(u"Name"_s);
    EXPECT_FALSE(runTask(page->save()));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(page->lyric->lrcid, -1);
    EXPECT_EQ(server.requestCount(u"/api/lyric/add/create/v2"_s), 0);

    // The text upload refused: the new id stays, so the next save updates instead of creating.
    signIn();
    edits.failSrc = 4001;
    EXPECT_FALSE(runTask(page->save()));
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(page->isChanged.value());
    ASSERT_EQ(lyrics.createdNow().size(), 1);
    const qint64 id = page->lyric->lrcid;
    EXPECT_EQ(id, lyrics.createdNow().first().lrcid);
    EXPECT_TRUE(hooks.toasts.contains(u"没有权限修改该歌词内容"_s)) << hooks.toasts.join(u',').toStdString();
    EXPECT_EQ(list()->lines().size(), 1);
    edits.failSrc = 0;
    EXPECT_TRUE(runTask(page->save()));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(lyrics.createdNow().size(), 1);
    EXPECT_EQ(edits.infoCalls, 1);

    // The info change refused: the text is not sent.
    edits.failInfo = 4001;
    EXPECT_FALSE(runTask(page->save()));
    EXPECT_EQ(edits.srcCalls, 2);

    // The server unreachable: nothing saved, the page stays.
    edits.failInfo = 0;
    downNet = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1"_s, QString(), u"http://127.0.0.1:1"_s, QString());
    store->serverClient = downNet.get();
    EXPECT_FALSE(runTask(page->save()));
    waitFor([] { return false; }, 300);
    store->serverClient = net.get();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(edits.srcCalls, 2);
}

TEST_F(LyricMakerTest, Renders)
{
    // The page frame's player bar as the program shows it.
    const sonvia::test::PageSongViews songViews;
    renderSheet(u"lyric_maker_new"_s, [&]() -> QWidget * {
        QApplication::clipboard()->setText(u"第一行歌词\n第二行歌词"_s);
        auto *p = new LyricSrcEditListPage(QVariant());
        return p;
    });
    LyricEntity_c stored = savedRecord(502, u"晴天"_s);
    LyricSrcEntity_c src = Lyriczq_c::decodeLrcString(
        u"[00:01.20]故事的小黄花\n[00:04.80]从出生那年就飘着\nStory of the little yellow flower\n[00:09.10]童年的荡秋千\n随记忆一直晃到现在"_s);
    src.lrc[1].timelist = {{4.8, 0}, {5.2, 1}, {5.6, 2}, {6.0, 3}};
    stored.src = std::make_shared<LyricSrcRef_c>(src);
    stored.srcAvailable = true;
    renderSheet(u"lyric_maker_lines"_s, [&]() -> QWidget * {
        auto *p = new LyricSrcEditListPage(QVariant::fromValue(stored));
        p->editList()->setLyricLineIndex(1);
        p->editList()->wordPosition.notify(5400);
        return p;
    });
    renderSheet(u"lyric_maker_time_editor"_s, [&]() -> QWidget * { return new LyricTimeEditor(83950, [](qint64) {}); });
}
