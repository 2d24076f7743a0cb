#pragma once
// A task set bound to a song or a playlist, as this layer sees it: its JSON object, kept as read.
// The script subsystem installs a factory that builds its own subclass.

#include "core/json_node.h"

#include <functional>
#include <memory>
#include <optional>

class ScriptEntityBase_c
{
public:
    explicit ScriptEntityBase_c(JsonNode_c json = JsonNode_c::object()) : json(std::move(json)) {}
    virtual ~ScriptEntityBase_c();

    JsonNode_c json;

    // The JSON object of the task set, or nothing when it has no tasks.
    virtual std::optional<JsonNode_c> toJsonOrNull() const;
    virtual std::shared_ptr<ScriptEntityBase_c> copyWith() const;

    using Factory = std::function<std::shared_ptr<ScriptEntityBase_c>(const JsonNode_c &)>;
    static void installFactory(Factory factory);
    static std::shared_ptr<ScriptEntityBase_c> fromJson(const JsonNode_c &object);
    // Nothing (and a log line) when the text does not decode to an object.
    static std::shared_ptr<ScriptEntityBase_c> fromJsonStr(const QString &text);
};
