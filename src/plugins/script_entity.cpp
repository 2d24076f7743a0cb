/*
 * Models automatic tasks as data: a set holds tasks, and a task holds conditions and works, with
 * conversion to and from JSON and copying at each level. Reading goes down the levels from
 * fromJsonStr or fromJson to scriptReadEntry. Faults are thrown as exceptions and caught at the
 * nearest enclosing list, which logs them and keeps what it had read so far. ScriptEntity_c::of
 * and the installed factory link these sets to the base type that other code holds.
 */
#include "plugins/script_entity.h"

#include "core/logger.h"

using namespace Qt::StringLiterals;

namespace {

JsonNode_c scriptEntryJson(int code, const JsonNode_c &data)
{
    return JsonNode_c::object({{u"type"_s, code}, {u"data"_s, data}});
}

// One condition or work map: its "type" code (integer or null) and its "data" (map, or absent/null).
std::pair<std::optional<qint64>, JsonNode_c> scriptReadEntry(const JsonNode_c &entry)
{
    // Thrown, not skipped: scriptReadList catches it and ends its list there.
    if (!entry.isObject())
        throw JsonTypeError_c(u"entry is "_s + JsonNode_c::kindName(entry.kind()) + u", not a map"_s);
    const std::optional<qint64> code = entry.optInt(u"type"_s);
    const JsonNode_c data = entry.value(u"data"_s);
    if (!data.isNull() && !data.isObject())
        throw JsonTypeError_c(u"data is "_s + JsonNode_c::kindName(data.kind()) + u", not a map"_s);
    // Absent data becomes an empty map, so the code that builds conditions and works gets a map in
    // either case.
    return {code, data.isObject() ? data : JsonNode_c::object()};
}

// Reads a list of entries; a fault is logged under `prefix` and keeps what was read before it.
template<typename Make>
void scriptReadList(const JsonNode_c &value, const QString &prefix, Make make)
{
    // An absent list is a normal empty one and is not logged.
    if (value.isNull())
        return;
    // The try surrounds the whole loop: if the second of three entries is broken, the first is
    // kept and the third is not read. The fault goes no further, so the task itself survives.
    try {
        if (!value.isArray())
            throw JsonTypeError_c(JsonNode_c::kindName(value.kind()) + u" is not a list"_s);
        for (const JsonNode_c &entry : value.toArray()) {
            const auto [code, data] = scriptReadEntry(entry);
            make(code, data);
        }
    } catch (const std::exception &e) {
        ScriptEntity_c::mylog().severe(LogzqItem(prefix, QStringList{QString::fromUtf8(e.what()), value.toJsonText()}));
    }
}

QString scriptJoinNames(const QStringList &names)
{
    return names.join(u", "_s);
}

} // namespace

// ---------------------------------------------------------------- conditions and works

ScriptCondition_c::ScriptCondition_c(ScriptConditionType_e type, JsonNode_c data)
    : type(type), data(std::make_shared<JsonNode_c>(data.isObject() ? std::move(data) : JsonNode_c::object()))
{
}

JsonNode_c ScriptCondition_c::toJson() const
{
    return scriptEntryJson(ScriptConditionType_c::toCode(type), *data);
}

QString ScriptCondition_c::name(ScriptType_e taskType, bool withData) const
{
    return ScriptConditionType_c::toName(type, taskType, withData ? data.get() : nullptr);
}

QString ScriptCondition_c::depict(ScriptType_e taskType, bool withData) const
{
    return ScriptConditionType_c::toDepict(type, taskType, withData ? data.get() : nullptr);
}

QList<ScriptConditionPtr> ScriptCondition_c::copyList(const QList<ScriptConditionPtr> &list)
{
    // New objects are built from type and data alone. The listener and the remembered song stay
    // with the originals, so copies start out unbound.
    QList<ScriptConditionPtr> out;
    for (const ScriptConditionPtr &c : list)
        out.append(std::make_shared<ScriptCondition_c>(c->type, c->data));
    return out;
}

ScriptWork_c::ScriptWork_c(ScriptWorkType_e type, JsonNode_c data)
    : type(type), data(std::make_shared<JsonNode_c>(data.isObject() ? std::move(data) : JsonNode_c::object()))
{
}

JsonNode_c ScriptWork_c::toJson() const
{
    return scriptEntryJson(ScriptWorkType_c::toCode(type), *data);
}

QString ScriptWork_c::name(bool withData) const
{
    return ScriptWorkType_c::toName(type, withData ? data.get() : nullptr);
}

QString ScriptWork_c::depict(bool withData) const
{
    return ScriptWorkType_c::toDepict(type, withData ? data.get() : nullptr);
}

QList<ScriptWorkPtr> ScriptWork_c::copyList(const QList<ScriptWorkPtr> &list)
{
    QList<ScriptWorkPtr> out;
    for (const ScriptWorkPtr &w : list)
        out.append(std::make_shared<ScriptWork_c>(w->type, w->data));
    return out;
}

// ---------------------------------------------------------------- tasks

JsonNode_c ScriptItem_c::toJson() const
{
    JsonNode_c::Array conditions;
    for (const ScriptConditionPtr &c : conditionlist)
        conditions.append(c->toJson());
    JsonNode_c::Array works;
    for (const ScriptWorkPtr &w : worklist)
        works.append(w->toJson());
    return JsonNode_c::object({{u"type"_s, ScriptType_c::toCode(type)},
                               {u"conditionlist"_s, JsonNode_c::array(conditions)},
                               {u"worklist"_s, JsonNode_c::array(works)}});
}

ScriptItemPtr ScriptItem_c::fromJson(const JsonNode_c &map)
{
    // A task that is not a map throws to ScriptEntity_c::fromJson, which stops reading there;
    // faults within its two lists are handled by scriptReadList and do not get that far.
    if (!map.isObject())
        throw JsonTypeError_c(u"task is "_s + JsonNode_c::kindName(map.kind()) + u", not a map"_s);
    auto item = std::make_shared<ScriptItem_c>();
    item->type = ScriptType_c::toEnum(map.optInt(u"type"_s));
    // The two lists are read separately, so a fault among the conditions still lets the works
    // load. A task left without conditions is kept, but its bind() subscribes to nothing.
    scriptReadList(map.value(u"conditionlist"_s), u"json['conditionlist'] 解析错误"_s,
                   [&item](std::optional<qint64> code, const JsonNode_c &data) {
                       item->conditionlist.append(std::make_shared<ScriptCondition_c>(ScriptConditionType_c::toEnum(code), data));
                   });
    scriptReadList(map.value(u"worklist"_s), u"json['worklist'] 解析错误"_s, [&item](std::optional<qint64> code, const JsonNode_c &data) {
        item->worklist.append(std::make_shared<ScriptWork_c>(ScriptWorkType_c::toEnum(code), data));
    });
    return item;
}

QList<ScriptItemPtr> ScriptItem_c::copyList(const QList<ScriptItemPtr> &list)
{
    QList<ScriptItemPtr> out;
    // Conditions and works are copied too, so editing a copied task's lists leaves the source as
    // it was. The binding state is not carried over; a copy needs its own bind().
    for (const ScriptItemPtr &t : list)
        out.append(std::make_shared<ScriptItem_c>(t->type, ScriptCondition_c::copyList(t->conditionlist),
                                                  ScriptWork_c::copyList(t->worklist)));
    return out;
}

QString ScriptItem_c::getConditionListName() const
{
    QStringList names;
    for (const ScriptConditionPtr &c : conditionlist)
        names << c->name(type);
    return scriptJoinNames(names);
}

QString ScriptItem_c::getWorkListName() const
{
    QStringList names;
    for (const ScriptWorkPtr &w : worklist)
        names << w->name();
    return scriptJoinNames(names);
}

// ---------------------------------------------------------------- sets

JsonNode_c ScriptEntity_c::toJson() const
{
    JsonNode_c::Array tasks;
    for (const ScriptItemPtr &t : list)
        tasks.append(t->toJson());
    return JsonNode_c::object({{u"list"_s, JsonNode_c::array(tasks)}});
}

std::optional<JsonNode_c> ScriptEntity_c::toJsonOrNull() const
{
    // An empty set gives none here, where toJson() would give a map with an empty "list".
    if (list.isEmpty())
        return std::nullopt;
    return toJson();
}

std::shared_ptr<ScriptEntityBase_c> ScriptEntity_c::copyWith() const
{
    // The explicit argument selects the typed overload below, which does the copying.
    return copyWith(std::nullopt);
}

std::shared_ptr<ScriptEntity_c> ScriptEntity_c::copyWith(std::optional<QList<ScriptItemPtr>> newList) const
{
    // Without a new list the tasks are copied in depth. A list that is passed in is used as given,
    // so its task objects remain shared with the caller.
    return std::make_shared<ScriptEntity_c>(newList ? *newList : ScriptItem_c::copyList(list));
}

std::shared_ptr<ScriptEntity_c> ScriptEntity_c::fromJson(const JsonNode_c &map)
{
    auto set = std::make_shared<ScriptEntity_c>();
    const JsonNode_c tasks = map.value(u"list"_s);
    // A map without "list" is a valid set with no tasks and leaves no log record.
    if (tasks.isNull())
        return set;
    // Tasks read before a fault are kept: with a number in second place among three entries, the
    // set ends up with the first task.
    try {
        if (!tasks.isArray())
            throw JsonTypeError_c(JsonNode_c::kindName(tasks.kind()) + u" is not a list"_s);
        for (const JsonNode_c &t : tasks.toArray())
            set->list.append(ScriptItem_c::fromJson(t));
    } catch (const std::exception &e) {
        mylog().severe(LogzqItem(u"json['list'] 解析错误"_s, QStringList{QString::fromUtf8(e.what()), tasks.toJsonText()}));
    }
    return set;
}

std::shared_ptr<ScriptEntity_c> ScriptEntity_c::fromJsonStr(const QString &text)
{
    QString err;
    const std::optional<JsonNode_c> v = JsonNode_c::parse(text, &err);
    // Two cases end here: text that does not parse, where the parser has filled err, and valid
    // JSON of another kind such as a list, where err is filled below so that the record has a
    // reason. Both give null, unlike fromJson, which returns a set even after a fault.
    if (!v || !v->isObject()) {
        if (v)
            err = u"not a map: "_s + JsonNode_c::kindName(v->kind());
        mylog().severe(LogzqItem(u"json 解析错误"_s, QStringList{err, text}));
        return nullptr;
    }
    return fromJson(*v);
}

std::shared_ptr<ScriptEntity_c> ScriptEntity_c::of(const std::shared_ptr<ScriptEntityBase_c> &set)
{
    // No set becomes a new empty one, so callers can use the result without a null test.
    if (!set)
        return std::make_shared<ScriptEntity_c>();
    // The same object comes back, so changes to it reach the holder. A set in base form is instead
    // parsed from its json into a new object, and changes to that one stay apart from the set
    // passed in.
    if (auto own = std::dynamic_pointer_cast<ScriptEntity_c>(set))
        return own;
    return fromJson(set->json);
}

const Loggerzq &ScriptEntity_c::mylog()
{
    static Loggerzq log(u"ScriptStore"_s);
    return log;
}

void ScriptEntity_c::installFactory()
{
    // Lets code that knows just the base type build full sets from JSON. The explicit return type
    // converts the derived pointer to the base one.
    ScriptEntityBase_c::installFactory([](const JsonNode_c &map) -> std::shared_ptr<ScriptEntityBase_c> { return fromJson(map); });
}
