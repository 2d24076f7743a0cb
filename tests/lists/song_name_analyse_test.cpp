// Song title analysis over real-world titles, and the lyric search text.
#include "lists/song_name_analyse.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct SnaCase
{
    QString title;
    std::optional<QString> artist;
    QString name;
    QStringList artists;
    std::optional<bool> flag;
    QString removed;
};

std::string snaFlag(std::optional<bool> f) { return f ? (*f ? "true" : "false") : "none"; }

} // namespace

TEST(SongNameAnalyse, RealWorldTitles)
{
    const QList<SnaCase> cases{
        {QString(), std::nullopt, QString(), {}, false, QString()},
        {u"  经典老歌  排行榜 "_s, std::nullopt, QString(), {}, false, QString()},
        {u"晴天【DJ版】"_s, std::nullopt, u"晴天 - DJ"_s, {}, true, u"DJ"_s},
        {u"晴天【4K】"_s, std::nullopt, u"晴天"_s, {}, true, QString()},
        {u"晴天[]"_s, std::nullopt, u"晴天"_s, {}, true, QString()},
        {u"夜曲[钢琴版][REMIX]"_s, std::nullopt, u"夜曲 - 钢琴REMIX"_s, {}, true, u"钢琴REMIX"_s},
        {u"《稻香》周杰伦 官方MV"_s, std::nullopt, u"稻香 - 周杰伦"_s, {}, false, QString()},
        {u"《稻香》周杰伦【DJ版】"_s, std::nullopt, u"稻香 - 周杰伦 DJ"_s, {}, false, u"DJ"_s},
        {u"“我们的歌”晴天"_s, std::nullopt, u"晴天 -“我们的歌"_s, {}, true, u"“我们的歌”"_s},
        {u"晴天【未知的东西】"_s, std::nullopt, u"晴天【未知的东西】"_s, {}, false, QString()},
        {u"(晴天)"_s, std::nullopt, u"晴天"_s, {}, std::nullopt, QString()},
        {u"晴天 !!!"_s, std::nullopt, u"晴天"_s, {}, std::nullopt, QString()},
        // Stop phrases in other letter case and in traditional characters.
        {u"Yesterday OFFICIAL MV"_s, std::nullopt, u"Yesterday"_s, {}, std::nullopt, QString()},
        {u"晴天 中英拼音歌詞"_s, std::nullopt, u"晴天"_s, {}, std::nullopt, QString()},
        {u"晴天 經典老歌"_s, std::nullopt, u"晴天"_s, {}, std::nullopt, QString()},
        // Full-width marks: the closing mark run shrinks; a balanced bracket at an edge stays.
        {u"Shape of You（feat. Someone）！"_s, std::nullopt, u"Shape of You（feat. Someone）"_s, {}, std::nullopt, QString()},
        {u"(Intro) Song"_s, std::nullopt, u"(Intro) Song"_s, {}, std::nullopt, QString()},
        {u"Song)"_s, std::nullopt, u"Song"_s, {}, std::nullopt, QString()},
        {u"Shape of You (feat. Someone) [Official Music Video]"_s, std::nullopt, u"Shape of You (feat. Someone)"_s, {}, true, QString()},
        // Artist words in brackets become artists; the known artist is added.
        {u"星辰【OrvexAI】"_s, std::nullopt, u"星辰"_s, {u"Orvex"_s}, false, QString()},
        {u"星辰"_s, u"某UP主"_s, u"星辰"_s, {u"某UP主"_s}, std::nullopt, QString()},
        {u"星辰"_s, u"Orvex风P 投稿"_s, u"星辰"_s, {u"Orvex"_s}, std::nullopt, QString()},
        {u"春天[纯音乐][MV][官方花絮]"_s, std::nullopt, u"春天 - 花絮"_s, {u"纯音乐"_s}, true, u"花絮"_s},
    };
    const auto &a = SongNameAnalyse_c::songNameAnalyse();
    for (const auto &c : cases) {
        const auto r = a.analyse(c.title, c.artist);
        EXPECT_EQ(r.name, c.name) << c.title.toStdString();
        EXPECT_EQ(r.artists, c.artists) << c.title.toStdString();
        EXPECT_EQ(snaFlag(r.flag), snaFlag(c.flag)) << c.title.toStdString();
        EXPECT_EQ(r.removedTags, c.removed) << c.title.toStdString();
    }
}

TEST(SongNameAnalyse, LyricSearchText)
{
    const auto &l = LyricSearchStrAnalyse::lyricSearchStrAnalyse();
    // The lyric analyser keeps tags out of the name; they follow the artists.
    EXPECT_EQ(l.analyse(u"晴天【DJ版】"_s).name, u"晴天"_s);
    EXPECT_EQ(l.createLyricSearchStr(u"晴天【DJ版】"_s, QString()), u"《晴天》 DJ"_s);
    EXPECT_EQ(l.createLyricSearchStr(u"晴天"_s, u"周杰伦"_s), u"《晴天》 周杰伦"_s);
    EXPECT_EQ(l.createLyricSearchStr(u"晴天"_s, QString()), u"晴天"_s);
    // A false flag leaves the name unenclosed.
    EXPECT_EQ(l.createLyricSearchStr(u"《稻香》 live"_s, QString()), u"稻香 - live"_s);
    // Weak artist: an uploader without an artist word is left out; an artist word is quoted.
    EXPECT_EQ(l.createLyricSearchStr(u"星辰"_s, u"某UP主"_s, true), u"《星辰》"_s);
    EXPECT_EQ(l.createLyricSearchStr(u"星辰"_s, u"Orvex"_s, true), u"《星辰》 “Orvex”"_s);
    // Lyric-search tag words: the assistant's name is a tag here, not an artist.
    EXPECT_EQ(l.createLyricSearchStr(u"星辰【OrvexAI】"_s, QString()), u"《星辰》 Orvex"_s);
    // Its own ignored tags.
    EXPECT_EQ(l.analyse(u"马儿【赛马娘】"_s).name, u"马儿"_s);
    // Cut to 48 characters past 50; "_" becomes "-".
    const QString longName = QString(60, u'歌');
    EXPECT_EQ(l.createLyricSearchStr(longName, QString()).size(), 48);
    EXPECT_EQ(l.createLyricSearchStr(u"a_b"_s, QString()), u"a-b"_s);
    // A surrogate pair is never split by the cut.
    const QString astral = QString(47, u'a') + u"𝐇𝐇𝐇𝐇"_s;
    const QString cut = l.createLyricSearchStr(astral, QString());
    EXPECT_FALSE(cut.back().isHighSurrogate());
}

TEST(SongNameAnalyse, TablesAndCodeMap)
{
    const auto m = SongNameAnalyseBase_c::mapStringToCode({{u"＆"_s, u"&"_s}, {u"丨x"_s, u"|y"_s}});
    EXPECT_EQ(m.value(u'＆'), u'&');
    EXPECT_EQ(m.value(u'丨'), u'|');
    EXPECT_EQ(SongNameAnalyse_c::songNameAnalyse().unavailWords().contains(u"官方mv"_s), true);
    EXPECT_TRUE(SongNameAnalyseBase_c::artistTagWordVK().value(u"orvex"_s, {}).contains(u"OrvexAI"_s));
    EXPECT_EQ(SongNameAnalyseBase_c::pairTable().value(0x201C), 0x201D);
}
