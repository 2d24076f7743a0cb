/*
 * Turns task-set JSON into objects through one process-wide factory, with the plain base class as
 * the fallback. Text enters through fromJsonStr, which parses it and hands objects on to fromJson;
 * installing a factory affects only the sets read after that.
 */
#include "data/script_ref.h"

#include "core/logger.h"

using namespace Qt::StringLiterals;

namespace {
ScriptEntityBase_c::Factory &scriptFactory()
{
    static ScriptEntityBase_c::Factory f;
    return f;
}
} // namespace

ScriptEntityBase_c::~ScriptEntityBase_c() = default;

std::optional<JsonNode_c> ScriptEntityBase_c::toJsonOrNull() const
{
    // An object without a tasks key still counts: {"name":"a"} is returned as it is, while {} and
    // {"tasks":[]} give nothing.
    const JsonNode_c tasks = json.value(u"tasks"_s);
    if (json.size() == 0 || (json.contains(u"tasks"_s) && tasks.size() == 0))
        return std::nullopt;
    return json;
}

std::shared_ptr<ScriptEntityBase_c> ScriptEntityBase_c::copyWith() const
{
    return std::make_shared<ScriptEntityBase_c>(json);
}

void ScriptEntityBase_c::installFactory(Factory f)
{
    scriptFactory() = std::move(f);
}

std::shared_ptr<ScriptEntityBase_c> ScriptEntityBase_c::fromJson(const JsonNode_c &object)
{
    if (scriptFactory())
        return scriptFactory()(object);
    return std::make_shared<ScriptEntityBase_c>(object);
}

std::shared_ptr<ScriptEntityBase_c> ScriptEntityBase_c::fromJsonStr(const QString &text)
{
    QString err;
    auto v = JsonNode_c::parse(text, &err);
    if (!v || !v->isObject()) {
        Loggerzq::to().severe(LogzqItem(u"ScriptEntity_c.fromJsonStr"_s, QStringList{err, text}));
        return nullptr;
    }
    return fromJson(*v);
}
