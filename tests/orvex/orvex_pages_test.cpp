// The catalogue page (loading, empty, error, list; model choice and its cached songs; the
// administrator's edit entries) and the publishing forms, against the maker's server stub, with
// renders in both themes, narrow and wide.

#include "lists/playlist_songs.h"
#include "orvex/orvex_add_pages.h"
#include "orvex/orvex_banner.h"
#include "orvex/orvex_calls.h"
#include "orvex/orvex_models_page.h"
#include "orvex_fixture.h"

#include <QBuffer>
#include <QImageReader>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Adds a two-model catalogue and two small page probes to OrvexTest. Tests change the inherited
// catalogue under its mutex and let go of the lock before they open or wait for a page.
class OrvexPagesTest : public OrvexTest
{
protected:
    // Model 7 gets two songs and model 3 one, so the song names or their number alone tell whose
    // songs a page shows. It takes the mutex itself, so call it before opening a lock scope of
    // your own.
    void seed()
    {
        QMutexLocker l(&catalogue.mutex);
        catalogue.models = QJsonArray{orvexModelJson(7, u"晴"_s, uR"({"viewText":"春日限定"})"_s), orvexModelJson(3, u"雨"_s)};
        catalogue.songs[7] = QJsonArray{orvexSongJson(70, 7, u"夜曲"_s, u"BV1aa"_s), orvexSongJson(71, 7, u"晴天"_s, u"BV1bb"_s)};
        catalogue.songs[3] = QJsonArray{orvexSongJson(30, 3, u"雨巷"_s, u"BV1cc"_s)};
    }
    // True once both shimmers are down, whatever came of the loads: an empty or failed catalogue
    // also ends here, so a test that needs data must check the lists as well. A null page counts
    // as not loaded.
    static bool loaded(OrvexAiModelsPage *p) { return p && !p->modelsCtrl->isAllShimmer && !p->songCtrl->isAllShimmer; }
    static QStringList songNames(OrvexAiModelsPage *p)
    {
        QStringList out;
        for (const SongEntity_c &s : p->songCtrl->list)
            out << s.name;
        return out;
    }
};

TEST_F(OrvexPagesTest, ModelListWidthFollowsTheWindow)
{
    // The pairs do not rise steadily: a 600 window gives half its width, 300, while 800 gives only
    // a quarter, 200. At 1000 and 2000 it is again a quarter, and at 300 the list keeps 200, more
    // than half the window.
    for (const auto &[window, width] : QList<QPair<double, double>>{{600, 300}, {1000, 250}, {300, 200}, {800, 200}, {2000, 500}})
        EXPECT_DOUBLE_EQ(OrvexAiModelsPage::modelListWidth(window), width) << window;
}

TEST_F(OrvexPagesTest, ShowsTheModelsAndTheChosenModelsSongs)
{
    seed();
    signInUser();
    auto *page = openPage<OrvexAiModelsPage>(u"/plugins/orvexai"_s);
    ASSERT_TRUE(page);
    ASSERT_TRUE(orvexWaitUntil([page] { return loaded(page); }));
    ASSERT_EQ(page->modelsCtrl->list.size(), 2);
    // Index 0 is current without any tap, and its songs are loaded along with the models.
    EXPECT_EQ(page->currentIndex, 0);
    EXPECT_EQ(songNames(page), (QStringList{u"夜曲"_s, u"晴天"_s}));
    EXPECT_EQ(page->songCtrl->list.first().sid, 70);

    // The other model, then back: the first model's songs come from the cache.
    page->onTapModel(1);
    // Waiting on the names themselves, not on loaded(), makes sure the list has really changed
    // from model 7's two songs to model 3's one.
    ASSERT_TRUE(orvexWaitUntil([page] { return songNames(page) == QStringList{u"雨巷"_s}; }));
    // Counted after model 3's songs have arrived, so their request is already in the number. An
    // equal count after going back to model 7 then means that the return sent no request.
    const int before = maker.http().requestCount(u"/api/orvex/get/modelSongList"_s);
    page->onTapModel(0);
    ASSERT_TRUE(orvexWaitUntil([page] { return songNames(page).size() == 2; }));
    EXPECT_EQ(maker.http().requestCount(u"/api/orvex/get/modelSongList"_s), before);

    // A plain user gets no edit entries.
    auto *songs = page->findChild<PlaylistSongs *>(u"orvexSongList"_s);
    ASSERT_TRUE(songs);
    // Either form of absence passes: no edit entry set at all, or one that is set but hidden.
    EXPECT_TRUE(!songs->use_onItemEdit || songs->use_onItemEdit->isHide());
}

TEST_F(OrvexPagesTest, AFailedSongLoadIsNotCachedAndLoadsAgain)
{
    seed();
    {
        QMutexLocker l(&catalogue.mutex);
        // The code is tied to the song list's path only, so the models still load and there is a
        // first model to look at below.
        catalogue.forceCode.insert(u"/api/orvex/get/modelSongList"_s, 5000);
    }
    auto *page = openPage<OrvexAiModelsPage>(u"/plugins/orvexai"_s);
    ASSERT_TRUE(orvexWaitUntil([page] { return loaded(page); }));
    EXPECT_TRUE(page->songCtrl->list.isEmpty());
    EXPECT_TRUE(toasted(u"加载OrvexAI歌曲失败"_s));
    // Nothing was stored on the model, so the songs still count as not loaded. Had an empty list
    // been kept here, the tap below could be served from it.
    EXPECT_FALSE(page->modelsCtrl->list.first().songList);
    {
        QMutexLocker l(&catalogue.mutex);
        catalogue.forceCode.clear();
    }
    // This taps the first model, which is already the current one, so a repeated tap on the same
    // row must be enough to load again.
    page->onTapModel(0);
    ASSERT_TRUE(orvexWaitUntil([page] { return songNames(page).size() == 2; }));
}

TEST_F(OrvexPagesTest, EmptyAndFailedCataloguesStopBothShimmers)
{
    // 2000 is the round without a forced code, where the empty array itself is the answer; 5000
    // and -1 make the model list request fail. All three must end with both shimmers down.
    for (const int code : {2000, 5000, -1}) {
        {
            QMutexLocker l(&catalogue.mutex);
            catalogue.models = QJsonArray();
            // Clearing first keeps a code from an earlier round out of the 2000 round, in whatever
            // order the codes are listed.
            catalogue.forceCode.clear();
            if (code != 2000)
                catalogue.forceCode.insert(u"/api/orvex/get/modelList"_s, code);
        }
        auto *page = openPage<OrvexAiModelsPage>(u"/plugins/orvexai"_s);
        ASSERT_TRUE(page);
        ASSERT_TRUE(orvexWaitUntil([page] { return loaded(page); })) << code;
        EXPECT_TRUE(page->modelsCtrl->list.isEmpty());
        EXPECT_TRUE(page->songCtrl->list.isEmpty());
        // With no models there is no current one, so code that uses getCurrentModel() has to
        // expect null.
        EXPECT_EQ(page->getCurrentModel(), nullptr);
        // Each round leaves its page before the next one opens the same route, so the page checked
        // belongs to the current code.
        SnvRoute_c::back();
        orvexSettle(300);
    }
    EXPECT_TRUE(toasted(u"加载OrvexAI模型失败"_s));
}

TEST_F(OrvexPagesTest, TheAdministratorEditsASongThroughItsPublishingForm)
{
    seed();
    signInAdmin();
    auto *page = openPage<OrvexAiModelsPage>(u"/plugins/orvexai"_s);
    ASSERT_TRUE(orvexWaitUntil([page] { return loaded(page); }));
    auto *songs = page->findChild<PlaylistSongs *>(u"orvexSongList"_s);
    // The chain stops at the first null, so a missing list or entry fails the assertion instead of
    // crashing in isShow().
    ASSERT_TRUE(songs && songs->use_onItemEdit && songs->use_onItemEdit->isShow());
    SongEntity_c second = page->songCtrl->list[1];
    EXPECT_TRUE(runTask(songs->use_onItemEdit->fun(second, 1)));
    OrvexAiAddSongPage *form = nullptr;
    // The lambda fills the outer form pointer, which the checks below use. Finding the widget is
    // not enough: the route must have changed too.
    ASSERT_TRUE(orvexWaitUntil([&] {
        form = stack.findChild<OrvexAiAddSongPage *>();
        return form && MyRoute_c::currentRoute() == u"/plugins/orvexai/addSong"_s;
    }));
    // The fields hold text, so the model id and the duration appear as the strings 7 and 180000.
    // The numeric record id stays in form->song: 71 is the song's own id, not its model's.
    EXPECT_EQ(*form->name, u"晴天"_s);
    EXPECT_EQ(*form->lmid, u"7"_s);
    EXPECT_EQ(*form->duration, u"180000"_s);
    EXPECT_EQ(*form->bvid, u"BV1bb"_s);
    EXPECT_EQ(form->song.lsid, 71);
}

TEST_F(OrvexPagesTest, RendersTheCatalogue)
{
    seed();
    signInAdmin();
    // The first model's banner comes from a loopback picture.
    QImage banner(800, 400, QImage::Format_RGB32);
    banner.fill(QColor(0x5a, 0x7d, 0xb8));
    QByteArray png;
    QBuffer buf(&png);
    // QBuffer writes straight into png, but only once it is open, so this must come before save().
    // The finished bytes are then handed to the stub.
    buf.open(QIODevice::WriteOnly);
    banner.save(&buf, "PNG");
    maker.http().on(u"/img/banner.png"_s, StubResponse{200, {{"Content-Type", "image/png"}}, png});
    {
        // Only the models are replaced; the songs from seed() stay, and model 7 remains first so
        // that the page shows its two songs. The third name is long to put the row's width to the
        // test.
        QMutexLocker l(&catalogue.mutex);
        catalogue.models = QJsonArray{orvexModelJson(7, u"晴"_s, uR"({"viewText":"春日限定","viewImg":"%1/img/banner.png"})"_s.arg(maker.prefix())),
                                      orvexModelJson(3, u"雨"_s), orvexModelJson(4, u"一个名字很长很长很长很长的模型"_s)};
    }
    renderBoth(u"orvex_models"_s, [this]() -> QWidget * {
        auto *p = new OrvexAiModelsPage();
        orvexWaitUntil([p] { return loaded(p); });
        // loaded() covers the two lists only, so the extra time is for what comes after them, such
        // as the banner picture.
        orvexSettle(600);
        return p;
    });
    // No wait here: the page is handed over as built, still loading. The forced code is not
    // cleared again, so this render has to come after the loaded one.
    renderBoth(u"orvex_models_loading"_s, [this]() -> QWidget * {
        QMutexLocker l(&catalogue.mutex);
        catalogue.forceCode.insert(u"/api/orvex/get/modelList"_s, -1);
        return new OrvexAiModelsPage();
    });
}

TEST_F(OrvexPagesTest, ModelFormKeepsOnlyTheBannerKeysAndPublishes)
{
    seed();
    signInAdmin();
    // appendInfo is JSON text inside a JSON string, hence the escaped quotes, and it is parsed a
    // second time for the banner keys. It carries one foreign key and an empty viewImg.
    OrvexAIModel_c m = OrvexAIModel_c::fromJson(*JsonNode_c::parse(
        uR"({"lmid":7,"name":"晴","depict":"d","own":"o","appendInfo":"{\"viewText\":\"春\",\"other\":1,\"viewImg\":\"\"}"})"_s));
    auto *form = openPage<OrvexAiAddModelPage>(u"/plugins/orvexai/addModel"_s, QVariant::fromValue(m));
    ASSERT_TRUE(form);
    EXPECT_EQ(*form->name, u"晴"_s);
    EXPECT_EQ(*form->viewText, u"春"_s);
    // The empty viewImg reads as unset, which is why it is written back as null below.
    EXPECT_FALSE(form->viewImg);
    *form->name = u"  晴天 \n"_s;
    *form->viewText = u" 夏 "_s;
    // Detached rather than run to its end, because the sheet has to be inspected while it is open.
    snvDetach(form->doAddModel(), "test.doAddModel");
    ASSERT_TRUE(orvexWaitUntil([] { return MyPopup::modalCount() > 0; }));
    orvexSettle(300);
    QWidget *sheet = MyPopup::topModal();
    ASSERT_TRUE(sheet);
    auto *json = sheet->findChild<MyText *>(u"orvexConfirmJson"_s);
    ASSERT_TRUE(json);
    // The foreign key is gone, and viewText keeps its outer spaces, whereas the model's name has
    // been trimmed of its spaces and line break.
    EXPECT_EQ(json->text, uR"({"viewImg":null,"viewText":" 夏 "})"_s);
    EXPECT_EQ(form->model.name, u"晴天"_s);
    // Publishes what doAddModel() has put into form->model, so it must come after it.
    EXPECT_TRUE(runTask(form->publishConfirmed()));
    EXPECT_TRUE(orvexWaitUntil([] { return MyRoute_c::currentRoute() != u"/plugins/orvexai/addModel"_s; }));
    // Locked only now that the waiting is over. The entry with lmid 7 is still first, so the
    // record was updated in place.
    QMutexLocker l(&catalogue.mutex);
    const QJsonObject updated = catalogue.models.first().toObject();
    EXPECT_EQ(updated.value(u"lmid"_s).toInteger(), 7);
    EXPECT_EQ(updated.value(u"name"_s).toString(), u"晴天"_s);
    EXPECT_EQ(updated.value(u"appendInfo"_s).toString(), uR"({"viewImg":null,"viewText":" 夏 "})"_s);
}

TEST_F(OrvexPagesTest, SongFormRefusesNumbersThatAreNotIntegers)
{
    seed();
    signInAdmin();
    auto *form = openPage<OrvexAiAddSongPage>(u"/plugins/orvexai/addSong"_s);
    ASSERT_TRUE(form);
    // Opened without a song, the form starts from these defaults.
    EXPECT_EQ(form->song.uid, 1000000);
    EXPECT_EQ(form->song.state, 200);
    EXPECT_TRUE(form->bvid->isEmpty());
    // One bad field per row: a fraction, a missing duration, then letters as the model id. In the
    // last row the duration is fine, so lmid is checked on its own.
    for (const auto &[lmid, duration] : QList<QPair<QString, QString>>{{u"7"_s, u"3.5"_s}, {u"7"_s, QString()}, {u"x"_s, u"100"_s}}) {
        *form->lmid = lmid;
        *form->duration = duration;
        // A refusal ends the task without a sheet, so it can be run to its end here, unlike the
        // well-formed case below.
        runTask(form->doAddSong());
        EXPECT_EQ(MyPopup::modalCount(), 0) << duration.toStdString();
    }
    EXPECT_EQ(catalogue.postCount(u"/api/orvex/add/song"_s), 0);

    // Well-formed: the sheet shows the record, the confirm publishes it with the video id as typed.
    *form->lmid = u"7"_s;
    *form->name = u" 新歌 "_s;
    *form->artist = u"Orvex"_s;
    *form->duration = u"2000"_s;
    *form->bvid = u"BV1new "_s;
    snvDetach(form->doAddSong(), "test.doAddSong");
    ASSERT_TRUE(orvexWaitUntil([] { return MyPopup::modalCount() > 0; }));
    orvexSettle(300);
    auto *json = MyPopup::topModal()->findChild<MyText *>(u"orvexConfirmJson"_s);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->text, form->song.toJson().toJsonText());
    EXPECT_TRUE(runTask(form->publishConfirmed()));
    const auto songs = runTask(OrvexCalls_c::load_orvex_modelSongList(7));
    ASSERT_TRUE(songs);
    // The new song comes after the two seeded ones of model 7. Its name was trimmed, but the video
    // id keeps its trailing space.
    EXPECT_EQ(songs->last().name, u"新歌"_s);
    EXPECT_EQ(songs->last().videoId(), u"BV1new "_s);
}

TEST_F(OrvexPagesTest, BannerIsTheCentredTwoToOnePart)
{
    // The largest 2:1 part that fits: 3000x1000 is too wide and is cut to 2000, while 1000x1000 is
    // too tall and is cut to 500. For 1x1 half the width rounds down to 0, so the crop is empty.
    for (const auto &[picture, crop] : QList<QPair<QSize, QSize>>{{{3000, 1000}, {2000, 1000}},
                                                                 {{800, 300}, {600, 300}},
                                                                 {{1000, 1000}, {1000, 500}},
                                                                 {{1, 1}, {0, 0}}})
        EXPECT_EQ(OrvexAiAddModelPage::bannerCropSize(picture), crop) << picture.width() << "x" << picture.height();

    auto encoded = [](QSize size) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::red);
        // A blue band in the middle third marks the centre.
        for (int x = size.width() / 3; x < 2 * size.width() / 3; ++x)
            for (int y = 0; y < size.height(); ++y)
                img.setPixelColor(x, y, Qt::blue);
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        return out;
    };
    const auto big = OrvexAiAddModelPage::processBanner(encoded({3000, 1000}));
    ASSERT_TRUE(big);
    const QImage bigImg = QImage::fromData(*big);
    // The 2000x1000 crop starts at x 500 and is scaled by 0.512, so the blue band from 1000 to
    // 2000 lands on 256 to 768, around the pixel read below. The 600x300 crop is not enlarged.
    EXPECT_EQ(bigImg.size(), QSize(1024, 512));
    EXPECT_GT(bigImg.pixelColor(512, 256).blue(), 200);
    const auto small = OrvexAiAddModelPage::processBanner(encoded({800, 300}));
    ASSERT_TRUE(small);
    EXPECT_EQ(QImage::fromData(*small).size(), QSize(600, 300));
    // Bytes that do not decode give an empty result, not an empty picture.
    EXPECT_FALSE(OrvexAiAddModelPage::processBanner(QByteArray("not a picture")));
}

TEST_F(OrvexPagesTest, RendersTheForms)
{
    seed();
    signInAdmin();
    renderBoth(u"orvex_add_model"_s, [] { return new OrvexAiAddModelPage(); });
    OrvexAISong_c song = OrvexAISong_c::fromJson(JsonNode_c::fromQJson(orvexSongJson(70, 7, u"夜曲"_s, u"BV1aa"_s)));
    renderBoth(u"orvex_add_song"_s, [song] { return new OrvexAiAddSongPage(song); });
    renderPopupBoth(u"orvex_confirm_sheet"_s, [] {
        // The form is only the source of the sheet. Its numbers are valid integers, since
        // doAddSong() would otherwise refuse and there would be no popup to render.
        auto *form = new OrvexAiAddSongPage();
        *form->lmid = u"7"_s;
        *form->name = u"新歌"_s;
        *form->duration = u"2000"_s;
        *form->bvid = u"BV1new"_s;
        snvDetach(form->doAddSong(), "test.sheet");
        form->deleteLater();
    });
}

} // namespace
