// The keyboard shortcuts: the stored row of the bindings, the display texts, the registration of
// the hot keys (offscreen: no global grab, so every combination works inside the window), the
// in-window shortcuts on real key events, and the page with its binding dialog.
#include "settings_fixture.h"
#include "support/layout_probe.h"

#include "platform/global_hot_keys.h"
#include "playback/my_player_mpvlink.h"
#include "settings/custom_keyboard_page.h"
#include "settings/custom_shortcut_key_ext.h"
#include "settings/hot_key_window_shortcuts.h"
#include "shell/shell_asks.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Key codes are written in hex here but stored in decimal: 0x70013 is 458771, the keyCode in the
// JSON texts below.
constexpr qint64 kKeyP = 0x70013;
constexpr qint64 kKeyF5 = 0x7003E;

// A test that binds a key has to clear it again before it ends, through the setting or through the
// dialog, because the teardown registers whatever is still bound.
class CustomKeyboardTest : public SettingsTest
{
protected:
    void TearDown() override
    {
        // The report and the list of created hot keys are static and outlive a single test, so the
        // registration is run again while the base fixture is still up.
        CustomShortcutKeyExt_c::registerKeys(); // nothing bound by now: only the media keys stay
        SettingsTest::TearDown();
    }
    // The open binding dialog's content.
    static HotKeyCaptureView *capture()
    {
        // Only the topmost modal is searched. A null result means that no modal is open or that
        // another one lies on top, which is how the tests check that the dialog has closed.
        QWidget *top = MyPopup::topModal();
        return top ? top->findChild<HotKeyCaptureView *>() : nullptr;
    }
    CustomKeyboardPage *openPage()
    {
        // The page goes through the route table as in the program. The queued work has to run
        // before the new page can be found on top.
        SnvRoute_c::open(u"/setting/ui/customKeyboard"_s);
        drain();
        auto *page = qobject_cast<CustomKeyboardPage *>(topPage());
        // A wrong or missing page gives null, which the callers stop at with ASSERT_TRUE.
        if (page)
            page->resize(window->size());
        return page;
    }
    // `row` is the place on the page, which is not the action's code. The row has to exist, since
    // it is used without a check; a row without the value text gives an empty string.
    static QString rowText(CustomKeyboardPage *page, int row)
    {
        auto *text = page->list()->row(row)->findChild<MyText *>(u"hotKeyValue"_s);
        return text ? text->text : QString();
    }
};

// ---- stored row and display texts

TEST_F(CustomKeyboardTest, RowHoldsEachBindingAsTheTextOfItsObject)
{
    // The members of a combination go in the order key code, alt, shift, control, meta, so this
    // one is Alt + Control + P. A wrong order would still compile, as the flags are all bools.
    setting->setCustomShortKey(CustomShortcutKey_e::Play, HotKeyCombo{kKeyP, true, false, true, false});
    // The outer name "1" is the number of the action. Its value is JSON kept as text inside JSON,
    // hence the two levels of escaping.
    EXPECT_EQ(row(12000034),
              u"{\"1\":\"{\\\"keyCode\\\":458771,\\\"alt\\\":true,\\\"shift\\\":false,\\\"control\\\":true,\\\"meta\\\":false}\"}"_s);
    // Clearing the last binding removes the row instead of leaving an empty object in it.
    setting->setCustomShortKey(CustomShortcutKey_e::Play, std::nullopt);
    EXPECT_FALSE(row(12000034).has_value());
}

TEST_F(CustomKeyboardTest, StoredRowsReadWithBadMembersSkipped)
{
    // `readable` false means that no map comes back at all. `actions` lists the expected keys in
    // the order in which the map gives them.
    struct Case
    {
        QString text;
        bool readable;
        QList<CustomShortcutKey_e> actions;
    };
    // Shift, control and meta are left out on purpose: a stored combination without them still
    // reads.
    const QString play = u"\"{\\\"keyCode\\\":458771,\\\"alt\\\":true}\""_s;
    // In the first three cases one member is dropped and the other survives: 9 is no action, and 2
    // has either no key code or one that is text. The last three hold a single member each and
    // give no map: a name that is no number, a flag stored as 1 instead of true, and an object
    // where text is expected.
    const QList<Case> cases{
        {u"{\"1\":"_s + play + u",\"9\":"_s + play + u'}', true, {CustomShortcutKey_e::Play}},
        {u"{\"2\":\"{\\\"alt\\\":true}\",\"1\":"_s + play + u'}', true, {CustomShortcutKey_e::Play}},
        {u"{\"2\":\"{\\\"keyCode\\\":\\\"x\\\"}\",\"3\":"_s + play + u'}', true, {CustomShortcutKey_e::PrevSong}},
        {u"{\"one\":"_s + play + u'}', false, {}},
        {u"{\"1\":\"{\\\"keyCode\\\":458771,\\\"alt\\\":1}\"}"_s, false, {}},
        {u"{\"1\":{\"keyCode\":458771}}"_s, false, {}},
    };
    for (const Case &c : cases) {
        const auto map = CustomShortcutKey_c::fromJson(c.text);
        // An ASSERT, because the map is dereferenced below and must not be empty for a case marked
        // readable.
        ASSERT_EQ(map.has_value(), c.readable) << c.text.toStdString();
        if (!map)
            continue;
        QList<CustomShortcutKey_e> actions;
        for (const auto &[a, combo] : *map)
            actions << a;
        EXPECT_EQ(actions, c.actions) << c.text.toStdString();
    }
}

TEST_F(CustomKeyboardTest, KeyFormatAndNames)
{
    // The size of the name table is pinned, so adding or dropping a key name has to change this
    // number too.
    EXPECT_EQ(CustomShortcutKeyExt_c::keyNameCount(), 269);
    // The modifiers appear in the fixed order Alt, Shift, Control, Meta, with the key name last. A
    // code without a name is printed in decimal: 0x70032 gives 458802.
    const QList<std::pair<std::optional<HotKeyCombo>, QString>> cases{
        {std::nullopt, u"无"_s},
        {HotKeyCombo{kKeyP, true, false, true, false}, u"Alt + Control + Key P"_s},
        {HotKeyCombo{kKeyF5, true, true, true, true}, u"Alt + Shift + Control + Meta + F5"_s},
        {HotKeyCombo{0x70032}, u"[未知:458802]"_s},
        {HotKeyCombo{0x70067}, u"Numpad Equal ="_s},
        {HotKeyCombo{0x5FF1F}, u"Game Button Z"_s},
        {HotKeyCombo{0xC029F}, u"Show All Windows"_s},
        {HotKeyCombo{0x70027}, u"Digit 0"_s},
        {HotKeyCombo{0xC00CD}, u"Media Play Pause"_s},
        {HotKeyCombo{0x10}, u"Hyper"_s},
    };
    for (const auto &[combo, text] : cases)
        EXPECT_EQ(CustomShortcutKeyExt_c::keyFormat(combo), text);
    // The names stand in the order of the action codes, which start at 1, so code 8 is found at
    // index 7. The page uses another order.
    const QStringList names{u"播放"_s, u"暂停"_s, u"上一曲"_s, u"下一曲"_s, u"切换前台/后台"_s, u"应用内音量+"_s,
                            u"应用内音量-"_s, u"开启/关闭悬浮歌词"_s};
    for (int code = 1; code <= 8; ++code)
        EXPECT_EQ(CustomShortcutKeyExt_c::toName(CustomShortcutKey_e(code)), names[code - 1]) << code;
}

// ---- registration

TEST_F(CustomKeyboardTest, RegistrationWithoutGlobalGrabKeepsEveryCombinationInTheWindow)
{
    // The numbers below hold only without a global grab, so the test stops here if one is
    // available.
    ASSERT_FALSE(PlatformGlobalHotKeys_c::to().available()); // offscreen
    setting->setCustomShortKey(CustomShortcutKey_e::VolumeAdd, HotKeyCombo{kKeyF5, false, false, true});
    // This is a reference to the static report, so the checks after the second change see the new
    // registration without fetching it again.
    const auto &report = CustomShortcutKeyExt_c::lastReport;
    // One binding plus the six media keys makes seven. None is granted globally, so all seven have
    // to turn up among the in-window shortcuts.
    EXPECT_EQ(report.asked, 7);
    EXPECT_EQ(report.granted, 0);
    EXPECT_TRUE(CustomShortcutKeyExt_c::createdHotKeys.isEmpty());
    EXPECT_EQ(HotKeyWindowShortcuts_c::to().count(), 7);
    EXPECT_TRUE(HotKeyWindowShortcuts_c::to().contains(PlatformHotKey_c{kKeyF5, false, false, true, false}));
    // Clearing the only binding deletes the row and still claims the six media keys.
    setting->setCustomShortKey(CustomShortcutKey_e::VolumeAdd, std::nullopt);
    EXPECT_FALSE(row(12000034).has_value());
    EXPECT_EQ(report.asked, 6);
    EXPECT_EQ(HotKeyWindowShortcuts_c::to().count(), 6);
}

// The in-window shortcuts act on real key events delivered to a focused widget.
TEST_F(CustomKeyboardTest, InWindowShortcutsFireOnKeyPresses)
{
    MyPlayerMpvlink_c player(false);
    MyMediaPlayer_c::setInstance(&player);
    // Declared after the player and therefore destroyed before it, so the registered instance is
    // reset while the player still exists.
    struct Unset
    {
        ~Unset() { MyMediaPlayer_c::setInstance(nullptr); }
    } unset;
    // The volume moves by 0.1 a press: 0.5 goes up once to 0.6, stays there on Shift + Up, and two
    // presses down bring it to 0.4.
    player.setVolume(0.5);
    setting->setCustomShortKey(CustomShortcutKey_e::VolumeAdd, HotKeyCombo{0x70052, false, false, true}); // Control + Up
    setting->setCustomShortKey(CustomShortcutKey_e::VolumeSub, HotKeyCombo{0x70051, false, false, true}); // Control + Down
    setting->setCustomShortKey(CustomShortcutKey_e::Puase, HotKeyCombo{kKeyF5});
    // The widget is a child of the window but lives on the stack. It is destroyed when the test
    // body ends, before the fixture's window, so the window does not delete it.
    QWidget target(window.get());
    target.setFocusPolicy(Qt::StrongFocus);
    target.show();
    target.setFocus();
    QTest::keyClick(&target, Qt::Key_Up, Qt::ControlModifier);
    drain();
    // The steps are floating point sums, so the value is compared with a tolerance.
    EXPECT_NEAR(player.volumeEvent.value(), 0.6, 1e-6);
    QTest::keyClick(&target, Qt::Key_Up, Qt::ShiftModifier); // another combination: nothing
    QTest::keyClick(&target, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(&target, Qt::Key_Down, Qt::ControlModifier);
    drain();
    EXPECT_NEAR(player.volumeEvent.value(), 0.4, 1e-6);

    // A key without Control/Alt/Meta is left to a text field that has the focus.
    int presses = 0;
    HotKeyWindowShortcuts_c::to().add(PlatformHotKey_c{0x70004}, [&presses] { ++presses; }); // Key A
    QLineEdit edit(window.get());
    edit.show();
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_A);
    drain();
    // The text field took the letter and the handler did not run. The same key on the plain widget
    // below does run it, so focus alone makes the difference.
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(edit.text(), u"a"_s);
    target.setFocus();
    QTest::keyClick(&target, Qt::Key_A);
    drain();
    EXPECT_EQ(presses, 1);
    // The teardown expects that nothing is bound any more.
    for (auto a : {CustomShortcutKey_e::VolumeAdd, CustomShortcutKey_e::VolumeSub, CustomShortcutKey_e::Puase})
        setting->setCustomShortKey(a, std::nullopt);
}

// ---- the page

TEST_F(CustomKeyboardTest, PageRowsInTheirOrderWithTheirCombinations)
{
    setting->setCustomShortKey(CustomShortcutKey_e::VolumeSub, HotKeyCombo{kKeyP, true, false, true});
    CustomKeyboardPage *page = openPage();
    ASSERT_TRUE(page);
    // This is the order of the page. The floating lyrics come fifth here, although their action
    // code is 8.
    const QStringList titles{u"播放"_s, u"暂停"_s, u"上一曲"_s, u"下一曲"_s, u"开启/关闭悬浮歌词"_s,
                             u"切换前台/后台"_s, u"应用内音量+"_s, u"应用内音量-"_s};
    // The rows are indexed below, so a wrong count has to stop the test.
    ASSERT_EQ(page->list()->rows.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(page->list()->rows[i].title, titles[i]);
    EXPECT_EQ(rowText(page, 0), u"『无』"_s);
    EXPECT_EQ(rowText(page, 7), u"『Alt + Control + Key P』"_s);
    setting->setCustomShortKey(CustomShortcutKey_e::VolumeSub, std::nullopt);
}

TEST_F(CustomKeyboardTest, BindingDialogRecordsWarnsAndSaves)
{
    CustomKeyboardPage *page = openPage();
    ASSERT_TRUE(page);
    tapRow(page->list(), u"播放"_s);
    HotKeyCaptureView *view = capture();
    ASSERT_TRUE(view);
    EXPECT_EQ(alertTitle(), u"播放 快捷键"_s);
    EXPECT_EQ(view->comboText(), u"『无快捷键』请按下按键"_s);
    EXPECT_EQ(view->hintText(), QString());

    // Shift alone changes nothing; Shift + F5 is taken with its flag and no single-key warning.
    QTest::keyClick(view, Qt::Key_Shift, Qt::ShiftModifier);
    // A modifier by itself is not a combination, so nothing is pending yet.
    EXPECT_FALSE(view->pending.has_value());
    QTest::keyClick(view, Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(view->pending.has_value());
    EXPECT_EQ(view->comboText(), u"Shift + F5"_s);
    EXPECT_EQ(view->hintText(), u"ESC 取消快捷键"_s);
    EXPECT_EQ(view->warningText(), QString());
    // F5 alone: the single-key warning, and it can be saved.
    QTest::keyClick(view, Qt::Key_F5);
    // This is only advice. A function key may stand alone, while a letter gets the other warning
    // below.
    EXPECT_EQ(view->warningText(), u"不建议设置单个按键的快捷键，这容易冲突"_s);
    // A letter alone: the modifier warning.
    QTest::keyClick(view, Qt::Key_P);
    EXPECT_EQ(view->warningText(), u"该按键应包含『Ctrl/Shift/Alt/Meta』进行区分"_s);
    // Backspace is ignored; Enter confirms and is never bound.
    QTest::keyClick(view, Qt::Key_Backspace);
    // The pending key is still the P pressed before Backspace.
    EXPECT_EQ(view->pending->keyCode, kKeyP);
    // Each press replaces the pending combination as a whole, so P alone becomes Alt + Control +
    // P.
    QTest::keyClick(view, Qt::Key_P, Qt::AltModifier | Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Return);
    drain();
    EXPECT_FALSE(capture());
    EXPECT_EQ(MyPopup::currentToastText(), u"已为『播放』设置快捷键"_s);
    ASSERT_EQ(setting->customShortKeys.size(), 1);
    EXPECT_EQ(setting->customShortKeys[0].second, (HotKeyCombo{kKeyP, true, false, true, false}));
    EXPECT_EQ(rowText(page, 0), u"『Alt + Control + Key P』"_s);
    EXPECT_TRUE(row(12000034).has_value());

    // The same combination for another action is refused; the dialog stays open.
    tapRow(page->list(), u"上一曲"_s);
    view = capture();
    ASSERT_TRUE(view);
    QTest::keyClick(view, Qt::Key_P, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(view->warningText(), u"该快捷键已被『播放』占用"_s);
    QTest::keyClick(view, Qt::Key_F5);
    // The warning is worked out anew for each press: the clash disappears with F5 and is back with
    // the next press.
    EXPECT_EQ(view->warningText(), u"不建议设置单个按键的快捷键，这容易冲突"_s);
    QTest::keyClick(view, Qt::Key_P, Qt::AltModifier | Qt::ControlModifier);
    answerAlert(true);
    EXPECT_TRUE(capture());
    // Confirming shows the same text as a toast that the dialog showed as its warning.
    EXPECT_EQ(MyPopup::currentToastText(), u"该快捷键已被『播放』占用"_s);
    EXPECT_EQ(setting->customShortKeys.size(), 1);
    answerAlert(false);
    EXPECT_FALSE(capture());

    // The unchanged combination again: the dialog closes without a toast or a change.
    QCoro::waitFor(MyPopup::closeEasy(false));
    drain();
    tapRow(page->list(), u"播放"_s);
    view = capture();
    ASSERT_TRUE(view);
    // With a binding present the dialog starts from it, without the prompt to press a key.
    EXPECT_EQ(view->comboText(), u"Alt + Control + Key P"_s);
    answerAlert(true);
    EXPECT_FALSE(capture());
    // The toast of the refusal was closed before this step, so an empty text means that confirming
    // an unchanged combination shows none.
    EXPECT_EQ(MyPopup::currentToastText(), QString());

    // Escape clears; confirming removes the binding and its row.
    tapRow(page->list(), u"播放"_s);
    view = capture();
    ASSERT_TRUE(view);
    QTest::keyClick(view, Qt::Key_Escape);
    // Escape empties the pending combination but leaves the dialog open. The stored binding goes
    // only with the confirmation.
    EXPECT_FALSE(view->pending.has_value());
    EXPECT_EQ(view->warningText(), QString());
    answerAlert(true);
    EXPECT_EQ(MyPopup::currentToastText(), u"已取消『播放』快捷键"_s);
    EXPECT_TRUE(setting->customShortKeys.isEmpty());
    EXPECT_FALSE(row(12000034).has_value());
    EXPECT_EQ(rowText(page, 0), u"『无』"_s);
}

// The binding dialog at the default and the smallest window: the hint, the combination and the
// warning are drawn whole, one below the other with their 30-unit gaps.
TEST_F(CustomKeyboardTest, BindingDialogTextsAreWhole)
{
    for (const QSize size : {QSize(960, 540), QSize(400, 400)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        // The size held by MyScreen_c is set along with the real window, so that both describe the
        // same window when the page is built.
        MyScreen_c::setWindowSize(size);
        CustomKeyboardPage *page = openPage();
        ASSERT_TRUE(page);
        tapRow(page->list(), u"播放"_s);
        HotKeyCaptureView *view = capture();
        ASSERT_TRUE(view);
        // The hint is empty until something is pending, so a combination is needed before its text
        // and place can be checked.
        QTest::keyClick(view, Qt::Key_P, Qt::AltModifier | Qt::ControlModifier);
        drain();
        // The event loop runs on for this time, so that the dialog has settled before its geometry
        // is read.
        QTest::qWait(600);
        drain();
        ASSERT_EQ(view->comboText(), u"Alt + Control + Key P"_s);
        // An entry is matched as the full text followed by " (", so another text that merely
        // begins in the same way does not count.
        const QStringList cut = sonvia::test::cutTexts(MyPopup::topModal());
        for (const QString &t : {view->hintText(), view->comboText()})
            EXPECT_FALSE(std::any_of(cut.begin(), cut.end(), [&](const QString &c) { return c.startsWith(t + u" ("_s); }))
                << t.toStdString() << "\n" << cut.join(u'\n').toStdString();
        auto *hint = view->findChild<QWidget *>(u"hotKeyHint"_s);
        auto *combo = view->findChild<QWidget *>(u"hotKeyCombo"_s);
        ASSERT_TRUE(hint && combo);
        // QRect::bottom() is the last row inside the rectangle, so a gap of 30 pixels gives a
        // difference of 31. The allowance of one pixel covers rounding of the scaled unit.
        EXPECT_GE(combo->geometry().top() - hint->geometry().bottom(), int(r(30)) - 1);
        // The popups are closed before the page is left, so the next size starts from a fresh page
        // and dialog.
        while (MyPopup::closeTop()) {
        }
        SnvRoute_c::back();
        drain();
    }
}

TEST_F(CustomKeyboardTest, Renders)
{
    // All four modifiers together give the row a long text to draw.
    setting->setCustomShortKey(CustomShortcutKey_e::NextSong, HotKeyCombo{0x7004F, true, true, true, true});
    renderBoth(u"custom_keyboard"_s, [] { return new CustomKeyboardPage(); });
    renderPopupBoth(u"custom_keyboard_dialog"_s, [] {
        auto *page = new CustomKeyboardPage();
        page->openBinding(CustomShortcutKey_e::NextSong);
        // Nothing else owns this page, as it was not opened through the route table. It has to
        // live as long as the dialog that it opened, and is deleted after it.
        QObject::connect(MyPopup::topModal(), &QObject::destroyed, page, &QObject::deleteLater);
        // The press replaces the stored combination in the picture and brings up the single-key
        // warning.
        if (HotKeyCaptureView *v = capture())
            QTest::keyClick(v, Qt::Key_F5);
    });
    setting->setCustomShortKey(CustomShortcutKey_e::NextSong, std::nullopt);
}

} // namespace
