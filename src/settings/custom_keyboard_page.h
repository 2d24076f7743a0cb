#pragma once
// The keyboard shortcuts page ("/setting/ui/customKeyboard"): one row per action showing its
// combination; a tap opens the binding dialog, which records the next key with the modifiers
// held, warns about single keys and conflicts, and saves through the settings store.

#include "shell/page_frame.h"
#include "shell/setting_store.h"

#include <QHash>
#include <QPointer>

#include <optional>

class MySettingList;
class MySettingListItemData_c;
class MyText;

// The content of the binding dialog: takes the keyboard focus at once and records key presses.
class HotKeyCaptureView : public QWidget
{
    Q_OBJECT
public:
    HotKeyCaptureView(CustomShortcutKey_e action, std::optional<HotKeyCombo> start, std::function<void()> onEnter,
                      QWidget *parent = nullptr);
    ~HotKeyCaptureView() override;

    CustomShortcutKey_e action;
    // The pending combination; none: no key.
    std::optional<HotKeyCombo> pending;
    // The texts shown now: the hint line, the combination line, the warning.
    QString hintText() const;
    QString comboText() const;
    QString warningText() const;
    // The warning for `pending` against the store's bindings (empty: none).
    static QString warningFor(CustomShortcutKey_e action, const std::optional<HotKeyCombo> &pending);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void refresh();
    std::function<void()> m_onEnter;
    MyText *m_hint;
    MyText *m_combo;
    MyText *m_warning;
    QWidget *m_gap;
};

class CustomKeyboardPage : public MyPageBase
{
    Q_OBJECT
public:
    explicit CustomKeyboardPage(QWidget *parent = nullptr);

    MySettingList *list() const { return m_list; }
    // The row of an action.
    MySettingListItemData_c buildKey(CustomShortcutKey_e action);
    // The card with the eight rows.
    QWidget *buildSettinglist();
    // The text a row shows at its right: "『combination』" or "『无』".
    QString rowValueText(CustomShortcutKey_e action) const;
    // Opens the binding dialog of an action.
    void openBinding(CustomShortcutKey_e action);
    // The dialog's confirm step; answers whether the dialog closes.
    bool confirmBinding(CustomShortcutKey_e action, const std::optional<HotKeyCombo> &pending);

private:
    QHash<int, std::optional<HotKeyCombo>> m_values;
    MySettingList *m_list = nullptr;
};
