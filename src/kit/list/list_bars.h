#pragma once
// MyList: the list body with its control bars. The top bar carries scroll to top, scroll to a
// page-defined position, the item count, edit, add, remove, check all, save and the "more" menu;
// the bottom bar shows in edit mode. Each action is configured by an option (shown, hidden or
// disabled, with its callback) that the configurable list (MyListWidget) or a program list
// class supplies through the overridable *Fun operations.

#include "kit/ticker.h"
#include "kit/list/list_body.h"
#include "kit/list/list_controller.h"
#include "kit/rx_obj.h"

#include <QList>

#include "kit/setting_rows.h"

class MyList : public MyListBase
{
    Q_OBJECT
public:
    using BehaviorAction = MyListControllerBase::BehaviorAction;
    using PositionFun = std::function<void()>;
    using RemoveDoFun = std::function<QCoro::Task<std::optional<MyListCtrlBehavior_e>>(QList<int> checked)>;
    using MenuRows = QList<MySettingListItemData_c>;
    using MenuTapFun = std::function<QCoro::Task<std::optional<MenuRows>>(MenuRows rows, bool isEdit)>;
    using EditOpenFun = std::function<QCoro::Task<std::optional<bool>>()>;
    // The save callback; typed lists bind their items.
    using EditSaveFun = std::function<QCoro::Task<bool>(bool isChange)>;

    struct Options
    {
        MyListBaseOptions_c base;
        std::optional<QString> positionBtnTitle;
        std::optional<QString> removeTipTitle;
        bool showBtnTipCount = true;
    };
    MyList(std::shared_ptr<MyListControllerBase> controller, Options options, QWidget *parent = nullptr);
    ~MyList() override;

    // Resolved once by initFunction.
    std::function<void()> use_onCheckAllTap;
    MyListCtrlBtn_c<PositionFun> use_onPositionTap{MyListCtrlBtnState_e::Hide};
    MyListCtrlBtn_c<BehaviorAction> use_onAddTap{MyListCtrlBtnState_e::Hide};
    BehaviorAction use_onRemoveTap;
    std::function<QString(int index)> use_onRemoveDoItemTip;
    MyListCtrlBtn_c<RemoveDoFun> use_onRemoveDo{MyListCtrlBtnState_e::Hide};
    MenuTapFun use_onMenuTap;
    MyListCtrlBtn_c<EditOpenFun> use_onEditOpen;
    MyListCtrlBtn_c<EditSaveFun> use_onEditSave;

    const std::optional<QString> removeTipTitle;
    const std::optional<QString> positionBtnTitle;
    const bool showBtnTipCount;
    std::shared_ptr<MyRxObj_c<bool>> editSaveLoading; // made only with a save callback
    std::shared_ptr<MyRxObj_c<bool>> addTapLoading;   // made only with an add callback

    // --- overridable operations
    virtual std::function<void()> onCheckAllTapFun() { return {}; }
    virtual MyListCtrlBtn_c<PositionFun> onPositionTapFun() { return MyListCtrlBtn_c<PositionFun>::hide(); }
    virtual MyListCtrlBtn_c<BehaviorAction> onAddTapFun() { return MyListCtrlBtn_c<BehaviorAction>::hide(); }
    virtual BehaviorAction onRemoveTapFun() { return {}; }
    virtual std::function<QString(int)> onRemoveDoItemTipFun() { return {}; }
    virtual MyListCtrlBtn_c<RemoveDoFun> onRemoveDoFun() { return MyListCtrlBtn_c<RemoveDoFun>::hide(); }
    virtual MenuTapFun onMenuTapFun() { return defOnMenuTap(); }
    virtual MyListCtrlBtn_c<EditOpenFun> onEditOpenFun() { return MyListCtrlBtn_c<EditOpenFun>::show(); }
    virtual MyListCtrlBtn_c<EditSaveFun> onEditSaveFun() { return MyListCtrlBtn_c<EditSaveFun>::show(); }
    virtual QWidget *buildControlContent() { return nullptr; }
    virtual QList<QWidget *> buildBtnLeftCtrlAppend() { return {}; }
    virtual QList<QWidget *> buildBtnRightCtrlAppend() { return {}; }

    IndexHandler onItemCheckFun() override;
    IndexHandler onLongPressFun() override;

    // --- actions
    QCoro::Task<bool> onEditOpenDo();
    virtual QCoro::Task<> onEditSaveDo();
    QCoro::Task<bool> saveLoadingFun(std::function<QCoro::Task<bool>()> action);
    QCoro::Task<> onAddTapDo();
    QCoro::Task<std::optional<MyListCtrlBehavior_e>> onRemoveTapDo();
    QCoro::Task<> onMenuTapDo();
    QCoro::Task<> onScrollToTopDo();
    QCoro::Task<> onScrollToDownDo();
    void onScrollToPostionDo();
    void onCheckAllDo();
    // Bulk move of the checked items (menu rows "批量移动…").
    QCoro::Task<> bulkMove(bool toTop);

    // The remove confirmation's title and text for the current checks.
    QString removeAlertTitle() const;
    QString removeAlertContent() const;
    // The remove button's label.
    QString removeBtnText() const;
    QString countLabelText() const;

    // --- menu rows
    static QList<MySettingListItemData_c> buildMenuListBase_union(MyList *list);
    static QList<MySettingListItemData_c> buildMenuListBase_normal(MyList *list);
    static QList<MySettingListItemData_c> buildMenuListBase_editing(MyList *list);
    static QWidget *buildMenuListBase_ScrollLevelList(MyList *list);
    // The positions of the quick-scroll strip for n items (empty for 100 or fewer).
    static QList<int> quickScrollPositions(int n);
    static MenuTapFun defOnMenuTap();

    // --- looks
    static QColor defCtrlBtnColor();
    static QColor defCtrlBtnBackgroundColor();
    static QWidget *s_buildBtnContentBlock(QList<QWidget *> children, std::optional<MyEdgeInsets> margin = std::nullopt);
    static QWidget *buildCtrlBtn(QWidget *btn);
    static QWidget *buildCtrlTextBtn(QWidget *btn);

    QWidget *topBar() const { return m_top; }
    // The menu icon's turn (a quarter while edit mode is open) and the right group's opacity
    // (fades in over 300 ms when the shown group changes).
    double menuTurns() const { return m_menuTurn.value(); }
    double rightGroupOpacity() const { return m_rightFade.value(); }
    QWidget *bottomBar() const { return m_bottom; }
    // A bar button by its name ("toTop", "position", "edit", "add", "remove", "save", "checkAll",
    // "menu", "more", "count"), or none.
    QWidget *barWidget(const QString &name) const;

    QSize sizeHint() const override;

protected:
    void initFunction() override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void rebuildBars();
    void placeBars();
    QWidget *buildTopBar();
    QWidget *buildBottomBar();
    QWidget *m_top = nullptr;
    QWidget *m_bottom = nullptr;
    StreamzqSubscription_c m_barSub;
    MyAnimValue_c m_menuTurn;
    MyAnimValue_c m_rightFade{1};
    std::optional<bool> m_barEdit; // the edit flag of the last built top bar
};
