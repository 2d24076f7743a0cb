#pragma once
// The pages that create ("/script/addscript") and change ("/script/editscript") one automatic
// task: a condition block ("如果") and a work block ("就执行") over list controllers, and the
// button that ends the page. The add page answers a new task; the edit page changes the task it
// was given in place and answers true.

#include "plugins/script_lists.h"

#include <QVariant>
#include <QWidget>

class ScriptTaskPage : public QWidget
{
    Q_OBJECT
public:
    ~ScriptTaskPage() override;

    const ScriptType_e type;
    std::shared_ptr<ScriptConditionCtrl> conditions;
    std::shared_ptr<ScriptWorkCtrl> works;

    void addCondition(const ScriptConditionPtr &c);
    void addWork(const ScriptWorkPtr &w);
    // "创建" / "修改": refuses empty lists with a toast (conditions first), else ends the page.
    void submit();
    // The picker buttons: open the condition or work picker and append what it answers.
    void pickCondition();
    void pickWork();

protected:
    ScriptTaskPage(QString title, QString buttonText, ScriptType_e type, ScriptItemPtr edited, QWidget *parent);
    // Ends the page with its answer.
    virtual void finish() = 0;
    ScriptItemPtr m_edited;

private:
    QWidget *buildCondition();
    QWidget *buildWork();
    QWidget *buildBtn();
    void syncEdited();
    QString m_buttonText;
};

class AddScriptPage : public ScriptTaskPage
{
    Q_OBJECT
public:
    // The argument: a ScriptType_e; anything else makes a Song task.
    explicit AddScriptPage(const QVariant &arguments, QWidget *parent = nullptr);

protected:
    void finish() override;
};

class EditScriptPage : public ScriptTaskPage
{
    Q_OBJECT
public:
    // The argument: the ScriptItemPtr to change.
    explicit EditScriptPage(const QVariant &arguments, QWidget *parent = nullptr);

protected:
    void finish() override;
};

// Registers both routes.
void scriptPagesRegisterRoutes();
