#pragma once
// A parsed lyric text as this layer sees it: its JSON object, kept as read. The lyric subsystem
// installs a factory (and may subclass) to check and interpret it.

#include "core/json_node.h"

#include <functional>
#include <memory>

class LyricSrcEntityBase_c
{
public:
    explicit LyricSrcEntityBase_c(JsonNode_c json = JsonNode_c::object()) : json(std::move(json)) {}
    virtual ~LyricSrcEntityBase_c();

    JsonNode_c json;

    virtual JsonNode_c toJson() const { return json; }
    // Timing kind: 0 Unknown, 1 Verbatim, 2 Line.
    virtual int timeType() const;
    // Recomputes the timing kind from the lines (the lyric subsystem's class knows how).
    virtual void updateTimeType() {}
    // Number of lines (the cache stores only lyrics with lines).
    virtual int lineCount() const;

    using Factory = std::function<std::shared_ptr<LyricSrcEntityBase_c>(const JsonNode_c &)>;
    static void installFactory(Factory factory);
    // Throws JsonTypeError_c when the value is not a lyric.
    static std::shared_ptr<LyricSrcEntityBase_c> fromJson(const JsonNode_c &value);
    static std::shared_ptr<LyricSrcEntityBase_c> empty();
};
