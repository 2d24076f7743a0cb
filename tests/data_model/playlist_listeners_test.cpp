// The source bindings of a playlist ("song_listener") read from their JSON text.
#include "core/logger.h"
#include "data/playlist_entity.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records every log record while it lives.
struct ListenerLogCapture
{
    ListenerLogCapture()
    {
        LogzqRoot_c::setLevel(LogzqLevel_c::CONFIG);
        id = LogzqRoot_c::listen([this](const LogzqPlatformRecord_c &r) { records.push_back(r); });
    }
    // The callback holds this object's address, so it has to be removed before records is
    // destroyed.
    ~ListenerLogCapture() { LogzqRoot_c::unlisten(id); }
    int id = 0;
    std::vector<LogzqPlatformRecord_c> records;
};

TEST(PlaylistListeners, ABadTextIsLoggedByTheListReaderAndLeavesNoBindings)
{
    ListenerLogCapture log;
    // The inner text is an array cut off after its comma, so only the bindings fail to parse: the
    // playlist around them is valid JSON and is still read.
    const auto p = PlaylistEntity_c::fromJsonStr(uR"({"pid":205,"song_listener":"[{\"id\":1},"})"_s);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->song_listener.has_value());
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].loggerName, u"Global"_s);
    // The logged message is itself the JSON of a LogzqItem, whose third msg part holds the text
    // that could not be parsed.
    const LogzqItem item = LogzqItem::fromJsonStr(log.records[0].message);
    EXPECT_EQ(item.prefix, u"Parsezq_c.parseListToT.json"_s);
    ASSERT_TRUE(item.msg);
    ASSERT_EQ(item.msg->size(), 3);
    EXPECT_EQ(item.msg->at(2), u"[{\"id\":1},"_s);
}

TEST(PlaylistListeners, TextsArraysAndOtherValues)
{
    struct Case
    {
        const char *name;
        QString json;
        std::optional<int> count; // none: absent
    };
    // The bare 2 is dropped from the first array, which leaves 2 bindings of 3 entries. Valid JSON
    // that is no array, such as 5 or the text of an object, leaves the field absent.
    const Case cases[] = {
        {"array", uR"({"pid":205,"song_listener":[{"id":1},2,{"id":3}]})"_s, 2},
        {"text of an array", uR"({"pid":205,"song_listener":"[{\"id\":1}]"})"_s, 1},
        {"empty text", uR"({"pid":205,"song_listener":""})"_s, std::nullopt},
        {"text of an object", uR"({"pid":205,"song_listener":"{\"id\":1}"})"_s, std::nullopt},
        {"number", uR"({"pid":205,"song_listener":5})"_s, std::nullopt},
        {"null", uR"({"pid":205,"song_listener":null})"_s, std::nullopt},
    };
    ListenerLogCapture log;
    for (const Case &c : cases) {
        const auto p = PlaylistEntity_c::fromJsonStr(c.json);
        ASSERT_TRUE(p) << c.name;
        if (c.count)
            EXPECT_EQ(p->song_listener.value_or(QList<JsonNode_c>()).size(), *c.count) << c.name;
        else
            EXPECT_FALSE(p->song_listener.has_value()) << c.name;
    }
    // One capture covers all the cases: a value of the wrong kind is passed over without a log
    // record.
    EXPECT_TRUE(log.records.empty());
}

} // namespace
