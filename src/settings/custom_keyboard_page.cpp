/*
 * Lets the user view and change the keyboard shortcut of each action. The page copies the store's
 * bindings into m_values, from which the rows take their text, and a tap opens a dialog around
 * HotKeyCaptureView. That view turns key presses into a pending combination and shows warnings
 * about it; nothing is stored until Enter or the confirm button leads to confirmBinding(). This
 * saves to the store and to m_values together, rebuilds the list and tells whether the dialog may
 * close.
 */
#include "settings/custom_keyboard_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/my_store.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "platform/global_hot_keys.h"
#include "platform/hid_keys.h"
#include "settings/custom_shortcut_key_ext.h"
#include "settings/hot_key_window_shortcuts.h"
#include "shell/page_views.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Both Enter keys confirm the dialog in keyPressEvent(), so neither can be recorded as a shortcut.
constexpr qint64 kHotKeyEnter = 0x70028;
constexpr qint64 kHotKeyNumpadEnter = 0x70058;

// Keys that never make a binding on their own: the modifiers, the lock keys and Backspace.
bool hotKeyIgnoredUsage(qint64 usage)
{
    // Pressing Ctrl and then K arrives as two key presses. The first is dropped by this test, and
    // the second carries Ctrl in its modifier flags.
    return (usage >= 0x700E0 && usage <= 0x700E7) || usage == 0x70039 || usage == 0x70053 || usage == 0x7002A;
}

// Letters, digits, number-pad digits and Space: keys that need a modifier.
bool hotKeyNeedsModifier(qint64 usage)
{
    // A bare A (0x70004) is matched, while a bare F1 (0x7003A) is not and gets the milder advice
    // in warningFor().
    return (usage >= 0x70004 && usage <= 0x7001D) || (usage >= 0x7001E && usage <= 0x70027)
        || (usage >= 0x70059 && usage <= 0x70062) || usage == 0x7002C;
}

// Finds the first action whose stored combination equals this one. `except` leaves out the action
// being edited, so its own binding is no conflict; passing none searches all of them. Without a
// store the combination counts as free.
std::optional<CustomShortcutKey_e> hotKeyHolder(const HotKeyCombo &combo, std::optional<CustomShortcutKey_e> except)
{
    SettingStore *store = MyStore::tryFind<SettingStore>();
    if (!store)
        return std::nullopt;
    for (const auto &[action, held] : std::as_const(store->customShortKeys))
        if ((!except || action != *except) && held == combo)
            return action;
    return std::nullopt;
}

QString hotKeyTaken(CustomShortcutKey_e holder)
{
    return u"该快捷键已被『"_s + CustomShortcutKeyExt_c::toName(holder) + u"』占用"_s;
}

} // namespace

// ---- the binding dialog's content

HotKeyCaptureView::HotKeyCaptureView(CustomShortcutKey_e a, std::optional<HotKeyCombo> start, std::function<void()> onEnter,
                                     QWidget *parent)
    : QWidget(parent), action(a), pending(std::move(start)), m_onEnter(std::move(onEnter))
{
    setObjectName(u"hotKeyCapture"_s);
    setFocusPolicy(Qt::StrongFocus);
    // The program's own shortcuts and grabs stay quiet while the dialog listens, so that a
    // combination they hold reaches it.
    ++HotKeyWindowShortcuts_c::recording;
    // Paired with resume() in the destructor, as the counter above is with its decrement. Leaving
    // out either half would keep the program's shortcuts quiet after the dialog closes.
    PlatformGlobalHotKeys_c::to().suspend();
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_hint = new MyTextCross(QString());
    m_hint->setObjectName(u"hotKeyHint"_s);
    m_hint->align = Qt::AlignCenter;
    m_gap = new QWidget;
    m_gap->setFixedHeight(int(r(30)));
    m_combo = new MyTextMain(QString());
    m_combo->setObjectName(u"hotKeyCombo"_s);
    m_combo->align = Qt::AlignCenter;
    m_warning = new MyText(QString(), MyTextStyle::cross(std::nullopt, QColor::fromRgba(0xFFF54133)));
    m_warning->setObjectName(u"hotKeyWarning"_s);
    m_warning->align = Qt::AlignCenter;
    // The warning can hold two messages on separate lines, so it must be free to wrap and grow.
    m_warning->maxLines = 0;
    m_warning->elide = false;
    col->addWidget(m_hint);
    col->addWidget(m_gap);
    col->addWidget(m_combo);
    col->addSpacing(int(r(30)));
    col->addWidget(m_warning);
    col->addSpacing(int(r(30)));
    col->addStretch(1);
    refresh();
    // Runs on the next pass of the event loop, after the code that is placing the view has
    // returned. With `this` as context, the call is dropped if the view is destroyed before then.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

HotKeyCaptureView::~HotKeyCaptureView()
{
    --HotKeyWindowShortcuts_c::recording;
    PlatformGlobalHotKeys_c::to().resume();
}

void HotKeyCaptureView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    setFocus(Qt::OtherFocusReason);
}

QString HotKeyCaptureView::hintText() const { return pending ? u"ESC 取消快捷键"_s : QString(); }

QString HotKeyCaptureView::comboText() const
{
    return pending ? CustomShortcutKeyExt_c::keyFormat(pending) : u"『无快捷键』请按下按键"_s;
}

QString HotKeyCaptureView::warningText() const { return warningFor(action, pending); }

// A bare letter, digit or Space returns at once, without a conflict check. Another bare key, such
// as F5, gets the advice plus a second line if an action holds it; with a modifier, just the
// conflict can appear. These texts do not stop saving, which confirmBinding() decides.
QString HotKeyCaptureView::warningFor(CustomShortcutKey_e action, const std::optional<HotKeyCombo> &pending)
{
    if (!pending)
        return QString();
    const bool anyFlag = pending->alt || pending->shift || pending->control || pending->meta;
    QString text;
    if (!anyFlag) {
        if (hotKeyNeedsModifier(pending->keyCode))
            return u"该按键应包含『Ctrl/Shift/Alt/Meta』进行区分"_s;
        text = u"不建议设置单个按键的快捷键，这容易冲突"_s;
    }
    if (const auto holder = hotKeyHolder(*pending, action)) {
        if (!text.isEmpty())
            text += u'\n';
        text += hotKeyTaken(*holder);
    }
    return text;
}

// Has to run after each change of `pending`, as the labels do not follow it by themselves. Hiding
// or filling a line changes the height needed, hence updateGeometry().
void HotKeyCaptureView::refresh()
{
    m_hint->setText(hintText());
    m_hint->setVisible(pending.has_value());
    m_combo->setText(comboText());
    if (pending)
        m_combo->style = MyTextStyle::main();
    else
        m_combo->style = MyTextStyle::cross();
    const QString warning = warningText();
    m_warning->setText(warning);
    m_warning->setVisible(!warning.isEmpty());
    updateGeometry();
    update();
}

void HotKeyCaptureView::keyPressEvent(QKeyEvent *e)
{
    // Accepted before any test, so that ignored keys do not travel on to the parent widgets
    // either; an Escape reaching the dialog could close it.
    e->accept();
    // Tested by Qt key before the usage lookup, so clearing works even when the event has no
    // usage. The test by usage further down catches an Escape that Qt reports under another key.
    if (e->key() == Qt::Key_Escape) {
        pending.reset();
        refresh();
        return;
    }
    const auto usage = PlatformHidKeys_c::usageOf(*e);
    if (!usage)
        return;
    // The callback may close the dialog and with it this view, so the return follows without
    // touching a member again.
    if (*usage == kHotKeyEnter || *usage == kHotKeyNumpadEnter) {
        if (m_onEnter)
            m_onEnter();
        return;
    }
    if (*usage == CustomShortcutKey_c::escapeUsage) {
        pending.reset();
        refresh();
        return;
    }
    if (hotKeyIgnoredUsage(*usage))
        return;
    // Each accepted key replaces the whole pending combination. Ctrl+Shift+K gives keyCode 0x7000E
    // with control and shift set; flags outside these four, such as the keypad flag, are not
    // recorded.
    const Qt::KeyboardModifiers m = e->modifiers();
    HotKeyCombo combo;
    combo.keyCode = *usage;
    combo.alt = m.testFlag(Qt::AltModifier);
    combo.shift = m.testFlag(Qt::ShiftModifier);
    combo.control = m.testFlag(Qt::ControlModifier);
    combo.meta = m.testFlag(Qt::MetaModifier);
    pending = combo;
    refresh();
}

// ---- the page

CustomKeyboardPage::CustomKeyboardPage(QWidget *parent)
    : MyPageBase(SnvLangs::labelText_setting_UICustomKeyboard(), new QWidget, true, parent)
{
    setObjectName(u"CustomKeyboardPage"_s);
    // Filled before the list is built, because the row texts read m_values.
    if (SettingStore *store = MyStore::tryFind<SettingStore>())
        for (const auto &[action, combo] : std::as_const(store->customShortKeys))
            m_values.insert(int(action), combo);
    auto *host = body();
    auto *l = new QVBoxLayout(host);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new MyPageContent({buildSettinglist()}));
}

QString CustomKeyboardPage::rowValueText(CustomShortcutKey_e action) const
{
    // A missing key yields an empty optional, so an action that was never bound and one whose
    // binding was removed look the same.
    const std::optional<HotKeyCombo> v = m_values.value(int(action));
    return u"『"_s + (v ? CustomShortcutKeyExt_c::keyFormat(v) : u"无"_s) + u"』"_s;
}

MySettingListItemData_c CustomKeyboardPage::buildKey(CustomShortcutKey_e action)
{
    MySettingListItemData_c d;
    d.title = CustomShortcutKeyExt_c::toName(action);
    // The lambdas are kept in the row data, which may outlive the page, so they check a guarded
    // pointer that turns null with it.
    QPointer<CustomKeyboardPage> self(this);
    d.normalAction = [self, action]() -> QWidget * {
        auto *w = new QWidget;
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The text is read when the lambda runs, not when the row is described, which lets
        // rebuild() show a changed binding.
        auto *text = new MyTextCross(self ? self->rowValueText(action) : QString());
        text->setObjectName(u"hotKeyValue"_s);
        row->addWidget(text);
        row->addWidget(new MySimpleBtn_pointRight);
        return w;
    };
    d.onItemTap = [self, action](MySettingList *, const MySettingListItemData_c &, int) {
        if (self)
            self->openBinding(action);
    };
    return d;
}

QWidget *CustomKeyboardPage::buildSettinglist()
{
    QList<MySettingListItemData_c> rows;
    for (CustomShortcutKey_e action : CustomShortcutKeyExt_c::pageOrder())
        rows << buildKey(action);
    m_list = new MySettingList(rows, true);
    return MySettingContentBlock::inContent(m_list);
}

// Returns true when the dialog may close. An empty `pending` removes the binding. A combination
// this action already holds closes without saving, and one held by another action shows a toast
// and keeps the dialog open. Without a store it closes and saves nothing.
bool CustomKeyboardPage::confirmBinding(CustomShortcutKey_e action, const std::optional<HotKeyCombo> &pending)
{
    SettingStore *store = MyStore::tryFind<SettingStore>();
    if (!store)
        return true;
    const QString name = CustomShortcutKeyExt_c::toName(action);
    if (!pending) {
        MyPopup::showEasyToast(u"已取消『"_s + name + u"』快捷键"_s);
        store->setCustomShortKey(action, std::nullopt);
        m_values.remove(int(action));
        if (m_list)
            m_list->rebuild();
        return true;
    }
    if (const auto holder = hotKeyHolder(*pending, std::nullopt)) {
        if (*holder == action)
            return true;
        MyPopup::showEasyToast(hotKeyTaken(*holder));
        return false;
    }
    MyPopup::showEasyToast(u"已为『"_s + name + u"』设置快捷键"_s);
    // The store and m_values have to change together, before rebuild(), or the row would show the
    // old combination.
    store->setCustomShortKey(action, pending);
    m_values.insert(int(action), pending);
    if (m_list)
        m_list->rebuild();
    return true;
}

void CustomKeyboardPage::openBinding(CustomShortcutKey_e action)
{
    QPointer<CustomKeyboardPage> self(this);
    // The view needs its callback at construction, yet the callback needs the view, so an empty
    // function is shared first and filled in afterwards. It holds guarded pointers rather than
    // owning ones, so the view and the function do not keep each other alive.
    auto confirm = std::make_shared<std::function<void()>>();
    auto *view = new HotKeyCaptureView(action, m_values.value(int(action)), [confirm] {
        if (*confirm)
            (*confirm)();
    });
    QPointer<HotKeyCaptureView> viewPtr(view);
    *confirm = [self, viewPtr, action] {
        if (!self || !viewPtr)
            return;
        if (self->confirmBinding(action, viewPtr->pending))
            MyPopup::closeTop();
    };
    MyAlertOptions_c o;
    o.content = view;
    o.textCancel = u" 取消 "_s;
    o.textConfirm = u" 确定 "_s;
    // The button runs the same function as Enter, so both ways of confirming apply the same
    // checks.
    o.onConfirm = [confirm] {
        (*confirm)();
        return QVariant();
    };
    snvDetach(MyPopup::showAlert(CustomShortcutKeyExt_c::toName(action) + u" 快捷键"_s, o), "CustomKeyboardPage.binding");
}
