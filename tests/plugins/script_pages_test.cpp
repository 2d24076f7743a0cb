// The automatic-task sheet, the add and edit pages and the pickers with their value sheets,
// offscreen: what they hand back, what they refuse, and their renders in both themes.

#include "core/detached_task.h"
#include "core/parsezq.h"
#include "data/src_infos.h"
#include "kit/list/list_body.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "library/play_mode.h"
#include "nowplaying/audio_progress_help.h"
#include "nowplaying/media_progress.h"
#include "playback/my_player_mpvlink.h"
#include "plugins/script_pages.h"
#include "plugins/script_sheets.h"
#include "support/media_files.h"
#include "support/page_song_views.h"
#include "support/run_task.h"
#include "support/shell_page_fixture.h"
#include "support/ui_events.h"

#include <QElapsedTimer>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Drives the automatic-task pages and sheets as a user would, by tapping named widgets and pumping
// the event loop by hand. A bare host widget serves as the root on which popups open. Sheets are
// coroutines: a test starts one, waits until a widget of it appears, taps or dismisses it, and
// then waits for a flag set after the co_await. The helpers look only at the top popup, so the
// order in which sheets open and close matters. TearDown closes what is left before the host goes
// away.
class ScriptPagesTest : public ShellPageFixture
{
protected:
    ScriptPagesTest() : ShellPageFixture(u"plugins"_s) {}
    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(1080, 1920);
        host->show();
        // Popups open on this root, so it has to be set before a test shows a sheet; the screen
        // size is then matched to the host's size.
        MyOverlayManager::setRoot(host.get());
        MyScreen_c::setWindowSize({1080, 1920});
    }
    void TearDown() override
    {
        // Closes popups one by one until none is left, including those a failed test left open.
        while (MyPopup::closeTop()) {
        }
        // Closed popups may be waiting for deferred deletion. They are deleted while the host
        // still exists, and the root is cleared before the host is freed, so it never points at a
        // dead widget.
        drain();
        MyOverlayManager::setRoot(nullptr);
        host.reset();
        ShellPageFixture::TearDown();
    }
    static void drain()
    {
        // processEvents alone does not deliver deferred deletes when no event loop is running, so
        // they are sent explicitly. Several rounds are needed because handling one event can post
        // others.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Pumps events until the condition holds or the time is up, then asks once more for the
    // result. The condition runs many times, so it must be cheap and harmless to repeat.
    static bool waitFor(const std::function<bool()> &done, int ms = 8000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return done();
    }
    static QWidget *topChild(const QString &name)
    {
        // Widgets in a popup further down are not found. Null means either no popup or no such
        // widget yet, which is why callers wait on it.
        QWidget *top = MyPopup::topModal();
        return top ? top->findChild<QWidget *>(name) : nullptr;
    }
    // Taps the named widget of the top popup.
    static void tapTop(const QString &name)
    {
        QWidget *w = nullptr;
        // The condition also stores the widget it found. A failure here leaves only this helper,
        // and the test that called it carries on.
        ASSERT_TRUE(waitFor([&] { return (w = topChild(name)) != nullptr; })) << name.toStdString();
        click(w);
        drain();
    }
    static std::shared_ptr<ScriptEntity_c> sampleSet()
    {
        // The first task is the simple one, with one condition and one work; the second has two of
        // each. Tests rely on these positions: they edit or remove the first and expect to find
        // the second left over.
        auto set = std::make_shared<ScriptEntity_c>();
        set->list << std::make_shared<ScriptItem_c>(
            ScriptType_e::Song,
            QList<ScriptConditionPtr>{std::make_shared<ScriptCondition_c>(ScriptConditionType_e::StartPlay, JsonNode_c::object())},
            QList<ScriptWorkPtr>{std::make_shared<ScriptWork_c>(ScriptWorkType_e::SetVolume, JsonNode_c::object({{u"setVolume"_s, 50}}))});
        set->list << std::make_shared<ScriptItem_c>(
            ScriptType_e::Song,
            QList<ScriptConditionPtr>{std::make_shared<ScriptCondition_c>(ScriptConditionType_e::Seek, JsonNode_c::object({{u"seek"_s, 65500}})),
                                      std::make_shared<ScriptCondition_c>(ScriptConditionType_e::EveryPlay, JsonNode_c::object())},
            QList<ScriptWorkPtr>{std::make_shared<ScriptWork_c>(ScriptWorkType_e::ThemeShift, JsonNode_c::object()),
                                 std::make_shared<ScriptWork_c>(ScriptWorkType_e::SendAppNotify, JsonNode_c::object({{u"sendAppNotify"_s, u"晚安"_s}}))});
        return set;
    }
    std::unique_ptr<QWidget> host;
};

TEST_F(ScriptPagesTest, AddPageRefusesEmptyListsInOrderAndDefaultsToASongTask)
{
    // An empty argument gives a song task; passing a type, as further down, overrides that.
    AddScriptPage page{QVariant()};
    EXPECT_EQ(page.type, ScriptType_e::Song);
    // Conditions are checked before works. With both lists empty only the condition message
    // appears, and adding one condition moves the refusal on to the works.
    page.submit();
    EXPECT_EQ(MyPopup::currentToastText(), u"请选择触发条件"_s);
    page.addCondition(std::make_shared<ScriptCondition_c>(ScriptConditionType_e::Pause, JsonNode_c::object()));
    page.submit();
    EXPECT_EQ(MyPopup::currentToastText(), u"请选择执行结果"_s);

    AddScriptPage playlistPage{QVariant::fromValue(ScriptType_e::Playlist)};
    EXPECT_EQ(playlistPage.type, ScriptType_e::Playlist);
}

TEST_F(ScriptPagesTest, EditPageChangesTheTaskInPlace)
{
    const auto set = sampleSet();
    // This is the same object as in the set, so what the page changes can be read here directly.
    const ScriptItemPtr task = set->list[0];
    EditScriptPage page{QVariant::fromValue(task)};
    page.addWork(std::make_shared<ScriptWork_c>(ScriptWorkType_e::Pause, JsonNode_c::object()));
    // The work is in the task before submit() is called, so leaving the page without submitting
    // does not undo it.
    EXPECT_EQ(task->worklist.size(), 2);
    // Removing a row through its button changes the task at once.
    page.resize(1080, 1920);
    page.show();
    drain();
    auto *list = page.findChild<ScriptConditionList *>();
    ASSERT_TRUE(list);
    // Searched inside the condition list, because the page shows works as well. The task has a
    // single condition, so the first button found is the right one.
    QWidget *remove = list->findChild<QWidget *>(u"scriptRemove"_s);
    ASSERT_TRUE(remove);
    click(remove);
    drain();
    EXPECT_TRUE(task->conditionlist.isEmpty());
    // Two works are left but no condition, so submitting is refused. The removal stays in the task
    // all the same.
    page.submit();
    EXPECT_EQ(MyPopup::currentToastText(), u"请选择触发条件"_s);
}

TEST_F(ScriptPagesTest, SheetConfirmsANewSetAndDismissingHandsNothingBack)
{
    const auto set = sampleSet();
    std::shared_ptr<ScriptEntity_c> confirmed;
    int calls = 0;
    bool done = false;
    // The answer decides whether the sheet closes: false keeps it open for another try, true ends
    // it.
    ScriptControlBottomSheet::ConfirmFn confirm = [&](std::shared_ptr<ScriptEntity_c> next) -> QCoro::Task<bool> {
        ++calls;
        confirmed = next;
        co_return calls > 1; // the first answer keeps the sheet open
    };
    // The coroutine uses this lambda's captures, so the lambda and the variables it refers to must
    // outlive the sheet. The done flag is set only once the sheet has closed.
    auto run = [&]() -> QCoro::Task<> {
        auto sheet = ScriptControlBottomSheet::showControlScript(set, ScriptType_e::Song, confirm);
        co_await std::move(sheet);
        done = true;
    };
    auto task = run();
    ASSERT_TRUE(waitFor([] { return topChild(u"scriptList"_s) != nullptr; }));
    // Remove the first task, then confirm twice.
    auto *list = qobject_cast<ScriptList *>(topChild(u"scriptList"_s));
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitFor([&] { return list->findChild<QWidget *>(u"scriptRemove"_s) != nullptr; }));
    click(list->findChild<QWidget *>(u"scriptRemove"_s));
    drain();
    // The sheet's own list drops to one task while the given set keeps its two.
    EXPECT_EQ(list->typedController->list.size(), 1);
    tapTop(u"sheetConfirm"_s);
    // Tells "confirm was asked" apart from "sheet closed": the call has happened, but done must
    // still be false because the answer was false.
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    EXPECT_FALSE(done);
    tapTop(u"sheetConfirm"_s);
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->list.size(), 1);
    // Only the list is copied, the tasks are not. A task edited through the sheet therefore
    // changes in the given set too, even if the sheet is then dismissed.
    EXPECT_EQ(confirmed->list[0].get(), set->list[1].get()) << "the sheet holds the set's own tasks";
    EXPECT_EQ(set->list.size(), 2) << "the given set is unchanged";

    // Removing every task and confirming hands back a set that is stored as null.
    confirmed.reset();
    // Starting from 1 makes the next call the second one, so this time the first confirm is
    // accepted and closes the sheet.
    calls = 1;
    done = false;
    auto again = run();
    ASSERT_TRUE(waitFor([] { return topChild(u"scriptList"_s) != nullptr; }));
    // Looked up again because the earlier pointer belongs to the sheet that has closed.
    list = qobject_cast<ScriptList *>(topChild(u"scriptList"_s));
    // Emptied through the controller instead of by tapping each remove button; update() then tells
    // the list about the change.
    list->typedController->list.clear();
    list->typedController->update();
    tapTop(u"sheetConfirm"_s);
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_TRUE(confirmed);
    // Confirm does hand over a set, but one without a JSON form, so saving it amounts to clearing
    // the script.
    EXPECT_FALSE(confirmed->toJsonOrNull());

    // Dismissed: nothing is confirmed.
    confirmed.reset();
    done = false;
    calls = 0;
    auto third = run();
    ASSERT_TRUE(waitFor([] { return topChild(u"scriptList"_s) != nullptr; }));
    // Dismissing still completes the coroutine, so code awaiting the sheet continues, but confirm
    // is not called.
    MyPopup::closeTop();
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(confirmed);
}

TEST_F(ScriptPagesTest, VolumeAndSpeedSheetsStepWithinTheirLimits)
{
    std::optional<int> volume;
    bool done = false;
    auto runVolume = [&]() -> QCoro::Task<> {
        auto sheet = ScriptControlBottomSheet::showSetVolume(u"调整音量"_s);
        volume = co_await std::move(sheet);
        done = true;
    };
    auto v = runVolume();
    // Each tap waits for the button and drains events afterwards, so the taps are handled one at a
    // time.
    for (int i = 0; i < 5; ++i)
        tapTop(u"addtion"_s);
    tapTop(u"sheetConfirm"_s);
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(volume, 130);

    done = false;
    auto v2 = runVolume();
    // Opens a new sheet and taps down often enough to end at 0. The variable still holds 130 from
    // the first run, so 0 can only come from this one.
    for (int i = 0; i < 12; ++i)
        tapTop(u"subtract"_s);
    tapTop(u"sheetConfirm"_s);
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(volume, 0);

    std::optional<double> speed;
    done = false;
    auto runSpeed = [&]() -> QCoro::Task<> {
        auto sheet = ScriptControlBottomSheet::showSetSpeed(u"调整播放速度"_s);
        speed = co_await std::move(sheet);
        done = true;
    };
    auto s = runSpeed();
    // Confirmed without a single step, so this is the speed the sheet starts with.
    tapTop(u"sheetConfirm"_s);
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(speed, 1.0);

    done = false;
    auto s2 = runSpeed();
    MyPopup::closeTop();
    ASSERT_TRUE(waitFor([&] { return done; }));
    // The earlier 1.0 must be gone: a dismissed sheet returns an empty value, not the last one
    // shown.
    EXPECT_FALSE(speed);

    // One value below and one above the range: 0.1 is raised to 0.25 and 3.5 is lowered to 3.0.
    EXPECT_EQ(ScriptControlBottomSheet::clampSpeed(0.1), 0.25);
    EXPECT_EQ(ScriptControlBottomSheet::clampSpeed(3.5), 3.0);
}

TEST_F(ScriptPagesTest, ConditionPickerStaysOpenWhenTheTimeSheetIsClosed)
{
    ScriptConditionPtr picked;
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        auto sheet = ScriptControlBottomSheet::showSelectCondition(ScriptConditionType_c::getEnableTypeList(ScriptType_e::Song),
                                                                   ScriptType_e::Song);
        picked = co_await std::move(sheet);
        done = true;
    };
    auto task = run();
    ASSERT_TRUE(waitFor([] { return MyPopup::modalCount() == 1; }));
    // Kept so that later checks can tell that this very picker, and not a newly opened one, is on
    // top again.
    QWidget *picker = MyPopup::topModal();
    // The Seek row (the fourth) opens the time-point sheet; closing it keeps the picker open.
    auto *rows = picker->findChild<MySettingList *>();
    ASSERT_TRUE(rows);
    // One row per offered condition, in the same order, which puts Seek at index 3.
    EXPECT_EQ(rows->rows.size(), 6);
    EXPECT_EQ(rows->rows[3].title, u"播放到..."_s);
    // Calls the row's handler directly with the arguments a tap would pass.
    rows->rows[3].onItemTap(rows, rows->rows[3], 3);
    ASSERT_TRUE(waitFor([] { return topChild(u"scriptTimePicker"_s) != nullptr; }));
    MyPopup::closeTop();
    drain();
    EXPECT_EQ(MyPopup::topModal(), picker);
    // Closing the time sheet only cancels that one choice; the picker is still waiting and has
    // returned nothing.
    EXPECT_FALSE(done);
    // The time-point sheet confirms the picked time: drive it through the sheet function.
    std::optional<qint64> time;
    bool timeDone = false;
    auto runTime = [&]() -> QCoro::Task<> {
        auto sheet = ScriptControlBottomSheet::showSelectTimePoint(u"选择触发的时间点"_s);
        time = co_await std::move(sheet);
        timeDone = true;
    };
    auto t = runTime();
    ASSERT_TRUE(waitFor([] { return topChild(u"scriptTimePicker"_s) != nullptr; }));
    auto *wheels = qobject_cast<MyTimePicker *>(topChild(u"scriptTimePicker"_s));
    ASSERT_TRUE(wheels);
    // One step on wheel 1 adds a minute and five steps on wheel 2 add five seconds: 60000 + 5000 =
    // 65000 ms.
    wheels->stepWheel(1, 1);
    wheels->stepWheel(2, 5);
    tapTop(u"scriptTimeConfirm"_s);
    ASSERT_TRUE(waitFor([&] { return timeDone; }));
    EXPECT_EQ(time, 65000);
    // The time sheet was opened over the picker, so confirming it must uncover the picker and
    // leave it open.
    EXPECT_EQ(MyPopup::topModal(), picker);
    MyPopup::closeTop();
    ASSERT_TRUE(waitFor([&] { return done; }));
    // Only now does the picker finish, and a dismissed picker gives a null condition.
    EXPECT_FALSE(picked);

}

TEST_F(ScriptPagesTest, TimeSheetShowsTheSongsProgressAndTakesThePlayPosition)
{
    // The tone is made with ffmpeg, so without it the test is skipped rather than failed.
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    // The real player with a 70 s tone, paused at 1 min 5.5 s.
    MediaSpec spec;
    spec.fileName = u"tone.wav"_s;
    // Long enough for the position used below, 65.5 s, to lie inside the tone.
    spec.seconds = 70;
    const QString audio = makeMedia(dataDir.path(), spec);
    ASSERT_FALSE(audio.isEmpty());
    // The null outputs let mpv run without a sound device or a window.
    auto player = std::make_unique<MyPlayerMpvlink_c>(false, MpvEngine::OptionList{{u"ao"_s, u"null"_s}, {u"vo"_s, u"null"_s}});
    player->initPlayer();
    // The instance is a plain pointer and the player stays owned by this test, so it is cleared
    // again at the end.
    MyMediaPlayer_c::setInstance(player.get());
    const MySrc_c src(audio, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local));
    ASSERT_TRUE(runTask(player->resetSource(1, {src}, QString(), QString(), std::nullopt, u"tone"_s, {}, MyAudioQuality_e::Upper)));
    // The duration is known only some time after loading, and the seek waits for it. The limit is
    // a second below the nominal 70 s, so a slightly shorter reported length still passes.
    ASSERT_TRUE(waitFor([&] { return player->duration.value() >= 69000; }));
    player->setCurrent(65500);
    runTask(player->pause());
    // Waits for the position to settle near the target, within 20 ms, before a sheet reads it.
    ASSERT_TRUE(waitFor([&] { return std::abs(player->position.value() - 65500) <= 20; }));

    // Covers a portrait and a landscape window. Both the screen size and the host are changed
    // before the sheet opens, so its layout is made for the new shape.
    for (const QSize window : {QSize(1080, 1920), QSize(1920, 1080)}) {
        MyScreen_c::setWindowSize(window);
        host->resize(window);
        std::optional<qint64> time;
        bool done = false;
        auto run = [&]() -> QCoro::Task<> {
            auto sheet = ScriptControlBottomSheet::showSelectTimePoint(u"选择触发的时间点"_s);
            time = co_await std::move(sheet);
            done = true;
        };
        auto t = run();
        ASSERT_TRUE(waitFor([] { return topChild(u"scriptUsePosition"_s) != nullptr; }));
        // The progress block of the playing song, the button 30 units below it.
        auto *block = qobject_cast<AudioProgressHelp *>(topChild(u"scriptTimeProgress"_s));
        ASSERT_TRUE(block);
        // The label shows whole seconds, so 65500 ms reads 01:05 and the half second is dropped.
        EXPECT_TRUE(waitFor([&] { return block->current()->text() == u"01:05"_s; }));
        EXPECT_EQ(block->durationLabel()->text(), Parsezq_c::formatDurationToStr(std::chrono::milliseconds(player->duration.value())));
        QWidget *use = topChild(u"scriptUsePosition"_s);
        // Top of the button minus bottom of the block. Both are mapped to the popup first, since
        // they may have different parents.
        const int gap = use->mapTo(MyPopup::topModal(), QPoint(0, 0)).y() - block->mapTo(MyPopup::topModal(), QPoint(0, block->height())).y();
        // r() scales the 30 units to the current window, and the tolerance absorbs rounding to
        // whole pixels.
        EXPECT_NEAR(gap, r(30), 1.5);
        tapTop(u"scriptUsePosition"_s);
        ASSERT_TRUE(waitFor([&] { return done; }));
        // The button returns the position in milliseconds, not the rounded label: 65500, where
        // 01:05 alone would give 65000.
        EXPECT_EQ(time, 65500);
    }
    // Playback is stopped while the player is still registered; the pointer is then cleared before
    // the player is destroyed at the end of the test.
    runTask(player->stop());
    MyMediaPlayer_c::setInstance(nullptr);
}

TEST_F(ScriptPagesTest, Renders)
{
    const auto set = sampleSet();
    // The function builds a new page on each call, so no render depends on the state of another.
    renderBoth(u"script_add_page"_s, [] {
        auto *page = new AddScriptPage(QVariant());
        page->addCondition(std::make_shared<ScriptCondition_c>(ScriptConditionType_e::Seek, JsonNode_c::object({{u"seek"_s, 90000}})));
        page->addCondition(std::make_shared<ScriptCondition_c>(ScriptConditionType_e::Init, JsonNode_c::object()));
        page->addWork(std::make_shared<ScriptWork_c>(ScriptWorkType_e::SetVolume, JsonNode_c::object({{u"setVolume"_s, 50}})));
        return page;
    });
    renderBoth(u"script_add_page_empty"_s, [] { return new AddScriptPage(QVariant::fromValue(ScriptType_e::Playlist)); });
    // The second sample task has two conditions and two works, so the image shows rows with and
    // without a value.
    renderBoth(u"script_edit_page"_s, [set] { return new EditScriptPage(QVariant::fromValue(set->list[1])); });
    renderPopupBoth(u"script_sheet"_s, [set] {
        // Nobody waits for the sheet's result here, so its coroutine is detached and the popup
        // stays open to be rendered. The set is captured by value to keep it alive meanwhile.
        snvDetach(ScriptControlBottomSheet::showControlScript(set, ScriptType_e::Song,
                                                              [](std::shared_ptr<ScriptEntity_c>) -> QCoro::Task<bool> { co_return true; }),
                  "test.sheet");
    });
    renderPopupBoth(u"script_condition_picker"_s, [] {
        snvDetach(ScriptControlBottomSheet::showSelectCondition(ScriptConditionType_c::getEnableTypeList(ScriptType_e::Playlist),
                                                                ScriptType_e::Playlist),
                  "test.conditions");
    });
    renderPopupBoth(u"script_work_picker"_s, [] {
        snvDetach(ScriptControlBottomSheet::showSelectWork(ScriptWorkType_c::getEnableTypeList(ScriptType_e::Song)), "test.works");
    });
    renderPopupBoth(u"script_time_sheet"_s, [] { snvDetach(ScriptControlBottomSheet::showSelectTimePoint(u"选择跳转的时间点"_s), "test.time"); });
    renderPopupBoth(u"script_volume_sheet"_s, [] { snvDetach(ScriptControlBottomSheet::showSetVolume(u"调整音量"_s), "test.volume"); });
    renderPopupBoth(u"script_speed_sheet"_s, [] { snvDetach(ScriptControlBottomSheet::showSetSpeed(u"调整播放速度"_s), "test.speed"); });
}

} // namespace
