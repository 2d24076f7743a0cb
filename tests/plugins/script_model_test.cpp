// Automatic tasks as data: the stored codes, the JSON form and its round trip, broken input read
// as far as it goes (with the log line), the names and descriptions of every kind, and the copies.

#include "core/i18n/snv_langs.h"
#include "core/logger.h"
#include "core/parsezq.h"
#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "plugins/script_entity.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Pins down how automatic tasks behave as plain data, with no page or player involved. Each test
// builds a set in code or reads one from JSON text, then checks the entities, the text written
// back and the messages logged on the way. SetUp puts three process-wide things in place: the
// language, the factory through which records get their script, and a log listener. TearDown takes
// all three away again, so a test may rely on them but must not leave its own changes behind. The
// stored text and codes checked here are the saved format, so changing one breaks data already
// written.
class ScriptModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected names are Chinese literals, so the language has to be fixed before a test
        // body asks for a name.
        runTask(SnvViewStr_e::init(QPair<QString, QString>{u"zh"_s, u"CN"_s}));
        // Songs and playlists hold their script through the base type only. With this factory
        // installed, the script they read is the concrete kind that ScriptEntity_c::of later hands
        // out.
        ScriptEntity_c::installFactory();
        m_listen = LogzqRoot_c::listen([this](const LogzqPlatformRecord_c &r) {
            // Only this logger's messages are kept. Without the filter, an unrelated log line
            // could break the checks that expect no message at all.
            if (r.loggerName == u"ScriptStore"_s)
                logs << r.message;
        });
    }
    void TearDown() override
    {
        // The listener captures this and writes to logs, so it has to be gone before the fixture
        // is destroyed.
        LogzqRoot_c::unlisten(m_listen);
        ScriptEntityBase_c::installFactory({});
        SnvViewStr_e::resetForTest();
    }
    // Dereferences the result directly, so the text has to be valid JSON; the caller here passes a
    // song's own output.
    static JsonNode_c parse(const QString &text) { return *JsonNode_c::parse(text); }
    // Expected names are built with the program's own formatter, so these tests fix where the time
    // appears in a name but not how it is written.
    static QString timeText(qint64 ms) { return Parsezq_c::formatDurationToStr(std::chrono::milliseconds(ms)); }
    // Holds messages in order of arrival. Loops over several inputs clear it first, because they
    // look at the first entry.
    QStringList logs;

private:
    int m_listen = 0;
};

TEST_F(ScriptModelTest, StoredCodesMapBothWaysAndUnknownCodesAreUndefined)
{
    // Codes are unique only within their own enum. In the three tables here, 100 is Song's
    // StartPlay condition but also the Play work, and 102 is the Pause condition but the Seek
    // work, so a code must go through the converter of its own kind.
    const QList<QPair<ScriptType_e, int>> types{{ScriptType_e::Undefined, 1}, {ScriptType_e::Song, 30}, {ScriptType_e::Playlist, 20}, {ScriptType_e::App, 10}};
    for (const auto &[t, code] : types) {
        EXPECT_EQ(ScriptType_c::toCode(t), code);
        EXPECT_EQ(ScriptType_c::toEnum(code), t);
    }
    const QList<QPair<ScriptConditionType_e, int>> conds{
        {ScriptConditionType_e::Undefined, 1}, {ScriptConditionType_e::StartPlay, 100}, {ScriptConditionType_e::EveryPlay, 101},
        {ScriptConditionType_e::Pause, 102},   {ScriptConditionType_e::Seek, 103},      {ScriptConditionType_e::Init, 111},
        {ScriptConditionType_e::LockScreen, 120}, {ScriptConditionType_e::UnlockScreen, 121}, {ScriptConditionType_e::Dispose, 110}};
    // Both directions are checked from one table, so a code changed on one side only is caught.
    for (const auto &[t, code] : conds) {
        EXPECT_EQ(ScriptConditionType_c::toCode(t), code);
        EXPECT_EQ(ScriptConditionType_c::toEnum(code), t);
    }
    // Undefined is left out of this table, so its stored code is not fixed for works, while types
    // and conditions fix it at 1.
    const QList<QPair<ScriptWorkType_e, int>> works{
        {ScriptWorkType_e::Play, 100},          {ScriptWorkType_e::Pause, 101},          {ScriptWorkType_e::Seek, 102},
        {ScriptWorkType_e::NextSong, 110},      {ScriptWorkType_e::PrevSong, 111},       {ScriptWorkType_e::ThemeLight, 120},
        {ScriptWorkType_e::ThemeNight, 121},    {ScriptWorkType_e::ThemeShift, 122},     {ScriptWorkType_e::SendAppNotify, 130},
        {ScriptWorkType_e::SendOverlayLyric, 131}, {ScriptWorkType_e::PlayLoopModel, 140}, {ScriptWorkType_e::SetVolume, 141},
        {ScriptWorkType_e::SetSpeed, 142},      {ScriptWorkType_e::ExitApp, 150},        {ScriptWorkType_e::HideApp, 151}};
    for (const auto &[t, code] : works) {
        EXPECT_EQ(ScriptWorkType_c::toCode(t), code);
        EXPECT_EQ(ScriptWorkType_c::toEnum(code), t);
    }
    // An absent code, 0 and 999 stand in none of the tables and fall back to Undefined instead of
    // failing. For types and conditions the way back is then lossy: 999 becomes Undefined, and
    // toCode turns that into 1.
    for (std::optional<qint64> bad : {std::optional<qint64>(), std::optional<qint64>(0), std::optional<qint64>(999)}) {
        EXPECT_EQ(ScriptType_c::toEnum(bad), ScriptType_e::Undefined);
        EXPECT_EQ(ScriptConditionType_c::toEnum(bad), ScriptConditionType_e::Undefined);
        EXPECT_EQ(ScriptWorkType_c::toEnum(bad), ScriptWorkType_e::Undefined);
    }
}

TEST_F(ScriptModelTest, JsonFormHasItsKeysInOrderAndReadsBackTheSame)
{
    auto set = std::make_shared<ScriptEntity_c>();
    set->list.append(std::make_shared<ScriptItem_c>(
        ScriptType_e::Song,
        QList<ScriptConditionPtr>{std::make_shared<ScriptCondition_c>(ScriptConditionType_e::Seek, JsonNode_c::object({{u"seek"_s, 90000}})),
                                  std::make_shared<ScriptCondition_c>(ScriptConditionType_e::EveryPlay, JsonNode_c::object())},
        QList<ScriptWorkPtr>{std::make_shared<ScriptWork_c>(ScriptWorkType_e::SetSpeed, JsonNode_c::object({{u"setSpeed"_s, 1.0}}))}));
    const QString text = set->toJson().toJsonText();
    // The whole text is compared, so key order counts, and an empty data map is still written as
    // {}. The speed has to stay 1.0: a whole number would read back as an integer, and the name of
    // SetSpeed shows no value for an integer.
    EXPECT_EQ(text, uR"({"list":[{"type":30,"conditionlist":[{"type":103,"data":{"seek":90000}},{"type":101,"data":{}}],"worklist":[{"type":142,"data":{"setSpeed":1.0}}]}]})"_s);
    const auto back = ScriptEntity_c::fromJsonStr(text);
    ASSERT_TRUE(back);
    // Comparing the text again covers each nested list and value without a field-by-field
    // comparison.
    EXPECT_EQ(back->toJson().toJsonText(), text);
    EXPECT_TRUE(logs.isEmpty());
}

TEST_F(ScriptModelTest, EmptySetIsStoredAsNullInSongsAndPlaylists)
{
    SongEntity_c song(u"a"_s, QString(), {}, 5);
    // The set object exists but holds no tasks, which is a different case from a song with no set
    // at all.
    song.script = std::make_shared<ScriptEntity_c>();
    const JsonNode_c json = parse(song.toJsonStr());
    // The key has to be present with a null value, not left out; both checks are needed to tell
    // the two apart.
    EXPECT_TRUE(json.contains(u"script"_s));
    EXPECT_TRUE(json.value(u"script"_s).isNull());
    const std::optional<SongEntity_c> back = SongEntity_c::fromJsonStr(song.toJsonStr());
    ASSERT_TRUE(back);
    // The difference is lost on reading: an empty set goes out as null and comes back as no set.
    EXPECT_FALSE(back->script);

    // A song whose set has tasks keeps them through its record.
    song.script = ScriptEntity_c::fromJsonStr(uR"({"list":[{"type":30,"conditionlist":[{"type":100}],"worklist":[{"type":100}]}]})"_s);
    const std::optional<SongEntity_c> kept = SongEntity_c::fromJsonStr(song.toJsonStr());
    ASSERT_TRUE(kept && kept->script);
    // The record exposes the base type, so of() is needed to reach the task list.
    const auto own = ScriptEntity_c::of(kept->script);
    ASSERT_EQ(own->list.size(), 1);
    EXPECT_EQ(own->list[0]->conditionlist[0]->type, ScriptConditionType_e::StartPlay);
}

TEST_F(ScriptModelTest, PlaylistScriptReadsFromTextOrMap)
{
    // Here the script is a string that itself holds JSON, hence the escaped quotes; it is parsed a
    // second time to get the list.
    const auto fromText = PlaylistEntity_c::fromJsonStr(uR"({"pid":300,"script":"{\"list\":[]}"})"_s);
    ASSERT_TRUE(fromText && fromText->script);
    EXPECT_TRUE(ScriptEntity_c::of(fromText->script)->list.isEmpty());
    // The set read from text is a real object with an empty list, yet it has no JSON form to
    // store. A caller must therefore not take a non-null script to mean there are tasks.
    EXPECT_FALSE(fromText->script->toJsonOrNull());
    const auto emptyText = PlaylistEntity_c::fromJsonStr(uR"({"pid":300,"script":""})"_s);
    ASSERT_TRUE(emptyText);
    EXPECT_FALSE(emptyText->script);
    // The same key may hold the map directly. Type 20 has to come out as Playlist, which shows
    // that the nested task was really read.
    const auto fromMap =
        PlaylistEntity_c::fromJsonStr(uR"({"pid":300,"script":{"list":[{"type":20,"conditionlist":[{"type":111}],"worklist":[]}]}})"_s);
    ASSERT_TRUE(fromMap && fromMap->script);
    const auto own = ScriptEntity_c::of(fromMap->script);
    ASSERT_EQ(own->list.size(), 1);
    EXPECT_EQ(own->list[0]->type, ScriptType_e::Playlist);
}

TEST_F(ScriptModelTest, BrokenInputKeepsWhatWasReadAndLogsTheFault)
{
    // Expected outcome for one input. The two counts describe the first task and are checked only
    // if a task is left; an empty log means nothing may be logged.
    struct Case
    {
        QString text;
        int tasks;
        int firstConditions;
        int firstWorks;
        QString log;
    };
    // Reading a list stops at its first bad entry and keeps those before it. With conditions 100,
    // 7, 101 only the first is left, and 101 is lost although it is valid. The fault is logged
    // under the list that stopped, so a condition with data 5 ends conditionlist while its task
    // survives. A null or missing list counts as empty and logs nothing.
    const QList<Case> cases{
        // a number among the conditions: the first condition stays, the works are still read
        {uR"({"list":[{"type":30,"conditionlist":[{"type":100},7,{"type":101}],"worklist":[{"type":100}]}]})"_s, 1, 1, 1,
         u"json['conditionlist'] 解析错误"_s},
        {uR"({"list":[{"type":30,"conditionlist":[{"type":100}],"worklist":"x"}]})"_s, 1, 1, 0, u"json['worklist'] 解析错误"_s},
        {uR"({"list":[{"type":30,"conditionlist":[{"type":100,"data":5}]}]})"_s, 1, 0, 0, u"json['conditionlist'] 解析错误"_s},
        // a task with a text type fails, the one before it stays
        {uR"({"list":[{"type":20},{"type":"30"},{"type":10}]})"_s, 1, 0, 0, u"json['list'] 解析错误"_s},
        {uR"({"list":[{"type":20},3]})"_s, 1, 0, 0, u"json['list'] 解析错误"_s},
        {uR"({"list":{"type":20}})"_s, 0, 0, 0, u"json['list'] 解析错误"_s},
        {uR"({"list":null})"_s, 0, 0, 0, QString()},
        {uR"({})"_s, 0, 0, 0, QString()},
    };
    for (const Case &c : cases) {
        logs.clear();
        const auto set = ScriptEntity_c::fromJsonStr(c.text);
        // Even a list of the wrong kind gives a set, just an empty one; a null result is kept for
        // text whose top level is no object.
        ASSERT_TRUE(set) << c.text.toStdString();
        // Has to stop the test on a mismatch, since list[0] is read next.
        ASSERT_EQ(set->list.size(), c.tasks) << c.text.toStdString();
        if (c.tasks > 0) {
            EXPECT_EQ(set->list[0]->conditionlist.size(), c.firstConditions) << c.text.toStdString();
            EXPECT_EQ(set->list[0]->worklist.size(), c.firstWorks) << c.text.toStdString();
        }
        if (c.log.isEmpty())
            EXPECT_TRUE(logs.isEmpty()) << c.text.toStdString();
        else
            EXPECT_TRUE(!logs.isEmpty() && logs.first().contains(c.log)) << c.text.toStdString() << " " << logs.join(u'\n').toStdString();
    }
    // An array, text that is no JSON and a bare JSON string all lack the outer object, so there is
    // nothing to keep: the result is null and the fault is still logged.
    for (const QString &bad : {u"[1,2]"_s, u"not json"_s, u"\"text\""_s}) {
        logs.clear();
        EXPECT_FALSE(ScriptEntity_c::fromJsonStr(bad)) << bad.toStdString();
        ASSERT_FALSE(logs.isEmpty());
        EXPECT_TRUE(logs.first().contains(u"json 解析错误"_s));
    }
}

TEST_F(ScriptModelTest, UnknownConditionAndMissingDataReadAsUndefinedWithEmptyMap)
{
    // The task has no type, its condition has an unknown code and neither entry has data. All of
    // this is read without dropping an entry.
    const auto set = ScriptEntity_c::fromJsonStr(uR"({"list":[{"conditionlist":[{"type":999}],"worklist":[{"type":130}]}]})"_s);
    ASSERT_EQ(set->list.size(), 1);
    const ScriptItemPtr t = set->list[0];
    EXPECT_EQ(t->type, ScriptType_e::Undefined);
    EXPECT_EQ(t->conditionlist[0]->type, ScriptConditionType_e::Undefined);
    // Missing data becomes an empty map, not a null pointer, so code that reads an entry can use
    // data without checking it first.
    EXPECT_EQ(t->conditionlist[0]->data->toJsonText(), u"{}"_s);
    EXPECT_EQ(t->worklist[0]->data->toJsonText(), u"{}"_s);
    EXPECT_EQ(t->conditionlist[0]->name(t->type), QString());
    // The name is a fixed prefix followed by the message text. With no message the prefix is left
    // alone, including its trailing space.
    EXPECT_EQ(t->worklist[0]->name(), u"发送通知 "_s);
}

TEST_F(ScriptModelTest, NamesFollowTheTaskTypeAndEachEntrysOwnData)
{
    // One condition reads differently per task type: Init is about playing a song, playing a song
    // from the playlist, or setting up the automatic task. Hence toName needs the task type as
    // well.
    EXPECT_EQ(ScriptConditionType_c::toName(ScriptConditionType_e::Init, ScriptType_e::Song), u"播放歌曲"_s);
    EXPECT_EQ(ScriptConditionType_c::toName(ScriptConditionType_e::Init, ScriptType_e::Playlist), u"播放歌单内的歌曲"_s);
    EXPECT_EQ(ScriptConditionType_c::toName(ScriptConditionType_e::Init, ScriptType_e::App), u"初始化自动任务"_s);
    EXPECT_EQ(ScriptConditionType_c::toName(ScriptConditionType_e::Dispose, ScriptType_e::Playlist), u"切换播放歌单"_s);
    EXPECT_EQ(ScriptConditionType_c::toDepict(ScriptConditionType_e::StartPlay, ScriptType_e::Song),
              u"当开始播放歌曲时触发，播放期间暂停后又播放不触发"_s);
    EXPECT_EQ(ScriptConditionType_c::toDepict(ScriptConditionType_e::StartPlay, ScriptType_e::Playlist),
              u"每次切换歌曲后第一次播放触发，同一歌曲播放期间暂停后又播放不触发"_s);
    // Without data the name ends in dots as a placeholder; the entry below, which has a time,
    // shows that time instead.
    EXPECT_EQ(ScriptConditionType_c::toName(ScriptConditionType_e::Seek, ScriptType_e::Song), u"播放到..."_s);
    EXPECT_EQ(ScriptConditionType_c::toDepict(ScriptConditionType_e::Seek, ScriptType_e::Song), u"播放到指定时间时触发"_s);
    EXPECT_EQ(ScriptConditionType_c::toName(ScriptConditionType_e::Pause, ScriptType_e::Song), SnvLangs::btn_pause());

    ScriptItem_c cond(ScriptType_e::Song,
                      {std::make_shared<ScriptCondition_c>(ScriptConditionType_e::Seek, JsonNode_c::object({{u"seek"_s, 90000}})),
                       std::make_shared<ScriptCondition_c>(ScriptConditionType_e::EveryPlay, JsonNode_c::object())},
                      {});
    // Each name is made from its own entry's data and joined with a comma and a space, so the
    // 90000 of the first condition does not leak into the second.
    EXPECT_EQ(cond.getConditionListName(), u"播放到"_s + timeText(90000) + u", 每一次播放"_s);
    EXPECT_EQ(cond.getWorkListName(), QString());

    ScriptItem_c works(ScriptType_e::Song, {},
                       {std::make_shared<ScriptWork_c>(ScriptWorkType_e::SetVolume, JsonNode_c::object({{u"setVolume"_s, 50}})),
                        std::make_shared<ScriptWork_c>(ScriptWorkType_e::Seek, JsonNode_c::object({{u"seek"_s, 30000}}))});
    // A value can sit in the middle of a name: volume 50 gets a percent sign after it, and the
    // time 30000 goes between the two halves of the seek text.
    EXPECT_EQ(works.getWorkListName(), u"调整音量 50%, 跳转到"_s + timeText(30000) + u"播放"_s);
    EXPECT_EQ(works.getConditionListName(), QString());

    struct WorkCase
    {
        ScriptWorkType_e type;
        JsonNode_c data;
        QString name;
    };
    // A value shows up only if its kind fits. Speed 2.0 gives "2.0", but the integer 2 leaves the
    // value blank; volume 0.5 and a seek time given as text are not used either. Loop modes 0 and
    // 6 fall back to the general name, while 3 gives the name of Only.
    const QList<WorkCase> cases{
        {ScriptWorkType_e::PlayLoopModel, JsonNode_c::object({{u"playLoopModel"_s, 0}}), u"切换 播放模式"_s},
        {ScriptWorkType_e::PlayLoopModel, JsonNode_c::object({{u"playLoopModel"_s, 6}}), u"切换 播放模式"_s},
        {ScriptWorkType_e::PlayLoopModel, JsonNode_c::object({{u"playLoopModel"_s, 3}}), u"切换 "_s + MyPlayMode_c::toName(MyPlayMode_e::Only)},
        {ScriptWorkType_e::SetSpeed, JsonNode_c::object({{u"setSpeed"_s, 2.0}}), u"调整播放速度 2.0"_s},
        {ScriptWorkType_e::SetSpeed, JsonNode_c::object({{u"setSpeed"_s, 1.25}}), u"调整播放速度 1.25"_s},
        {ScriptWorkType_e::SetSpeed, JsonNode_c::object({{u"setSpeed"_s, 2}}), u"调整播放速度 "_s},
        {ScriptWorkType_e::SetVolume, JsonNode_c::object({{u"setVolume"_s, 0.5}}), u"调整音量 "_s},
        {ScriptWorkType_e::Seek, JsonNode_c::object({{u"seek"_s, u"9"_s}}), u"跳转到...播放"_s},
        {ScriptWorkType_e::SendOverlayLyric, JsonNode_c::object({{u"sendOverlayLyric"_s, u"hi"_s}}), u"发送悬浮歌词 hi"_s},
        {ScriptWorkType_e::ExitApp, JsonNode_c::object(), u"退出"_s + SnvLangs::appNameEmphasize()},
        {ScriptWorkType_e::Play, JsonNode_c::object(), SnvLangs::btn_play()},
    };
    for (const WorkCase &c : cases)
        EXPECT_EQ(ScriptWorkType_c::toName(c.type, &c.data), c.name) << c.data.toJsonText().toStdString();
    EXPECT_EQ(ScriptWorkType_c::toDepict(ScriptWorkType_e::Seek), u"跳转到指定时间位置播放"_s);
    // Kept in a variable because toDepict takes the data by pointer.
    const JsonNode_c vol = JsonNode_c::object({{u"setVolume"_s, 50}});
    EXPECT_EQ(ScriptWorkType_c::toDepict(ScriptWorkType_e::SetVolume, &vol), u"调整音量 50%"_s);
}

TEST_F(ScriptModelTest, OfferedTypesOnlyForSongAndPlaylistTasks)
{
    for (ScriptType_e t : {ScriptType_e::Song, ScriptType_e::Playlist}) {
        // The order is part of the check, since the condition picker shows its rows in this order.
        // LockScreen and UnlockScreen have stored codes but are not offered.
        EXPECT_EQ(ScriptConditionType_c::getEnableTypeList(t),
                  (QList<ScriptConditionType_e>{ScriptConditionType_e::StartPlay, ScriptConditionType_e::EveryPlay, ScriptConditionType_e::Pause,
                                                ScriptConditionType_e::Seek, ScriptConditionType_e::Init, ScriptConditionType_e::Dispose}));
        const QList<ScriptWorkType_e> works = ScriptWorkType_c::getEnableTypeList(t);
        // 15 is the number of works in the code table above, so each work with a checked code can
        // be picked. The assert also protects first() and last() from an empty list.
        ASSERT_EQ(works.size(), 15);
        EXPECT_EQ(works.first(), ScriptWorkType_e::Play);
        EXPECT_EQ(works.last(), ScriptWorkType_e::HideApp);
        EXPECT_FALSE(works.contains(ScriptWorkType_e::Undefined));
    }
    // App and Undefined tasks can still be read from storage, but no condition or work is offered
    // for them.
    for (ScriptType_e t : {ScriptType_e::App, ScriptType_e::Undefined}) {
        EXPECT_TRUE(ScriptConditionType_c::getEnableTypeList(t).isEmpty());
        EXPECT_TRUE(ScriptWorkType_c::getEnableTypeList(t).isEmpty());
    }
}

TEST_F(ScriptModelTest, CopiesHaveNewTasksAndListsButShareDataMaps)
{
    const auto set = ScriptEntity_c::fromJsonStr(uR"({"list":[{"type":30,"conditionlist":[{"type":103,"data":{"seek":1000}}],"worklist":[{"type":100}]}]})"_s);
    // nullopt means "keep the current list", which copies the tasks; an actual list, even an empty
    // one, replaces it.
    const auto copy = set->copyWith(std::nullopt);
    ASSERT_EQ(copy->list.size(), 1);
    EXPECT_NE(copy->list[0].get(), set->list[0].get());
    // Appending to the copy must leave the source at one condition, so the lists inside a task are
    // separate too.
    copy->list[0]->conditionlist.append(std::make_shared<ScriptCondition_c>(ScriptConditionType_e::Pause, JsonNode_c::object()));
    EXPECT_EQ(set->list[0]->conditionlist.size(), 1);
    // The copy ends at the data maps: 2000 written through the copy replaces 1000 in the source as
    // well. Whoever edits a value in a copied entry changes both sets.
    copy->list[0]->conditionlist[0]->data->insert(u"seek"_s, 2000);
    EXPECT_EQ(set->list[0]->conditionlist[0]->data->value(u"seek"_s).toInt(), 2000);

    // A given list is taken as it is.
    const auto withList = set->copyWith(QList<ScriptItemPtr>{});
    EXPECT_TRUE(withList->list.isEmpty());
    EXPECT_FALSE(withList->toJsonOrNull());
    // The base copy used by the records is a full copy as well.
    const auto base = std::dynamic_pointer_cast<ScriptEntity_c>(static_cast<const ScriptEntityBase_c &>(*set).copyWith());
    // The cast gives null if the copy made through the base type is not a ScriptEntity_c.
    ASSERT_TRUE(base);
    EXPECT_NE(base->list[0].get(), set->list[0].get());
}

} // namespace
