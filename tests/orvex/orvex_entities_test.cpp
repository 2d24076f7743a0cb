// The catalogue records' JSON forms: defaults for missing keys, wrong types, broken texts, the
// song's wire form and its conversion into the app's song.

#include "data/src_infos.h"
#include "orvex/orvex_entities.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reads JSON texts into the model and song records, writes songs back, and checks what missing
// keys, wrong types and broken texts turn into. Two fields are JSON kept as text inside the JSON:
// a model's appendInfo, and a song's audio, which is an array of source texts. The texts written
// out in the cases go through orvexParse, which reports one that is not JSON as a failed check and
// goes on with a default node. The last test follows one source from building through the wire
// form to the app's song.
JsonNode_c orvexParse(const QString &text)
{
    const std::optional<JsonNode_c> n = JsonNode_c::parse(text);
    EXPECT_TRUE(n) << text.toStdString();
    return n.value_or(JsonNode_c());
}

TEST(OrvexModelJson, AppendInfoIsKeptOnlyWhenItIsTheTextOfAnObject)
{
    struct Case
    {
        QString json;
        QString appendInfo; // expected compact JSON of the map
    };
    // The last two cases hold the same map, once as an object and once as its text, and only the
    // text is kept. A missing key, the text of an array, a broken or empty text and a number also
    // give an empty map, without a throw.
    const QList<Case> cases{
        {uR"({"lmid":3})"_s, u"{}"_s},
        {uR"({"lmid":3,"appendInfo":"[1,2]"})"_s, u"{}"_s},
        {uR"({"lmid":3,"appendInfo":"not json"})"_s, u"{}"_s},
        {uR"({"lmid":3,"appendInfo":""})"_s, u"{}"_s},
        {uR"({"lmid":3,"appendInfo":7})"_s, u"{}"_s},
        {uR"({"lmid":3,"appendInfo":{"viewText":"x"}})"_s, u"{}"_s},
        {uR"({"lmid":3,"appendInfo":"{\"viewText\":\"春\"}"})"_s, uR"({"viewText":"春"})"_s},
    };
    for (const Case &c : cases) {
        const OrvexAIModel_c m = OrvexAIModel_c::fromJson(orvexParse(c.json));
        // Checked in each case because a spoilt appendInfo must not cost the rest of the record.
        EXPECT_EQ(m.lmid, 3);
        EXPECT_EQ(m.appendInfo.toJsonText(), c.appendInfo) << c.json.toStdString();
    }
}

TEST(OrvexModelJson, MissingKeysTakeDefaultsAndWrongTypesThrow)
{
    const OrvexAIModel_c empty = OrvexAIModel_c::fromJson(orvexParse(u"{}"_s));
    EXPECT_EQ(empty.lmid, -1);
    EXPECT_TRUE(empty.name.isEmpty() && empty.depict.isEmpty() && empty.own.isEmpty());
    EXPECT_FALSE(empty.icon);
    EXPECT_FALSE(empty.icon_96);
    EXPECT_FALSE(empty.songList);
    EXPECT_FALSE(empty.viewImg());

    const OrvexAIModel_c full = OrvexAIModel_c::fromJson(orvexParse(
        uR"({"lmid":5,"uid":1000000,"state":200,"name":"晴","depict":"d","own":"o","icon":"http://127.0.0.1/a.jpg","icon_96":"","appendInfo":"{\"viewImg\":\"http://127.0.0.1/b.jpg\",\"viewText\":\"t\"}"})"_s));
    EXPECT_EQ(full.name, u"晴"_s);
    ASSERT_TRUE(full.icon);
    EXPECT_EQ(full.icon->src, u"http://127.0.0.1/a.jpg"_s);
    // An empty icon text reads as no icon, and listIcon then falls back on icon.
    EXPECT_FALSE(full.icon_96);
    EXPECT_EQ(full.listIcon()->src, u"http://127.0.0.1/a.jpg"_s);
    ASSERT_TRUE(full.viewImg());
    EXPECT_EQ(full.viewImg()->src, u"http://127.0.0.1/b.jpg"_s);
    EXPECT_EQ(full.viewText(), u"t"_s);

    // Numbers written as text are not converted but throw; the last case is a whole record that is
    // an array.
    for (const QString &bad : {uR"({"uid":"1"})"_s, uR"({"state":"x"})"_s, uR"({"lmid":"2"})"_s, uR"({"name":3})"_s, u"[1]"_s})
        EXPECT_THROW(OrvexAIModel_c::fromJson(orvexParse(bad)), JsonTypeError_c) << bad.toStdString();
}

TEST(OrvexSongJson, ReadsDefaultsAndWritesTheSixteenKeysInOrder)
{
    const OrvexAISong_c s = OrvexAISong_c::fromJson(orvexParse(u"{}"_s));
    EXPECT_EQ(s.lsid, -1);
    EXPECT_EQ(s.lmid, -1);
    EXPECT_EQ(s.uid, -1);
    EXPECT_EQ(s.state, -1);
    EXPECT_EQ(s.duration_type, -1);
    EXPECT_EQ(s.duration, 0);
    // A missing audio key gives a list that is present but empty, a missing lyric gives none. That
    // is why the text below has "[]" for audio and null for lyric.
    ASSERT_TRUE(s.audio);
    EXPECT_TRUE(s.audio->isEmpty());
    EXPECT_FALSE(s.lyric);
    EXPECT_EQ(s.created_time, 0);
    EXPECT_EQ(s.toJson().toJsonText(),
              uR"({"lsid":-1,"lmid":-1,"uid":-1,"state":-1,"duration_type":-1,"name":"","artist":"","album":"","icon":null,"icon_96":null,"duration":0,"depict":"","audio":"[]","lyric":null,"created_time":0,"lasted_time":0})"_s);

    // Three minutes in milliseconds read and written back unchanged; an empty audio text is no audio.
    const OrvexAISong_c t = OrvexAISong_c::fromJson(orvexParse(uR"({"lsid":4,"duration":180000,"audio":""})"_s));
    EXPECT_EQ(t.duration, 180000);
    EXPECT_TRUE(t.audio->isEmpty());
    EXPECT_TRUE(t.toJson().toJsonText().contains(u"\"duration\":180000,"_s));

    // A new song of the publishing form has no duration: written as null.
    const OrvexAISong_c fresh = OrvexAISong_c::createNew(1000000);
    // A new song differs from one read from {}: state and duration_type are 200 instead of -1, and
    // the duration is unset instead of 0.
    EXPECT_EQ(fresh.state, 200);
    EXPECT_EQ(fresh.duration_type, 200);
    EXPECT_EQ(fresh.uid, 1000000);
    EXPECT_TRUE(fresh.toJson().toJsonText().contains(u"\"duration\":null,"_s));
    EXPECT_TRUE(fresh.toJson().toJsonText().contains(u"\"audio\":\"[]\""_s));

    // Audio has to be a text: a real array throws, although a text that does not parse is accepted
    // as no audio.
    for (const QString &bad : {uR"({"lsid":"1"})"_s, uR"({"audio":[1]})"_s, uR"({"duration":"3"})"_s, uR"({"name":1})"_s})
        EXPECT_THROW(OrvexAISong_c::fromJson(orvexParse(bad)), JsonTypeError_c) << bad.toStdString();
}

TEST(OrvexSongJson, BrokenAudioKeepsTheSourcesReadBeforeTheFault)
{
    const MySrc_c good = OrvexAISong_c::buildAudioSrc(u"BV1xx411c7mD"_s, u"夜曲"_s, 1000);
    // Good, faulty, good: only one source comes out, so reading stops at the number 5 and does not
    // skip over it to the third entry.
    JsonNode_c::Array items{JsonNode_c(good.toString()), JsonNode_c(qint64(5)), JsonNode_c(good.toString())};
    JsonNode_c obj = JsonNode_c::object();
    obj.insert(u"audio"_s, JsonNode_c::array(items).toJsonText());
    obj.insert(u"name"_s, u"夜曲"_s);
    const OrvexAISong_c s = OrvexAISong_c::fromJson(obj);
    ASSERT_EQ(s.audio->size(), 1);
    EXPECT_EQ(s.audio->first().toString(), good.toString());
    EXPECT_EQ(s.name, u"夜曲"_s);

    JsonNode_c notJson = JsonNode_c::object();
    // The closing bracket is missing, so the text does not parse.
    notJson.insert(u"audio"_s, u"[\"x\""_s);
    EXPECT_TRUE(OrvexAISong_c::fromJson(notJson).audio->isEmpty());
}

TEST(OrvexSongJson, AudioSourceNestsTheVideoAndConvertsToASong)
{
    OrvexAISong_c s = OrvexAISong_c::createNew(1000000);
    s.lsid = 12;
    s.name = u"夜曲"_s;
    s.artist = u"Orvex"_s;
    s.album = u"A"_s;
    s.duration = 180000;
    s.created_time = 1700000000;
    // buildAudioSrc is not given the song's id, so the mark 12 checked on the outer source further
    // down has to come from lsid. The trailing space in the video id must survive every step.
    s.audio = QList<MySrc_c>{OrvexAISong_c::buildAudioSrc(u"BV1xx411c7mD "_s, s.name, s.duration)};
    const MySrc_c &outer = s.audio->first();
    EXPECT_EQ(outer.type(), MySrcType_e::Orvexzq);
    const std::optional<MySrc_c> inner = SongAudioSrcInfo_c::orvexzq_extend_biliSrc(&outer);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->type(), MySrcType_e::Bili);
    EXPECT_EQ(inner->src, u"BV1xx411c7mD "_s); // taken as typed
    // Each level has an appInfo1 of its own: "1" on the video's source here, "12" on the outer one
    // after toSong.
    EXPECT_EQ(inner->infoAs<SongAudioSrcInfo_c>()->appInfo1, u"1"_s);
    EXPECT_EQ(inner->infoAs<SongAudioSrcInfo_c>()->fileName, u"夜曲"_s);
    EXPECT_EQ(inner->infoAs<SongAudioSrcInfo_c>()->duration, 180000);
    EXPECT_EQ(outer.infoAs<SongAudioSrcInfo_c>()->fileName, u"夜曲"_s);
    EXPECT_EQ(s.videoId(), u"BV1xx411c7mD "_s);

    // The wire form reads back to the same source.
    const OrvexAISong_c back = OrvexAISong_c::fromJson(s.toJson());
    ASSERT_EQ(back.audio->size(), 1);
    EXPECT_EQ(back.audio->first().toString(), outer.toString());
    EXPECT_EQ(back.videoId(), u"BV1xx411c7mD "_s);

    const SongEntity_c song = s.toSong();
    EXPECT_EQ(song.sid, 12);
    EXPECT_EQ(song.name, u"夜曲"_s);
    EXPECT_EQ(song.info.album, u"A"_s);
    EXPECT_EQ(song.info.duration, 180000);
    EXPECT_EQ(song.info.created_time, 1700000000);
    ASSERT_EQ(song.audio.size(), 1);
    EXPECT_EQ(song.audio.first().infoAs<SongAudioSrcInfo_c>()->appInfo1, u"12"_s);
    // The catalogue song's own source carries the mark too.
    EXPECT_EQ(s.audio->first().infoAs<SongAudioSrcInfo_c>()->appInfo1, u"12"_s);

    // With no source to take first, both the conversion and videoId must give empty results.
    OrvexAISong_c silent = OrvexAISong_c::fromJson(orvexParse(uR"({"lsid":3})"_s));
    EXPECT_TRUE(silent.toSong().audio.isEmpty());
    EXPECT_TRUE(silent.videoId().isEmpty());
}

} // namespace
