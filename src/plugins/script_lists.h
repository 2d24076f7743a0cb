#pragma once
// The list views of automatic tasks, of a task's conditions and of its works. Each row's action
// removes the row from its controller's list.

#include "kit/list/list_widget.h"
#include "plugins/script_entity.h"

#include <functional>

using ScriptItemCtrl = MyListController<ScriptItemPtr>;
using ScriptConditionCtrl = MyListController<ScriptConditionPtr>;
using ScriptWorkCtrl = MyListController<ScriptWorkPtr>;

// Tasks: "若: " conditions and "则: " works on two one-line texts.
class ScriptList : public MyListWidget<ScriptItemPtr>
{
    Q_OBJECT
public:
    ScriptList(std::shared_ptr<ScriptItemCtrl> ctrl, Options options, QWidget *parent = nullptr);
    static QWidget *buildInfo(const ScriptItem_c &task);
    QWidget *buildItemInfo(int i) override;
    QWidget *buildItemActions(int i) override;
};

// A task's conditions: the name with data over the description with data.
class ScriptConditionList : public MyListWidget<ScriptConditionPtr>
{
    Q_OBJECT
public:
    // `onChanged` runs after a row was removed.
    ScriptConditionList(std::shared_ptr<ScriptConditionCtrl> ctrl, ScriptType_e taskType, std::function<void()> onChanged,
                        QWidget *parent = nullptr);
    QWidget *buildItemInfo(int i) override;
    QWidget *buildItemActions(int i) override;
    const ScriptType_e taskType;

private:
    std::function<void()> m_onChanged;
};

// A task's works: the name without data over the description with data.
class ScriptWorkList : public MyListWidget<ScriptWorkPtr>
{
    Q_OBJECT
public:
    ScriptWorkList(std::shared_ptr<ScriptWorkCtrl> ctrl, std::function<void()> onChanged, QWidget *parent = nullptr);
    QWidget *buildItemInfo(int i) override;
    QWidget *buildItemActions(int i) override;

private:
    std::function<void()> m_onChanged;
};

// The "subtract" button that removes row `index` of `ctrl` and then runs `after`.
template<typename T>
QWidget *scriptRemoveButton(std::weak_ptr<MyListController<T>> ctrl, int index, std::function<void()> after);
QWidget *scriptRemoveButtonRaw(std::function<void()> onTap);

template<typename T>
QWidget *scriptRemoveButton(std::weak_ptr<MyListController<T>> ctrl, int index, std::function<void()> after)
{
    return scriptRemoveButtonRaw([ctrl, index, after] {
        auto c = ctrl.lock();
        if (!c || index < 0 || index >= c->list.size())
            return;
        c->list.removeAt(index);
        c->checkIndexList.clear();
        if (after)
            after();
        c->update();
    });
}
