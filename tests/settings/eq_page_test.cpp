// The equaliser page against the real player and real rows: the first load reads the stored
// presets and index (bad rows are ignored and kept), every band change reaches libmpv's "af" and
// writes the three rows, the preset sheet applies the chosen preset, the bulk input, the edit
// checks of the text input pages and the band sheet's steps, and the renders.
#include "audiofx_fixture.h"

#include "kit/list/list_widget.h"
#include "settings/eq_band_slider.h"
#include "settings/music_eq_setting_page.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

// Three presets: one flat band at 31 Hz, then 1000 Hz with +6 and 4000 Hz with -3, then one
// without bands. The bands are JSON text inside JSON, so their quotes are escaped twice. Some
// tests compare the stored row with this text character by character, so its form matters as well
// as its content.
const QString eqTwoPresets =
    u"[{\"name\":\"平直\",\"depict\":\"\",\"list\":\"[{\\\"centerFrequency\\\":31.0,\\\"gain\\\":0.0,\\\"width\\\":200.0,\\\"width_type\\\":\\\"h\\\"}]\"},"
    "{\"name\":\"人声\",\"depict\":\"\",\"list\":\"[{\\\"centerFrequency\\\":1000.0,\\\"gain\\\":6.0,\\\"width\\\":200.0,\\\"width_type\\\":\\\"h\\\"},"
    "{\\\"centerFrequency\\\":4000.0,\\\"gain\\\":-3.0,\\\"width\\\":200.0,\\\"width_type\\\":\\\"h\\\"}]\"},"
    "{\"name\":\"空\",\"depict\":\"\",\"list\":\"[]\"}]"_s;

class EqPageTest : public AudioFxTest
{
protected:
    // Rows that a test wants read have to be stored before this call, since the page reads them on
    // its first load.
    MusicEQSettingPage *open()
    {
        SnvRoute_c::open(u"/setting/musicplay/eq"_s);
        drain();
        auto *page = qobject_cast<MusicEQSettingPage *>(topPage());
        if (page) {
            page->resize(window->size());
            // Loading finishes later than opening. The result of the wait is not passed on, so a
            // test that depends on it checks the loaded state or the values itself.
            waitFor([page] { return page->loaded; });
        }
        return page;
    }
    // With the switch off the player's chain holds no equalizer, so the tests that look for a band
    // in "af" call this first.
    void enableEq()
    {
        QCoro::waitFor(audio->setEnableEqualizer(true, false));
        drain();
    }
    static MyListBase *sheetPresetList()
    {
        // The list is found by its object name in the topmost modal, so null means that the preset
        // sheet is not on top.
        QWidget *top = MyPopup::topModal();
        return top ? top->findChild<MyListBase *>(u"eqPresetList"_s) : nullptr;
    }
};

} // namespace

TEST_F(EqPageTest, FirstLoadReadsStoredPresetsAndIndexAndAppliesNothing)
{
    putRow(MyEQConfigPage_c::rowPages, eqTwoPresets);
    putRow(MyEQConfigPage_c::rowPageIndex, u"1"_s);
    enableEq();
    MusicEQSettingPage *page = open();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->loaded);
    // Index 1 selects the second preset, so the controller holds its two bands: 1000 Hz first, and
    // 4000 Hz with -3 after it.
    EXPECT_EQ(page->pageList.size(), 3);
    EXPECT_EQ(page->pageIndex.value(), 1);
    ASSERT_EQ(page->controller->list.size(), 2);
    EXPECT_EQ(page->controller->list[0].centerFrequency, 1000);
    EXPECT_EQ(page->controller->list[1].gain, -3);
    // The equaliser is switched on and the selected preset is not flat, so an empty chain shows
    // that loading alone applies nothing.
    EXPECT_TRUE(af().isEmpty()) << af().toStdString();
    EXPECT_EQ(row(MyEQConfigPage_c::rowBands), std::nullopt);
}

TEST_F(EqPageTest, StoredIndexAndPresetFaultsFallBackWithoutLoss)
{
    // `pages` and `index` are the stored rows, where an empty optional stands for no row. The two
    // numbers are what the page should show after loading.
    struct Case
    {
        std::optional<QString> pages;
        std::optional<QString> index;
        int presets;
        int wantIndex;
    };
    // With three presets the valid indexes are 0 to 2, so 7, -2, "x" and a missing row all give 0.
    // Presets that cannot be read are replaced by the single default preset, and the stored index
    // then falls back to 0 as well.
    const QList<Case> cases{
        {eqTwoPresets, u"7"_s, 3, 0},
        {eqTwoPresets, u"0"_s, 3, 0},
        {eqTwoPresets, u"-2"_s, 3, 0},
        {eqTwoPresets, u"x"_s, 3, 0},
        {eqTwoPresets, std::nullopt, 3, 0},
        {eqTwoPresets, u"2"_s, 3, 2},
        {u"not json"_s, u"2"_s, 1, 0},
        {u"[{\"name\":\"a\"}]"_s, u"1"_s, 1, 0},
        {QString(), std::nullopt, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.pages.value_or(u"-"_s) + u" / "_s + c.index.value_or(u"-"_s)).toStdString());
        if (c.pages)
            putRow(MyEQConfigPage_c::rowPages, *c.pages);
        // The cases share one store, so a case without an index has to remove the row that the
        // case before it left behind.
        if (c.index)
            putRow(MyEQConfigPage_c::rowPageIndex, *c.index);
        else
            SnvDataBase::singletion->removesSync({MyEQConfigPage_c::rowPageIndex});
        MusicEQSettingPage *page = open();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->pageList.size(), c.presets);
        EXPECT_EQ(page->pageIndex.value(), c.wantIndex);
        if (c.presets == 1) {
            EXPECT_EQ(page->currentPage().name, u"自定义预设"_s);
        }
        // Opening writes nothing: a bad stored row stays as it was.
        EXPECT_EQ(row(MyEQConfigPage_c::rowPages), c.pages);
        // The page is left so that the next case goes through a first load with its own rows.
        SnvRoute_c::back();
        drain();
    }
}

TEST_F(EqPageTest, BandChangeReachesThePlayerAndWritesTheThreeRows)
{
    enableEq();
    // The filters are checked only while something plays, so the tone has to run before the band
    // is changed.
    playTone();
    MusicEQSettingPage *page = open();
    ASSERT_TRUE(page);
    // A copy is edited and handed over through changeBand, which is what carries the change to the
    // player and the rows.
    MyEQConfigItem_c band = page->controller->list[0];
    band.gain = 6;
    page->changeBand(0, band);
    // The change arrives in the player with a delay, so the test waits for the text instead of
    // reading it once.
    ASSERT_TRUE(waitFor([this] { return af().contains(u"g=6.00"_s); })) << af().toStdString() << " enabled=" << audio->enableEqualizer;
    EXPECT_TRUE(af().contains(u"f=31.00"_s)) << af().toStdString();
    // The other bands are flat: they are left out of the chain.
    EXPECT_FALSE(af().contains(u"f=62.00"_s)) << af().toStdString();
    // The other two rows are read without further waiting, so they have to be stored by the time
    // the row of presets appears.
    ASSERT_TRUE(waitFor([] { return row(MyEQConfigPage_c::rowPages).has_value(); }));
    EXPECT_TRUE(row(MyEQConfigPage_c::rowBands)->startsWith(u"[{\"centerFrequency\":31.0,\"gain\":6.0,\"width\":200.0,\"width_type\":\"h\"},"_s))
        << row(MyEQConfigPage_c::rowBands)->toStdString();
    EXPECT_EQ(row(MyEQConfigPage_c::rowPageIndex), u"0"_s);
    const auto stored = MyEQConfigPage_c::listFromJsonStr(*row(MyEQConfigPage_c::rowPages));
    ASSERT_TRUE(stored);
    // The change went into the preset as well, not only into the separate row of bands.
    EXPECT_EQ(stored->first().list.first().gain, 6);

    // A drag on the bar sets gain = p x 40 - 20.
    auto *slider = page->bandList()->findChild<MyVerticalSlider *>();
    // The first slider found belongs to the first band, as the check on index 0 below confirms.
    ASSERT_TRUE(slider);
    const QRectF t = slider->trackRect();
    // A quarter of the way along the track gives 0.25 x 40 - 20 = -10.
    slider->setFromPoint(QPointF(t.left() + t.width() * 0.25, t.center().y()));
    drain();
    EXPECT_EQ(page->controller->list[0].gain, -10);
    ASSERT_TRUE(waitFor([this] { return af().contains(u"g=-10.00"_s); })) << af().toStdString();

    // The switch off empties the chain; on again applies the stored bands.
    QCoro::waitFor(audio->setEnableEqualizer(false));
    ASSERT_TRUE(waitFor([this] { return !af().contains(u"equalizer"_s); })) << af().toStdString();
    // Off is stored as a missing row, not as the text "false".
    EXPECT_EQ(row(1130005), std::nullopt);
    QCoro::waitFor(audio->setEnableEqualizer(true));
    ASSERT_TRUE(waitFor([this] { return af().contains(u"g=-10.00"_s); })) << af().toStdString();
    EXPECT_EQ(row(1130005), u"true"_s);
}

TEST_F(EqPageTest, PresetSheetChoiceAppliesAndStoresTheIndexAndBands)
{
    putRow(MyEQConfigPage_c::rowPages, eqTwoPresets);
    enableEq();
    playTone();
    MusicEQSettingPage *page = open();
    ASSERT_TRUE(page);
    // The call runs detached because the test has to go on while the sheet is still open.
    snvDetach(page->showSelectPage(), "test.sheet");
    drain();
    MyListBase *list = sheetPresetList();
    ASSERT_TRUE(list);
    // The list is initialised by hand, so that its items are there to be counted and tapped.
    list->ensureInit();
    ASSERT_EQ(list->getItemCount(), 3);
    // No index row was stored, so the first preset is the selected one.
    EXPECT_TRUE(list->use_selected(0));
    list->use_onItemTap(1);
    drain();
    // A tap on a preset is the whole choice: the sheet closes without a separate confirmation.
    EXPECT_EQ(MyPopup::modalCount(), 0);
    EXPECT_EQ(page->pageIndex.value(), 1);
    // One value from each band of the second preset is looked for, so that a chain holding only
    // one of them does not pass.
    ASSERT_TRUE(waitFor([this] { return af().contains(u"f=1000.00"_s) && af().contains(u"g=-3.00"_s); })) << af().toStdString();
    ASSERT_TRUE(waitFor([] { return row(MyEQConfigPage_c::rowPageIndex) == u"1"_s; }));
    // The row of bands holds the chosen preset's bands, so it agrees with the list on the page.
    EXPECT_EQ(MyEQConfigItem_c::listFromJsonStr(*row(MyEQConfigPage_c::rowBands)), page->pageList[1].list);
    EXPECT_EQ(row(MyEQConfigPage_c::rowPages), eqTwoPresets); // the sheet's close does not write it
    EXPECT_EQ(page->controller->list, page->pageList[1].list);
    auto *btn = page->presetBar()->findChild<MyBtn *>(u"eqPresetBtn"_s);
    ASSERT_TRUE(btn);
    EXPECT_EQ(btn->params().text, u"配置: 人声"_s);

    // A preset without bands shows the empty view with "添加频率".
    snvDetach(page->showSelectPage(), "test.sheet");
    drain();
    // The list is looked up again, since the pointer from before belongs to the sheet that has
    // closed.
    sheetPresetList()->ensureInit();
    sheetPresetList()->use_onItemTap(2);
    drain();
    EXPECT_TRUE(page->controller->list.isEmpty());
    // An empty preset has to clear the bands of the one before it from the player too.
    ASSERT_TRUE(waitFor([this] { return !af().contains(u"equalizer"_s); })) << af().toStdString();
}

TEST_F(EqPageTest, PresetSheetRemoveKeepsOneAndTheIndexNumber)
{
    putRow(MyEQConfigPage_c::rowPages, eqTwoPresets);
    // The last of the three presets is selected, so that removing any one of them leaves this
    // number past the end.
    putRow(MyEQConfigPage_c::rowPageIndex, u"2"_s);
    MusicEQSettingPage *page = open();
    ASSERT_TRUE(page);
    snvDetach(page->showSelectPage(), "test.sheet");
    drain();
    // The removing and adding used by these tests are reached through MyList, hence the cast from
    // the base type.
    auto *list = qobject_cast<MyList *>(sheetPresetList());
    ASSERT_TRUE(list);
    list->ensureInit();
    // The callback is copied out and called directly, without ticking rows and pressing buttons on
    // the sheet.
    auto remove = list->use_onRemoveDo.fun;
    ASSERT_TRUE(remove);
    // Every preset ticked: refused.
    const auto refused = QCoro::waitFor(remove({0, 1, 2}));
    // None tells the list that nothing was removed, so it has nothing to save or update.
    EXPECT_EQ(refused, MyListCtrlBehavior_e::None);
    EXPECT_EQ(MyPopup::currentToastText(), u"至少需要保留一个"_s);
    // The first removed: the index keeps its number (2 is now past the end: 0).
    list->controller->checkIndexList = {0};
    auto behave = QCoro::waitFor(MyListControllerBase::autoSave(list->controller, [remove] { return remove({0}); }));
    drain();
    EXPECT_EQ(behave, MyListCtrlBehavior_e::SaveAndUpdate);
    // Three presets with index 2 become two, where only 0 and 1 are valid, so the selection falls
    // to 0. That is now the preset which was second before.
    EXPECT_EQ(page->pageIndex.value(), 0);
    ASSERT_EQ(page->pageList.size(), 2);
    EXPECT_EQ(page->pageList[0].name, u"人声"_s);
    // The row is tested for a value before it is read, because the condition runs repeatedly while
    // the write may still be under way.
    ASSERT_TRUE(waitFor([] { return row(MyEQConfigPage_c::rowPages).has_value() && !row(MyEQConfigPage_c::rowPages)->contains(u"平直"_s); }));
    MyPopup::closeTop();
    drain();
    // The stored index was "2" and follows once the sheet has closed.
    EXPECT_EQ(row(MyEQConfigPage_c::rowPageIndex), u"0"_s);
}

TEST_F(EqPageTest, PresetSheetAddAndRename)
{
    MusicEQSettingPage *page = open();
    ASSERT_TRUE(page);
    snvDetach(page->showSelectPage(), "test.sheet");
    drain();
    auto *list = qobject_cast<MyList *>(sheetPresetList());
    ASSERT_TRUE(list);
    list->ensureInit();
    snvDetach(list->onAddTapDo(), "test.add");
    drain();
    ASSERT_TRUE(inputPage());
    EXPECT_EQ(inputPage()->pageArg.title, u"均衡器配置名称"_s);
    // An empty name is refused by the input page's check, so no preset is added and the next text
    // goes into the same page.
    confirmInput(QString());
    EXPECT_EQ(MyPopup::currentToastText(), u"请输入内容"_s);
    ASSERT_TRUE(inputPage()); // stays
    confirmInput(u"夜间"_s);
    EXPECT_FALSE(inputPage());
    // The input page closes before the new preset has to be in the list, so its arrival is waited
    // for.
    ASSERT_TRUE(waitFor([page] { return page->pageList.size() == 2; }));
    EXPECT_EQ(page->pageList[1].name, u"夜间"_s);
    // A new preset starts without bands; it does not copy the default ones.
    EXPECT_TRUE(page->pageList[1].list.isEmpty());
    ASSERT_TRUE(waitFor([] { return row(MyEQConfigPage_c::rowPages).value_or(QString()).contains(u"夜间"_s); }));

    // Rename: only the list changes; the row follows with the next write.
    auto *rename = MyPopup::topModal()->findChild<MyBtn *>(u"eqPresetRename"_s);
    ASSERT_TRUE(rename);
    // The first rename button belongs to the first preset, whose present name the input page
    // offers for editing.
    rename->params().onTap();
    drain();
    ASSERT_TRUE(inputPage());
    EXPECT_EQ(inputPage()->pageArg.bindStr->value(), u"自定义预设"_s);
    confirmInput(u"默认"_s);
    EXPECT_EQ(page->pageList[0].name, u"默认"_s);
    EXPECT_FALSE(row(MyEQConfigPage_c::rowPages)->contains(u"默认"_s));
}

TEST_F(EqPageTest, BulkInputMergesAndSavesEvenWithoutPairs)
{
    enableEq();
    MusicEQSettingPage *page = open();
    ASSERT_TRUE(page);
    auto *list = qobject_cast<MyList *>(page->bandList());
    ASSERT_TRUE(list);
    list->ensureInit();
    snvDetach(list->onAddTapDo(), "test.add");
    drain();
    ASSERT_TRUE(inputPage());
    EXPECT_EQ(inputPage()->pageArg.title, u"添加均衡器频率"_s);
    // The page starts with the seven default bands. 31 and 62 exist and only change their gain;
    // 100 is inserted before 250 with 30 clamped to 20, and 25000 goes to the end, which makes
    // nine.
    confirmInput(u"31/20;100/30\n62/-5 25000/3"_s);
    ASSERT_TRUE(waitFor([] { return row(MyEQConfigPage_c::rowBands).has_value(); }));
    QList<std::pair<double, double>> bands;
    for (const auto &b : page->controller->list)
        bands.append({b.centerFrequency, b.gain});
    EXPECT_EQ(bands, (QList<std::pair<double, double>>{{31, 20}, {62, -5}, {100, 20}, {250, 0}, {1000, 0}, {2000, 0},
                                                       {4000, 0}, {8000, 0}, {25000, 3}}));
    // The row has to hold the merged list, with the new bands in their sorted places.
    EXPECT_EQ(MyEQConfigItem_c::listFromJsonStr(*row(MyEQConfigPage_c::rowBands)), page->controller->list);

    // Text without a pair still rewrites the rows.
    SnvDataBase::singletion->removesSync({MyEQConfigPage_c::rowBands});
    snvDetach(list->onAddTapDo(), "test.add");
    drain();
    confirmInput(u"nothing here"_s);
    // The row was removed just before, so its return proves a new write even though no band
    // changed.
    ASSERT_TRUE(waitFor([] { return row(MyEQConfigPage_c::rowBands).has_value(); }));
    // Leaving the input page adds nothing and writes nothing.
    SnvDataBase::singletion->removesSync({MyEQConfigPage_c::rowBands});
    snvDetach(list->onAddTapDo(), "test.add");
    drain();
    ASSERT_TRUE(inputPage());
    SnvRoute_c::back();
    drain();
    // The row was removed again and stays missing, which sets leaving the page apart from
    // confirming a text without pairs.
    EXPECT_EQ(row(MyEQConfigPage_c::rowBands), std::nullopt);
}

TEST_F(EqPageTest, FrequencyEditRefusesBadTextAndKeepsThePlace)
{
    MusicEQSettingPage *page = open();
    ASSERT_TRUE(page);
    // Index 1 is the 62 Hz band of the default preset. The page offers it with two decimals.
    snvDetach(page->editFrequency(1), "test.freq");
    drain();
    ASSERT_TRUE(inputPage());
    EXPECT_EQ(inputPage()->pageArg.bindStr->value(), u"62.00"_s);
    struct Case
    {
        QString text;
        QString toast;
    };
    // Each refusal has its own message and leaves the input page open, so the loop can type the
    // next text into the same page.
    for (const Case &c : QList<Case>{{QString(), u"请输入内容"_s}, {u"abc"_s, u"输入值格式错误"_s}, {u"20001"_s, u"输入值超过范围 [0, 20000]"_s}}) {
        confirmInput(c.text);
        EXPECT_EQ(MyPopup::currentToastText(), c.toast) << c.text.toStdString();
        ASSERT_TRUE(inputPage()) << c.text.toStdString();
    }
    confirmInput(u"5000"_s);
    EXPECT_FALSE(inputPage());
    EXPECT_EQ(page->controller->list[1].centerFrequency, 5000); // not re-sorted
    // The number is stored with its fraction part, so the row is searched for 5000.0.
    ASSERT_TRUE(waitFor([] { return row(MyEQConfigPage_c::rowBands).value_or(QString()).contains(u"5000.0"_s); }));
}

TEST_F(EqPageTest, BandSheetStepsClampAndConfirm)
{
    MusicEQSettingPage *page = open();
    ASSERT_TRUE(page);
    // Starting at 19.5 makes a single step of +1 pass the limit of 20.
    MyEQConfigItem_c b = page->controller->list[0];
    b.gain = 19.5;
    page->changeBand(0, b);
    drain();
    snvDetach(page->showDetail(0), "test.detail");
    drain();
    QWidget *sheet = MyPopup::topModal();
    ASSERT_TRUE(sheet);
    // The buttons are found by their label, which is part of the object name. ASSERT_TRUE inside
    // the lambda leaves only the lambda, so a missing button fails the test but the body goes on.
    auto tap = [sheet](const QString &name) {
        auto *btn = sheet->findChild<MyBtn *>(u"eqBtn:"_s + name);
        ASSERT_TRUE(btn) << name.toStdString();
        btn->params().onTap();
    };
    // The text is read from the button on each call, so it shows the state after the latest tap.
    auto shown = [sheet] { return sheet->findChild<MyBtn *>(u"eqDetailGain"_s)->params().text.value_or(QString()); };
    EXPECT_EQ(shown(), u"19.50 db"_s);
    tap(u"+1 db"_s);
    // 19.5 + 1 would be 20.5, so the value stops at the limit.
    EXPECT_EQ(shown(), u"20.00 db"_s);
    tap(u"置-10"_s);
    EXPECT_EQ(shown(), u"-10.00 db"_s);
    // Twelve steps down from -10 would reach -22, two more than the range allows, so the value
    // stops at -20.
    for (int i = 0; i < 12; ++i)
        tap(u"-1 db"_s);
    EXPECT_EQ(shown(), u"-20.00 db"_s);
    tap(u"-0.1 db"_s);
    // The small step is held at the limit as well, while the next one upwards moves away from it
    // at once.
    EXPECT_EQ(shown(), u"-20.00 db"_s);
    tap(u"+0.1 db"_s);
    EXPECT_EQ(shown(), u"-19.90 db"_s);
    // The typed gain: out of range is refused with a toast.
    sheet->findChild<MyBtn *>(u"eqDetailGain"_s)->params().onTap();
    drain();
    ASSERT_TRUE(inputPage());
    confirmInput(u"25"_s);
    // A typed value out of range is refused rather than clamped, unlike the steps, and the input
    // page stays for the next try.
    EXPECT_EQ(MyPopup::currentToastText(), u"输入值不符合要求，请重新输入"_s);
    confirmInput(u"-7.25"_s);
    EXPECT_FALSE(inputPage());
    EXPECT_EQ(shown(), u"-7.25 db"_s);
    EXPECT_EQ(page->controller->list[0].gain, 19.5); // nothing given to the band yet
    tap(u"确定"_s);
    drain();
    EXPECT_EQ(MyPopup::modalCount(), 0);
    // The sheet works on its own value and hands it to the band only on confirmation, which also
    // causes the write waited for below.
    EXPECT_EQ(page->controller->list[0].gain, -7.25);
    ASSERT_TRUE(waitFor([] { return row(MyEQConfigPage_c::rowBands).value_or(QString()).contains(u"-7.25"_s); }));
}

TEST_F(EqPageTest, ExportShowsTheTextAndCopies)
{
    MusicEQSettingPage *page = open();
    ASSERT_TRUE(page);
    page->showExport();
    drain();
    // The title carries the name of the current preset, here the default one.
    EXPECT_EQ(alertTitle(), u"均衡器配置 自定义预设"_s);
    // The text reaches the clipboard with the confirmation of the dialog, which is also what shows
    // the toast.
    answerAlert(true);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), MyEQText::exportText(page->controller->list));
    EXPECT_EQ(MyPopup::currentToastText(), u"已复制"_s);
}

TEST_F(EqPageTest, Renders)
{
    putRow(MyEQConfigPage_c::rowPages, eqTwoPresets);
    putRow(MyEQConfigPage_c::rowPageIndex, u"1"_s);
    const QStringList pages = renderBoth(u"eq"_s, [] {
        auto *p = new MusicEQSettingPage();
        // Loading has to be over before the page is drawn, or the picture would not show the
        // stored presets.
        waitFor([p] { return p->loaded; });
        return p;
    });
    EXPECT_EQ(pages.size(), 4);
    // The pages behind the popups go with the test.
    std::vector<std::unique_ptr<MusicEQSettingPage>> holder;
    EXPECT_EQ(renderPopupBoth(u"eq_presets"_s,
                              [&holder] {
                                  auto *p = new MusicEQSettingPage();
                                  waitFor([p] { return p->loaded; });
                                  // The holder takes the page before the sheet opens. The detached
                                  // call goes on using the page after this lambda has returned, so
                                  // a page deleted here would leave it without its object.
                                  holder.emplace_back(p);
                                  snvDetach(p->showSelectPage(), "test.sheet");
                              })
                  .size(),
              4);
    EXPECT_EQ(renderPopupBoth(u"eq_band"_s,
                              [&holder] {
                                  auto *p = new MusicEQSettingPage();
                                  waitFor([p] { return p->loaded; });
                                  holder.emplace_back(p);
                                  // The stored index is 1, so band 0 is the 1000 Hz band with a
                                  // gain of 6.
                                  snvDetach(p->showDetail(0), "test.detail");
                              })
                  .size(),
              4);
    EXPECT_EQ(renderPopupBoth(u"eq_export"_s,
                              [&holder] {
                                  auto *p = new MusicEQSettingPage();
                                  waitFor([p] { return p->loaded; });
                                  holder.emplace_back(p);
                                  p->showExport();
                              })
                  .size(),
              4);
}
