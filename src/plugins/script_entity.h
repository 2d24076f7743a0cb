#pragma once
// Automatic tasks: a task set (ScriptEntity_c) of tasks (ScriptItem_c), each a list of conditions
// (ScriptCondition_c) that must all have been met and a list of works (ScriptWork_c) run in order.
// Stored under "script" in song and playlist records as {"list":[{"type","conditionlist","worklist"}]}.
//
// Tasks, conditions and works are shared objects: the task sheet and the edit page change the
// tasks of a set in place, and a copied condition or work shares its data map with its source.

#include "core/json_node.h"
#include "core/stream.h"
#include "data/script_ref.h"
#include "plugins/script_types.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Loggerzq;

class ScriptCondition_c
{
public:
    ScriptConditionType_e type = ScriptConditionType_e::Undefined;
    std::shared_ptr<JsonNode_c> data = std::make_shared<JsonNode_c>(JsonNode_c::object());

    // Binding state, never stored: the subscription while bound, and for a StartPlay condition of
    // a task that is not a Song task the sid of the current song at its last report.
    StreamzqSubscription_c listener;
    std::optional<qint64> lastSid;

    ScriptCondition_c() = default;
    ScriptCondition_c(ScriptConditionType_e type, JsonNode_c data);
    ScriptCondition_c(ScriptConditionType_e type, std::shared_ptr<JsonNode_c> data) : type(type), data(std::move(data)) {}

    JsonNode_c toJson() const;
    QString name(ScriptType_e taskType, bool withData = true) const;
    QString depict(ScriptType_e taskType, bool withData = true) const;
    // Subscribes to the condition's event source; `onMet` runs each time the condition counts as met.
    void bind(std::function<void()> onMet, ScriptType_e taskType);
    void dispose();
    static QList<std::shared_ptr<ScriptCondition_c>> copyList(const QList<std::shared_ptr<ScriptCondition_c>> &list);
};
using ScriptConditionPtr = std::shared_ptr<ScriptCondition_c>;

class ScriptWork_c
{
public:
    ScriptWorkType_e type = ScriptWorkType_e::Undefined;
    std::shared_ptr<JsonNode_c> data = std::make_shared<JsonNode_c>(JsonNode_c::object());

    ScriptWork_c() = default;
    ScriptWork_c(ScriptWorkType_e type, JsonNode_c data);
    ScriptWork_c(ScriptWorkType_e type, std::shared_ptr<JsonNode_c> data) : type(type), data(std::move(data)) {}

    JsonNode_c toJson() const;
    QString name(bool withData = true) const;
    QString depict(bool withData = true) const;
    // Performs the work (script_works.cpp); missing or mistyped data does nothing.
    void run() const;
    static QList<std::shared_ptr<ScriptWork_c>> copyList(const QList<std::shared_ptr<ScriptWork_c>> &list);
};
using ScriptWorkPtr = std::shared_ptr<ScriptWork_c>;

class ScriptItem_c : public std::enable_shared_from_this<ScriptItem_c>
{
public:
    ScriptType_e type = ScriptType_e::Undefined;
    QList<ScriptConditionPtr> conditionlist;
    QList<ScriptWorkPtr> worklist;

    ScriptItem_c() = default;
    ScriptItem_c(ScriptType_e type, QList<ScriptConditionPtr> conditions, QList<ScriptWorkPtr> works)
        : type(type), conditionlist(std::move(conditions)), worklist(std::move(works))
    {
    }

    JsonNode_c toJson() const;
    // Reads a task; a present "type" that is not an integer throws JsonTypeError_c. Broken
    // condition and work lists are logged and keep what was read before the fault.
    static std::shared_ptr<ScriptItem_c> fromJson(const JsonNode_c &map);
    static QList<std::shared_ptr<ScriptItem_c>> copyList(const QList<std::shared_ptr<ScriptItem_c>> &list);

    QString getConditionListName() const;
    QString getWorkListName() const;

    // Binding: met flags per bound condition; the works run when every flag is set.
    bool isActive() const;
    void bind();
    void dispose();
    void runWork() const;

private:
    std::vector<bool> m_met;
    QList<ScriptConditionPtr> m_bound;
};
using ScriptItemPtr = std::shared_ptr<ScriptItem_c>;

class ScriptEntity_c : public ScriptEntityBase_c
{
public:
    QList<ScriptItemPtr> list;

    ScriptEntity_c() = default;
    explicit ScriptEntity_c(QList<ScriptItemPtr> tasks) : list(std::move(tasks)) {}

    JsonNode_c toJson() const;
    std::optional<JsonNode_c> toJsonOrNull() const override;
    std::shared_ptr<ScriptEntityBase_c> copyWith() const override;
    std::shared_ptr<ScriptEntity_c> copyWith(std::optional<QList<ScriptItemPtr>> newList) const;

    static std::shared_ptr<ScriptEntity_c> fromJson(const JsonNode_c &map);
    // Null (and a log line) when the text is not a JSON object.
    static std::shared_ptr<ScriptEntity_c> fromJsonStr(const QString &text);
    // The set as this module's type: the same object, or one read from a plain set's JSON; an
    // empty set for null.
    static std::shared_ptr<ScriptEntity_c> of(const std::shared_ptr<ScriptEntityBase_c> &set);

    void bind();
    void dispose();

    // The logger of the task readers and the manager: "ScriptStore".
    static const Loggerzq &mylog();
    // Makes the song and playlist readers build sets of this type.
    static void installFactory();
};
