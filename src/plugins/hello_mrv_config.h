#pragma once
// The greeting plugin's tip: an optional picture, title, text and duration, kept as JSON in
// settings row 1230011.

#include "core/json_node.h"
#include "core/media_src/my_src.h"

#include <QString>

#include <chrono>
#include <optional>

class HelloMRVConfig_c
{
public:
    static constexpr qint64 rowKey = 1230011;

    std::optional<MySrcImage_c> icon;
    std::optional<QString> title;
    std::optional<QString> depict;
    std::optional<std::chrono::milliseconds> time;

    // {"icon" (the image source's text form or null), "title", "depict", "time" (ms)}.
    JsonNode_c toJson() const;
    // "icon" as a text (empty: none); "time" only when it is an int; missing values are none;
    // a "title" or "depict" of another type throws JsonTypeError_c.
    static HelloMRVConfig_c fromJson(const JsonNode_c &map);
};
