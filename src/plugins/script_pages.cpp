/*
 * Builds the pages that create or change one task, both working on a condition list and a work
 * list held in controllers. Pickers append to the controllers and row buttons remove from them;
 * each such change then passes through syncEdited, which on the edit page writes both lists into
 * the task at once. The edited task therefore already holds the changes before the button is
 * pressed. The button checks that neither list is empty and hands over to finish, whose answer
 * travels back through the route.
 */
#include "plugins/script_pages.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "plugins/script_sheets.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The variant's type must match exactly: a plain int is not converted and gives Song like any
// other argument.
ScriptType_e scriptPageTypeOf(const QVariant &arguments)
{
    if (arguments.metaType() == QMetaType::fromType<ScriptType_e>())
        return arguments.value<ScriptType_e>();
    return ScriptType_e::Song;
}

// Null for any argument that is not exactly a ScriptItemPtr; a variant of the right type may also
// hold a null pointer, so callers test the result.
ScriptItemPtr scriptPageTaskOf(const QVariant &arguments)
{
    if (arguments.metaType() == QMetaType::fromType<ScriptItemPtr>())
        return arguments.value<ScriptItemPtr>();
    return nullptr;
}

// The page can be closed while the picker is open, so it is held by a QPointer and tested after
// the wait. A null condition means that nothing was picked.
QCoro::Task<> scriptPagePickCondition(QPointer<ScriptTaskPage> page, QList<ScriptConditionType_e> types, ScriptType_e type)
{
    auto pick = ScriptControlBottomSheet::showSelectCondition(types, type);
    const ScriptConditionPtr c = co_await std::move(pick);
    if (c && page)
        page->addCondition(c);
}

QCoro::Task<> scriptPagePickWork(QPointer<ScriptTaskPage> page, QList<ScriptWorkType_e> types)
{
    auto pick = ScriptControlBottomSheet::showSelectWork(types);
    const ScriptWorkPtr w = co_await std::move(pick);
    if (w && page)
        page->addWork(w);
}

// A list, 30 units, then a full-width button with the "addition" icon.
QWidget *scriptPageListAndButton(QWidget *list, const QString &text, const QString &name, std::function<void()> onTap)
{
    auto *box = new QWidget();
    auto *lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(int(r(30)));
    lay->addWidget(list);
    auto *btn = MyFullBtn::inContent(std::move(onTap), text, true, u"addition"_s);
    btn->setObjectName(name);
    lay->addWidget(btn);
    return box;
}

} // namespace

ScriptTaskPage::ScriptTaskPage(QString title, QString buttonText, ScriptType_e type, ScriptItemPtr edited, QWidget *parent)
    : QWidget(parent), type(type), m_edited(std::move(edited)), m_buttonText(std::move(buttonText))
{
    // On the add page m_edited is null and both lists start empty. On the edit page the
    // controllers start with the task's own condition and work objects, shared by pointer.
    conditions = ScriptConditionCtrl::make(m_edited ? m_edited->conditionlist : QList<ScriptConditionPtr>{});
    works = ScriptWorkCtrl::make(m_edited ? m_edited->worklist : QList<ScriptWorkPtr>{});
    conditions->initialize();
    works->initialize();
    QPointer<ScriptTaskPage> self(this);
    MyPageBaseVHParams_c p;
    p.title = std::move(title);
    // Each call builds new widgets over the same two controllers, so the entries do not depend on
    // which body is shown. The column holds both blocks; the two row bodies split them, with the
    // button under the works.
    p.columnBody = [self]() -> QWidget * {
        if (!self)
            return nullptr;
        return new MyPageContent({self->buildCondition(), self->buildWork()}, MyEdgeInsets::symmetric(0, 20), self->buildBtn());
    };
    p.rowBody = [self]() -> QWidget * { return self ? new MyPageContent({self->buildCondition()}, MyEdgeInsets::symmetric(0, 20)) : nullptr; };
    p.rowSBody = [self]() -> QWidget * {
        return self ? new MyPageContent({self->buildWork()}, MyEdgeInsets::symmetric(0, 20), self->buildBtn()) : nullptr;
    };
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new MyPageBaseVH(std::move(p)));
}

// Counterpart of the initialize calls in the constructor.
ScriptTaskPage::~ScriptTaskPage()
{
    conditions->deleteCtrl();
    works->deleteCtrl();
}

QWidget *ScriptTaskPage::buildCondition()
{
    QPointer<ScriptTaskPage> self(this);
    // The list runs this callback after a removal, which brings the edited task in step with the
    // controller.
    auto *list = new ScriptConditionList(conditions, type, [self] {
        if (self)
            self->syncEdited();
    });
    auto *child = scriptPageListAndButton(list, u"添加条件"_s, u"scriptAddCondition"_s, [self] {
        if (self)
            self->pickCondition();
    });
    MyTitleBlockOptions_c o;
    o.info = u"当以下条件都成立时触发"_s;
    return new MySettingTitleContentBlock(u"如果"_s, child, o);
}

QWidget *ScriptTaskPage::buildWork()
{
    QPointer<ScriptTaskPage> self(this);
    auto *list = new ScriptWorkList(works, [self] {
        if (self)
            self->syncEdited();
    });
    auto *child = scriptPageListAndButton(list, u" 添加结果 "_s, u"scriptAddWork"_s, [self] {
        if (self)
            self->pickWork();
    });
    MyTitleBlockOptions_c o;
    o.info = u"执行以下所有操作"_s;
    return new MySettingTitleContentBlock(u"就执行"_s, child, o);
}

QWidget *ScriptTaskPage::buildBtn()
{
    QPointer<ScriptTaskPage> self(this);
    auto *btn = new MyFullBtn([self] {
        if (self)
            self->submit();
    }, m_buttonText);
    btn->setObjectName(u"scriptSubmit"_s);
    return btn;
}

// The selection offers the condition types enabled for this page's task type. It runs on detached
// after this method returns, and its answer arrives through addCondition.
void ScriptTaskPage::pickCondition()
{
    snvDetach(scriptPagePickCondition(this, ScriptConditionType_c::getEnableTypeList(type), type), "ScriptPage.pickCondition");
}

void ScriptTaskPage::pickWork()
{
    snvDetach(scriptPagePickWork(this, ScriptWorkType_c::getEnableTypeList(type)), "ScriptPage.pickWork");
}

// The edited task is brought up to date before the controller's update, so whatever the update
// triggers finds the new condition in both. With two conditions present, the task's list has three
// by then.
void ScriptTaskPage::addCondition(const ScriptConditionPtr &c)
{
    conditions->list.append(c);
    syncEdited();
    conditions->update();
}

void ScriptTaskPage::addWork(const ScriptWorkPtr &w)
{
    works->list.append(w);
    syncEdited();
    works->update();
}

// Copies both lists whole instead of repeating the single change, so the result is right whatever
// was added or removed. On the add page there is no task yet and nothing happens.
void ScriptTaskPage::syncEdited()
{
    if (!m_edited)
        return;
    m_edited->conditionlist = conditions->list;
    m_edited->worklist = works->list;
}

// With both lists empty only the condition toast appears, because the first failed check returns.
void ScriptTaskPage::submit()
{
    if (conditions->list.isEmpty()) {
        MyPopup::showEasyToast(u"请选择触发条件"_s);
        return;
    }
    if (works->list.isEmpty()) {
        MyPopup::showEasyToast(u"请选择执行结果"_s);
        return;
    }
    finish();
}

AddScriptPage::AddScriptPage(const QVariant &arguments, QWidget *parent)
    : ScriptTaskPage(u"创建自动任务"_s, u"创建"_s, scriptPageTypeOf(arguments), nullptr, parent)
{
    setObjectName(u"AddScriptPage"_s);
}

// The task is made only now, from the lists as they stand. The variant must hold exactly a shared
// pointer to ScriptItem_c, since the task sheet compares the type before it takes the answer.
void AddScriptPage::finish()
{
    SnvRoute_c::back(QVariant::fromValue(std::make_shared<ScriptItem_c>(type, conditions->list, works->list)));
}

// The argument is read anew for each base parameter because an initialiser list has no room for a
// local; the calls yield the same shared task. Without a task the page works on a new empty one.
EditScriptPage::EditScriptPage(const QVariant &arguments, QWidget *parent)
    : ScriptTaskPage(u"修改自动任务"_s, u"修改"_s, scriptPageTaskOf(arguments) ? scriptPageTaskOf(arguments)->type : ScriptType_e::Song,
                     scriptPageTaskOf(arguments) ? scriptPageTaskOf(arguments) : std::make_shared<ScriptItem_c>(), parent)
{
    setObjectName(u"EditScriptPage"_s);
}

// The lists are already in the task through syncEdited, so the answer only tells the opener to
// refresh its rows.
void EditScriptPage::finish()
{
    SnvRoute_c::back(QVariant(true));
}

void scriptPagesRegisterRoutes()
{
    SnvRoute_c::registerPage(u"/script/addscript"_s, [](const QVariant &a) -> QWidget * { return new AddScriptPage(a); });
    SnvRoute_c::registerPage(u"/script/editscript"_s, [](const QVariant &a) -> QWidget * { return new EditScriptPage(a); });
}
