// The music animation: the type codes and rows, the tick's arithmetic (wrap-around, silent
// columns, the three looks), the plugin switch making and dropping the controller from its rows,
// the page's type list and switch row, the spectrum points, and the renders.
#include "audiofx_fixture.h"

#include "kit/buttons.h"
#include "kit/list/list_item_view.h"
#include "kit/list/list_widget.h"
#include "kit/switches.h"
#include "nowplaying/media_progress_asks.h"
#include "nowplaying/nowplaying_asks.h"
#include "nowplaying/warp_audio_wave.h"
#include "settings/audio_wave_controller.h"
#include "settings/audio_wave_page.h"
#include "settings/audio_wave_view.h"
#include "support/layout_probe.h"
#include "shell/shell_asks.h"

using namespace Qt::StringLiterals;

namespace {

// Makes a spectrum from column heights, with the loudest as maxPoint, the value the tick's
// expected shares are measured against.
SnvAudioWaveImage_c awWave(QList<int> cols)
{
    SnvAudioWaveImage_c w;
    w.list = cols;
    // An empty list gets 1, because max_element would return the end iterator there, which must
    // not be dereferenced.
    w.maxPoint = cols.isEmpty() ? 1 : *std::max_element(cols.cbegin(), cols.cend());
    return w;
}

// Fixture for tests that use the shared controller and the shared spectrum. Both are reached
// through static functions and so outlive a test; TearDown drops the controller and clears the
// spectrum before the base class tears down.
class AudioWaveTest : public AudioFxTest
{
protected:
    void TearDown() override
    {
        QCoro::waitFor(AudioWaveController::setEnabled(false));
        _BuildAudioWave::wave().notify(std::nullopt);
        AudioFxTest::TearDown();
    }
    void enable()
    {
        // Switches the plugin on through the shell's entry point, then lets the resulting events
        // run before a test looks at the controller.
        QCoro::waitFor(ShellAsks::enableAudioWave(true));
        drain();
    }
};

} // namespace

TEST(AudioWaveType, CodesNamesAndLines)
{
    EXPECT_EQ(AudioWaveType_c::values(), (QList<AudioWaveType_e>{AudioWaveType_e::None, AudioWaveType_e::IOS_Siri_7,
                                                                  AudioWaveType_e::IOS_Siri_9, AudioWaveType_e::IconScale}));
    // Only 1 to 3 name a look. Other numbers and a missing value read as None, so an odd stored
    // row cannot break the start.
    const QList<std::pair<std::optional<qint64>, AudioWaveType_e>> reads{
        {1, AudioWaveType_e::IOS_Siri_7}, {2, AudioWaveType_e::IOS_Siri_9}, {3, AudioWaveType_e::IconScale},
        {4, AudioWaveType_e::None},       {7, AudioWaveType_e::None},       {std::nullopt, AudioWaveType_e::None}};
    for (const auto &[code, type] : reads)
        EXPECT_EQ(AudioWaveType_c::fromCode(code), type) << code.value_or(-1);
    // None takes part in the round trip too: whatever toCode gives for it must read back as None.
    for (AudioWaveType_e t : AudioWaveType_c::values())
        EXPECT_EQ(AudioWaveType_c::fromCode(AudioWaveType_c::toCode(t)), t);
    EXPECT_EQ(AudioWaveType_c::toName(AudioWaveType_e::IconScale), u"鼓面"_s);
    EXPECT_TRUE(AudioWaveType_c::toDepict(AudioWaveType_e::None)->contains(u"\n"_s));
    EXPECT_FALSE(AudioWaveType_c::toDepict(AudioWaveType_e::IOS_Siri_7));
}

TEST(AudioWaveTick, ValuesOfTheThreeLooks)
{
    // A local controller is enough here, since ticks are fed by hand and no plugin switch is
    // involved.
    AudioWaveController c;
    // None: no subscription and nothing fed.
    c.init(AudioWaveType_e::None, false);
    EXPECT_FALSE(c.hasPositionWorker());
    // With no look chosen there is nothing to feed, so the value is dropped and no controller is
    // made for it.
    c.setValue(0.7);
    EXPECT_FALSE(c.ios9Controller || c.ios7Controller || c.scaleController);

    // Against the loudest column of 100 the shares are 0, 0.1, 1 and 0.05; each column covers 100
    // ms and the list repeats after 400 ms.
    const SnvAudioWaveImage_c wave = awWave({0, 10, 100, 5});
    c.init(AudioWaveType_e::IOS_Siri_9, false);
    ASSERT_TRUE(c.ios9Controller);
    EXPECT_EQ(c.ios9Controller->amplitude, 0);
    EXPECT_EQ(c.ios9Controller->speed, 0.2);
    // Position 1.05 s: column 10 % 4 = 2 (the loudest): amplitude 1, speed 0.16.
    c.tick(1050, wave, true, true);
    EXPECT_DOUBLE_EQ(c.ios9Controller->amplitude, 1);
    EXPECT_DOUBLE_EQ(c.ios9Controller->speed, 0.16);
    // x = 0.1 gives v = 0.4.
    c.tick(150, wave, true, true);
    // 150 ms falls in column 1, height 10 of 100. The speed is a sixth of v, about 0.067.
    EXPECT_DOUBLE_EQ(c.ios9Controller->amplitude, 0.7);
    EXPECT_DOUBLE_EQ(c.ios9Controller->speed, 0.4 / 6);
    // A silent column flattens.
    c.tick(0, wave, true, true);
    // Silence sets the speed to 0 as well; it does not go back to the 0.2 that init gave.
    EXPECT_EQ(c.ios9Controller->amplitude, 0);
    EXPECT_EQ(c.ios9Controller->speed, 0);
    // Not shown, not playing or no columns: nothing changes.
    c.tick(150, wave, false, true);
    c.tick(150, wave, true, false);
    c.tick(150, awWave({}), true, true);
    c.tick(150, std::nullopt, true, true);
    // Position 150 would have set 0.7, so an amplitude still at 0 shows that all four ticks were
    // ignored.
    EXPECT_EQ(c.ios9Controller->amplitude, 0);

    // A second init replaces the look: the old controller is gone before the new one is fed.
    c.init(AudioWaveType_e::IOS_Siri_7, false);
    EXPECT_FALSE(c.ios9Controller);
    ASSERT_TRUE(c.ios7Controller);
    EXPECT_EQ(c.ios7Controller->color, QColor::fromRgba(0xFFA3B4CE));
    EXPECT_EQ(c.ios7Controller->frequency, 6);
    // The same column and the same v = 0.4, but this look takes half of it as amplitude and a
    // tenth as speed.
    c.tick(150, wave, true, true);
    EXPECT_DOUBLE_EQ(c.ios7Controller->amplitude, 0.2);
    EXPECT_DOUBLE_EQ(c.ios7Controller->speed, 0.04);
    // 200 ms is column 2, the loudest: half and a tenth of 1.
    c.tick(200, wave, true, true);
    EXPECT_DOUBLE_EQ(c.ios7Controller->amplitude, 0.5);
    EXPECT_DOUBLE_EQ(c.ios7Controller->speed, 0.1);
    // A negative value is held at 0 and does not turn into a negative amplitude.
    c.setValue(-1);
    EXPECT_EQ(c.ios7Controller->amplitude, 0);

    c.init(AudioWaveType_e::IconScale, false);
    ASSERT_TRUE(c.scaleController);
    EXPECT_EQ(c.scaleValue(), 0.5);
    c.tick(150, wave, true, true);
    EXPECT_DOUBLE_EQ(c.scaleController->target(), 0.4); // scale 0.8 + 0.4 x 0.4 = 0.96
    // Silence goes back to the resting 0.5 and not to 0: 0.8 + 0.4 x 0.5 = 1, the icon's natural
    // size.
    c.tick(0, wave, true, true);
    EXPECT_DOUBLE_EQ(c.scaleController->target(), 0.5);
    c.disposeController();
    EXPECT_FALSE(c.scaleController);
    EXPECT_FALSE(c.hasPositionWorker());
}

TEST_F(AudioWaveTest, PluginSwitchMakesTheControllerFromItsRows)
{
    // The rows are written before the switch, because the controller takes its type and its
    // spectrum flag from them when it is made.
    putRow(AudioWaveController::rowType, u"3"_s);
    putRow(AudioWaveController::rowShowProgressWave, u"true"_s);
    EXPECT_FALSE(AudioWaveController::held());
    // The asks must answer without a controller too, so other pages need not know whether the
    // plugin is on.
    EXPECT_EQ(NowplayingAsks::audioWaveType(), WarpWaveType_e::None);
    EXPECT_FALSE(MediaProgressAsks::showProgressWave()) << "no controller, no spectrum on the seek bar";
    enable();
    AudioWaveController *c = AudioWaveController::held();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, AudioWaveType_e::IconScale);
    EXPECT_TRUE(c->showProgressWave);
    EXPECT_TRUE(MediaProgressAsks::showProgressWave());
    EXPECT_TRUE(c->hasPositionWorker());
    EXPECT_EQ(NowplayingAsks::audioWaveType(), WarpWaveType_e::IconScale);
    EXPECT_EQ(NowplayingAsks::audioWaveScale(), 0.5);
    // The stored type is applied, not stored again.
    EXPECT_EQ(row(AudioWaveController::rowType), u"3"_s);

    // The now-playing route's reset and the player's pause feed 0.
    c->setValue(1);
    // The 1 fed just before moves the target off its resting place, so the reset has something to
    // undo.
    ShellAsks::resetAudioWave();
    EXPECT_DOUBLE_EQ(c->scaleController->target(), 0.5);

    // From here on c must not be used, as the controller it points to is dropped; the checks below
    // ask held() again.
    QCoro::waitFor(ShellAsks::enableAudioWave(false));
    EXPECT_FALSE(AudioWaveController::held());
    EXPECT_FALSE(MediaProgressAsks::showProgressWave());
    EXPECT_EQ(NowplayingAsks::audioWaveType(), WarpWaveType_e::None);
    // Without a controller the scale is an empty optional, not 0.5, so a caller can tell "off"
    // from "at rest".
    EXPECT_FALSE(NowplayingAsks::audioWaveScale());

    // A stored code 7 reads as None.
    putRow(AudioWaveController::rowType, u"7"_s);
    enable();
    ASSERT_TRUE(AudioWaveController::held());
    EXPECT_EQ(AudioWaveController::held()->type, AudioWaveType_e::None);
    EXPECT_FALSE(AudioWaveController::held()->hasPositionWorker());
}

// Each type's description is drawn whole at the default window and a narrow one: a long line
// wraps and its row grows with it, the next row's name below it.
TEST_F(AudioWaveTest, TypeDescriptionsAreDrawnWhole)
{
    enable();
    for (const QSize size : {QSize(960, 540), QSize(540, 960)}) {
        // Names the window width in any failure below, since both sizes run the same checks.
        SCOPED_TRACE(size.width());
        window->resize(size);
        // The widget and MyScreen_c are told the size separately, and both before the page is
        // opened.
        MyScreen_c::setWindowSize(size);
        SnvRoute_c::open(u"/plugins/audioWave"_s);
        drain();
        auto *page = qobject_cast<AudioWavePage *>(topPage());
        ASSERT_TRUE(page);
        page->resize(window->size());
        drain();
        const QStringList cut = sonvia::test::cutTexts(page);
        // Only the description lines count here, picked out by how they begin; another shortened
        // text does not fail the test.
        EXPECT_FALSE(std::any_of(cut.begin(), cut.end(), [](const QString &c) { return c.startsWith(u"• "_s) || c.startsWith(u"在播放页面"_s); }))
            << cut.join(u'\n').toStdString();
        auto *list = page->findChild<MyListBase *>(u"waveList"_s);
        ASSERT_TRUE(list);
        // Four types give three neighbouring pairs. A row the list has not built comes back null
        // and is skipped.
        for (int i = 0; i + 1 < 4; ++i) {
            QWidget *a = list->itemView(i), *b = list->itemView(i + 1);
            if (a && b) {
                EXPECT_LE(a->geometry().bottom(), b->geometry().top()) << i;
            }
            if (a) {
                // A wrapping row is measured at its actual width, since its needed height depends
                // on it. The extra pixel allows for rounding.
                EXPECT_GE(a->height() + 1, a->hasHeightForWidth() ? a->heightForWidth(a->width()) : a->sizeHint().height())
                    << i << " hfw=" << a->hasHeightForWidth() << " w=" << a->width();
            }
        }
        // Leaves the page so that the next size builds a new one.
        SnvRoute_c::back();
        drain();
    }
}

TEST_F(AudioWaveTest, PageUsesTypesAndSwitchesTheSpectrum)
{
    enable();
    SnvRoute_c::open(u"/plugins/audioWave"_s);
    drain();
    auto *page = qobject_cast<AudioWavePage *>(topPage());
    ASSERT_TRUE(page);
    page->resize(window->size());
    drain();
    auto *list = page->findChild<MyListBase *>(u"waveList"_s);
    ASSERT_TRUE(list);
    // Finds what a row shows at its end, either the use button or the in-use label. It is asked
    // again after each change, because choosing a type swaps one for the other.
    auto actionOf = [list](int i) -> QWidget * {
        QWidget *row = list->itemView(i);
        if (!row)
            return nullptr;
        if (auto *b = row->findChild<MyBtn *>(u"waveUse"_s))
            return b;
        return row->findChild<MyTextCross *>(u"waveInUse"_s);
    };
    ASSERT_TRUE(actionOf(0));
    EXPECT_EQ(actionOf(0)->objectName(), u"waveInUse"_s); // None is the type in use
    // "鼓面" writes "3"; "无" removes the row.
    static_cast<MyBtn *>(actionOf(3))->params().onTap();
    drain();
    EXPECT_EQ(AudioWaveController::held()->type, AudioWaveType_e::IconScale);
    EXPECT_EQ(row(AudioWaveController::rowType), u"3"_s);
    EXPECT_EQ(actionOf(3)->objectName(), u"waveInUse"_s);
    EXPECT_EQ(actionOf(0)->objectName(), u"waveUse"_s);
    // The cast is valid only because the check above has shown that row 0 now holds the button and
    // not the label.
    static_cast<MyBtn *>(actionOf(0))->params().onTap();
    drain();
    // None is stored as a missing row, which reads back as None.
    EXPECT_EQ(row(AudioWaveController::rowType), std::nullopt);

    // The switch row writes true, and removes the row when turned off.
    auto *settingList = page->findChild<MySettingList *>(u"waveSettingList"_s);
    ASSERT_TRUE(settingList);
    tapRow(settingList, u"音乐进度条频谱"_s);
    EXPECT_TRUE(AudioWaveController::held()->showProgressWave);
    EXPECT_EQ(row(AudioWaveController::rowShowProgressWave), u"true"_s);
    auto *sw = settingList->findChild<MySwitchBool *>(u"rowSwitch"_s);
    ASSERT_TRUE(sw);
    EXPECT_TRUE(sw->value());
    EXPECT_TRUE(MediaProgressAsks::showProgressWave());
    tapRow(settingList, u"音乐进度条频谱"_s);
    EXPECT_EQ(row(AudioWaveController::rowShowProgressWave), std::nullopt);
    // The same switch widget is read after both taps, so the row has to update it in place and not
    // replace it.
    EXPECT_FALSE(sw->value());
    EXPECT_FALSE(MediaProgressAsks::showProgressWave());
}

TEST(AudioWaveSpectrum, PointsAndSpan)
{
    // Four columns: every point from its own column.
    EXPECT_EQ(AudioWaveChart::spectrumPoints({4, 8, 2, 6}),
              (QList<QPointF>{{0, 4}, {1, 8}, {2, 2}, {3, 6}}));
    // Six columns leave room for the five-column window at indexes 2 and 3. The weights add up to
    // 1.8, so the evenly rising columns give 1.8 x 3 = 5.4 and 1.8 x 4 = 7.2.
    const QList<QPointF> pts = AudioWaveChart::spectrumPoints({1, 2, 3, 4, 5, 6});
    ASSERT_EQ(pts.size(), 6);
    EXPECT_DOUBLE_EQ(pts[2].y(), 0.25 * 1 + 0.4 * 2 + 0.5 * 3 + 0.4 * 4 + 0.25 * 5);
    EXPECT_DOUBLE_EQ(pts[3].y(), 0.25 * 2 + 0.4 * 3 + 0.5 * 4 + 0.4 * 5 + 0.25 * 6);
    // The last two columns lack two neighbours to the right and keep their own height; with four
    // columns no index has two on both sides.
    EXPECT_EQ(pts[4].y(), 5);
    EXPECT_EQ(pts[5].y(), 6);
    EXPECT_TRUE(AudioWaveChart::spectrumPoints({}).isEmpty());
    EXPECT_EQ(AudioWaveChart::chartMaxY({}), 1);
    // The top never falls below 1, so an empty or very quiet spectrum still has a usable axis.
    EXPECT_EQ(AudioWaveChart::chartMaxY({{0, 0.5}}), 1);
    // The top comes from the smoothed points: 7.2, above the highest raw column of 6.
    EXPECT_DOUBLE_EQ(AudioWaveChart::chartMaxY(pts), pts[3].y());
}

TEST_F(AudioWaveTest, Renders)
{
    enable();
    EXPECT_EQ(renderBoth(u"audio_wave"_s, [] { return new AudioWavePage(); }).size(), 4);
    // Rendered before a spectrum is sent, so the view has only its empty state to show.
    EXPECT_EQ(renderBoth(u"audio_wave_view_empty"_s, [] { return new AudioWaveView(); }).size(), 4);
    QList<int> cols;
    // A slow wave with a small sawtooth on it, so the columns differ visibly and stay above 0. For
    // i = 9: 50 + 40 x sin(1.5) + 2 x 3 is about 95.9, cut to 95.
    for (int i = 0; i < 120; ++i)
        cols << int(50 + 40 * std::sin(i / 6.0) + (i % 7) * 3);
    _BuildAudioWave::wave().notify(awWave(cols));
    EXPECT_EQ(renderBoth(u"audio_wave_view"_s, [] {
                  auto *v = new AudioWaveView();
                  // qWait runs the event loop so the transition can finish; checking or rendering
                  // at once could still meet the empty view.
                  QTest::qWait(200); // the 150 ms transition
                  EXPECT_FALSE(v->chart()->isEmptyView());
                  return v;
              }).size(),
              4);
}
