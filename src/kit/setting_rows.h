#pragma once
// Setting rows: a coloured icon or picture at the left, a title, an optional explanation under it
// and an optional control at the right, on the kit's rounded cards.

#include "kit/rx_obj.h"
#include "kit/rx_controller.h"
#include "kit/tap_area.h"

#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MyText;

class MySettingList;
class MySwitchBool;
class QBoxLayout;
class QSpacerItem;
class QVBoxLayout;

class MySettingListItemData_c
{
public:
    using ControlBuilder = std::function<QWidget *()>;
    using TapFun = std::function<void(MySettingList *list, const MySettingListItemData_c &row, int index)>;

    std::optional<QString> leaderSvgName;
    std::optional<QString> leaderSvgImg;
    QString title;
    std::optional<QString> infoCross;
    ControlBuilder normalAction; // builds the control at the right (rows may be drawn many times)
    bool ignoreAction = false;
    bool longInfo = false;
    bool enable = true;
    TapFun onItemTap;

    // longInfo when the explanation is longer than 30 characters.
    static bool isLongInfo(const std::optional<QString> &info) { return info && info->size() > 30; }

    // A switch following `flag`; a tap on the row or the switch toggles the flag, then onTap(new).
    static MySettingListItemData_c buildSwitchBoolObx(std::shared_ptr<MyRxObj_c<bool>> flag, QString title,
                                                      std::optional<QString> infoCross = std::nullopt,
                                                      std::function<void(bool)> onTap = {});
    // A switch rebuilt when controller `ctrl` updates with `id`; taps call onTap(ctrl).
    static MySettingListItemData_c buildSwitchBoolGetBuilder(std::shared_ptr<MyRxControllerBase> ctrl,
                                                             std::function<bool(MyRxControllerBase &)> value, QString title,
                                                             std::function<void(MyRxControllerBase &)> onTap,
                                                             std::optional<QString> id = std::nullopt,
                                                             std::optional<QString> infoCross = std::nullopt,
                                                             std::optional<QString> leaderSvgImg = std::nullopt,
                                                             std::optional<QString> leaderSvgName = std::nullopt,
                                                             std::function<bool(MyRxControllerBase &)> loading = {});
    // The choice row: the text of the controller's current value at the right; a tap opens the
    // simple selection sheet of `values` and hands the pick to onChange (kit/popup/choice_row.h).
    template<typename V>
    struct SwitchTextOptions_c
    {
        std::optional<QString> builderId;   // the controller's update id the value text follows
        std::optional<QString> infoCross;
        std::optional<QString> leaderSvgName;
        // Builds the control and names its controller, in place of the value text.
        std::function<std::pair<QWidget *, std::shared_ptr<MyRxControllerBase>>()> onBuildAction;
        std::optional<QString> popupDepict;
        std::function<std::optional<QString>(const V &)> toDepict; // per-value explanation
    };
    template<typename V>
    static MySettingListItemData_c buildSwitchTextGetBuilder(std::shared_ptr<MyRxControllerBase> ctrl, QList<V> values, V defaultValue,
                                                             std::function<V(MyRxControllerBase &)> value, QString title,
                                                             std::function<void(MyRxControllerBase &, const V &)> onChange,
                                                             std::function<QString(const V &)> text,
                                                             SwitchTextOptions_c<V> options = {});
    // An arrow row that opens `routeName` unless onCheck answers false.
    static MySettingListItemData_c buildPageRoute(QString title, QString routeName, std::optional<QString> infoCross = std::nullopt,
                                                  std::optional<QString> leaderSvgImg = std::nullopt,
                                                  std::function<std::optional<bool>()> onCheck = {}, QVariant routeArguments = {});
};

// One drawn row (ink on tap at level Max).
class MySettingRow : public MyAutoInkWell
{
    Q_OBJECT
public:
    MySettingRow(MySettingList *list, int index, QWidget *parent = nullptr);
    int index;
    QWidget *leading() const { return m_leading; }
    QWidget *control() const { return m_control; }
    bool isSelected() const;
    QColor leadingColor() const; // the palette colour of this row's index
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A title or info text that wraps makes the row as high as its lines at the row's width.
    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void applySizes();
    void fitLeading();
    MySettingList *m_list;
    QWidget *m_leading = nullptr;
    QWidget *m_leadingBox = nullptr; // the leading icon and its space
    MyText *m_title = nullptr;
    QWidget *m_control = nullptr;
    QBoxLayout *m_middle = nullptr;
    QBoxLayout *m_titleLine = nullptr;
    QBoxLayout *m_infoLine = nullptr;
    QSpacerItem *m_infoGap = nullptr;
};

class MySettingList : public QWidget
{
    Q_OBJECT
public:
    MySettingList(QList<MySettingListItemData_c> rows, bool isInContentBlock = false,
                  std::optional<MyEdgeInsets> padding = std::nullopt, QWidget *parent = nullptr);

    QList<MySettingListItemData_c> rows;
    bool isInContentBlock;
    std::optional<MyEdgeInsets> padding;
    std::function<bool(const MySettingListItemData_c &, int)> isSelect;
    MySettingListItemData_c::TapFun onItemLongPress;

    static QColor paletteColor(int index);
    MyEdgeInsets effectivePadding() const;
    // Re-creates the row widgets (after rows or the selection changed).
    void rebuild();
    MySettingRow *row(int i) const { return m_rows.value(i); }

private:
    QVBoxLayout *m_layout;
    QList<MySettingRow *> m_rows;
};
