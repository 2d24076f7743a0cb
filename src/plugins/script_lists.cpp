/*
 * Builds the two-line rows of the task, condition and work lists and the remove button beside
 * them. A row builder fetches its element through itemAt and returns no widget when the element is
 * missing or null. The remove button keeps the controller weakly and the row index as it was when
 * the button was built, so it fits only the list as it stood then. For conditions and works, a
 * removal also runs the owner's callback before the controller's update.
 */
#include "plugins/script_lists.h"

#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/text_views.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Two texts in a column: `main` over `second` (`gapUnits` between them).
QWidget *scriptRowTexts(const QString &main, const QString &second, bool secondIsMain, int gapUnits)
{
    auto *box = new QWidget();
    auto *lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(int(r(gapUnits)));
    lay->addStretch(1);
    auto *a = new MyTextMain(main);
    a->setObjectName(u"scriptRowMain"_s);
    lay->addWidget(a);
    // The cast gives both branches of the conditional one common pointer type.
    MyText *b = secondIsMain ? static_cast<MyText *>(new MyTextMain(second)) : new MyTextCross(second);
    b->setObjectName(u"scriptRowSecond"_s);
    lay->addWidget(b);
    lay->addStretch(1);
    return box;
}

MyListBaseOptions_c scriptListBase(bool shrinkWrap)
{
    MyListBaseOptions_c o;
    // Rows are neither checked nor edited as a group here; they change through their own remove
    // button, so both edit buttons below are hidden too.
    o.enableCheck = false;
    o.shrinkWrap = shrinkWrap;
    o.isFixedSize = false;
    return o;
}

template<typename T>
MyListWidgetOptions_c<T> scriptListOptions(bool shrinkWrap)
{
    MyListWidgetOptions_c<T> o;
    o.base = scriptListBase(shrinkWrap);
    o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    o.onEditSave = MyListCtrlBtn_c<typename MyListWidgetOptions_c<T>::EditSaveFun>::hide();
    return o;
}

} // namespace

// Not a template, so the three instantiations of scriptRemoveButton share it and the header needs
// no button include. The removal itself is in the closure passed as `onTap`.
QWidget *scriptRemoveButtonRaw(std::function<void()> onTap)
{
    MyBtnParams p;
    p.svgName = u"subtract"_s;
    p.shadow = false;
    p.onTap = std::move(onTap);
    auto *b = new MyBtn(p);
    b->setObjectName(u"scriptRemove"_s);
    return b;
}

ScriptList::ScriptList(std::shared_ptr<ScriptItemCtrl> ctrl, Options options, QWidget *parent)
    : MyListWidget<ScriptItemPtr>(std::move(ctrl), {}, std::move(options), parent)
{
    setObjectName(u"scriptList"_s);
}

// Static and fed with the task alone, so a row can be built without a list or an index.
QWidget *ScriptList::buildInfo(const ScriptItem_c &task)
{
    return scriptRowTexts(u"若: "_s + task.getConditionListName(), u"则: "_s + task.getWorkListName(), true, 10);
}

QWidget *ScriptList::buildItemInfo(int i)
{
    const ScriptItemPtr *t = itemAt(i);
    return t && *t ? buildInfo(**t) : nullptr;
}

// No callback is passed: the task sheet reads the controller's list when the user confirms, so
// nothing has to be written back at each removal.
QWidget *ScriptList::buildItemActions(int i)
{
    return scriptRemoveButton<ScriptItemPtr>(typedController, i, {});
}

ScriptConditionList::ScriptConditionList(std::shared_ptr<ScriptConditionCtrl> ctrl, ScriptType_e taskType,
                                         std::function<void()> onChanged, QWidget *parent)
    : MyListWidget<ScriptConditionPtr>(std::move(ctrl), {}, scriptListOptions<ScriptConditionPtr>(true), parent), taskType(taskType),
      m_onChanged(std::move(onChanged))
{
    setObjectName(u"scriptConditionList"_s);
}

// Name and description both depend on the task type, which is why the list carries it.
QWidget *ScriptConditionList::buildItemInfo(int i)
{
    const ScriptConditionPtr *c = itemAt(i);
    if (!c || !*c)
        return nullptr;
    return scriptRowTexts((*c)->name(taskType), (*c)->depict(taskType), false, 20);
}

// The callback runs after the row has left the list and before the controller's update, so the
// owner has the shortened list in hand when the views are told.
QWidget *ScriptConditionList::buildItemActions(int i)
{
    return scriptRemoveButton<ScriptConditionPtr>(typedController, i, m_onChanged);
}

ScriptWorkList::ScriptWorkList(std::shared_ptr<ScriptWorkCtrl> ctrl, std::function<void()> onChanged, QWidget *parent)
    : MyListWidget<ScriptWorkPtr>(std::move(ctrl), {}, scriptListOptions<ScriptWorkPtr>(true), parent), m_onChanged(std::move(onChanged))
{
    setObjectName(u"scriptWorkList"_s);
}

QWidget *ScriptWorkList::buildItemInfo(int i)
{
    const ScriptWorkPtr *w = itemAt(i);
    if (!w || !*w)
        return nullptr;
    // The name omits the data because the description below it already shows them.
    return scriptRowTexts((*w)->name(false), (*w)->depict(true), false, 20);
}

QWidget *ScriptWorkList::buildItemActions(int i)
{
    return scriptRemoveButton<ScriptWorkPtr>(typedController, i, m_onChanged);
}
