/*
 * Checks the text and value functions behind playback without starting a player: filter chains,
 * shader lists, bitrate grades, settings codes and request headers. MyAudioFilters makes filter
 * texts and MyMKProperty_c holds such texts by name and joins them with commas, so an empty text
 * switches a filter off. The header test also changes MyUrl_e::origin, which is shared state, and
 * resets it.
 */
#include "core/net/my_url.h"
#include "playback/audio_settings.h"
#include "playback/mk_property.h"
#include "playback/my_player_mpvlink.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace {

TEST(FilterChain, KeepsInsertionOrderAndSkipsEmptyEntries)
{
    // Order matters because a chain applies its filters from left to right. Emptying equalizer
    // hides it from the text but keeps its slot, so setting it again puts it before rubberband;
    // remove gives the slot up.
    MyMKProperty_c chain;
    chain.set(u"equalizer"_s, u"equalizer=f=60.00:g=2.00"_s);
    chain.set(u"rubberband"_s, u"rubberband=pitch-scale=1.20"_s);
    chain.set(u"equalizer"_s, QString()); // keeps its place, empty
    chain.set(u"bass"_s, u"bass=f=80:g=3:w=10"_s);
    EXPECT_EQ(chain.names(), (QStringList{u"equalizer"_s, u"rubberband"_s, u"bass"_s}));
    EXPECT_EQ(chain.toChainText(), u"rubberband=pitch-scale=1.20,bass=f=80:g=3:w=10"_s);
    chain.set(u"equalizer"_s, u"equalizer=f=60.00:g=2.00"_s);
    EXPECT_EQ(chain.toChainText(), u"equalizer=f=60.00:g=2.00,rubberband=pitch-scale=1.20,bass=f=80:g=3:w=10"_s);
    chain.remove(u"rubberband"_s);
    EXPECT_EQ(chain.names(), (QStringList{u"equalizer"_s, u"bass"_s}));
}

TEST(FilterChain, EqualizerText)
{
    // A gain of 0 changes nothing, so those bands are dropped: with gains 2, 0 and -12 only the
    // first and last remain. If every gain is 0 the text is empty, which the chain skips.
    const struct
    {
        QList<MyEQConfigItem_c> bands;
        QString text;
    } cases[] = {
        {{}, QString()},
        {{{60, 0}, {1000, 0}}, QString()},
        {{{1000, -3.5}}, u"equalizer=f=1000.00:g=-3.50"_s},
        {{{60, 2}, {250, 0}, {16000, -12}}, u"equalizer=f=60.00:g=2.00,equalizer=f=16000.00:g=-12.00"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MyAudioFilters::equalizerText(c.bands), c.text);
}

TEST(FilterChain, PitchText)
{
    // Neutral pitch is recognised before rounding: 1.0 gives no filter, while 1.004 gives one
    // although two decimals print it as 1.00.
    EXPECT_FALSE(MyAudioFilters::pitchText(1.0).has_value());
    EXPECT_EQ(MyAudioFilters::pitchText(1.004), u"rubberband=pitch-scale=1.00"_s);
    EXPECT_EQ(MyAudioFilters::pitchText(0.5), u"rubberband=pitch-scale=0.50"_s);
}

TEST(FilterChain, EffectEntries)
{
    EXPECT_EQ(MyAudioFilters::effectEntry(1)->first, u"acompressor"_s);
    EXPECT_EQ(MyAudioFilters::effectEntry(2)->first, u"aecho"_s);
    EXPECT_EQ(MyAudioFilters::effectEntry(3)->second, u"bass=f=80:g=3:w=10"_s);
    EXPECT_EQ(MyAudioFilters::effectEntry(6), MyAudioFilters::effectEntry(7));
    // Code 4 acts through effectPitch instead of a filter, so callers must test for an entry
    // before reading its name or text.
    EXPECT_FALSE(MyAudioFilters::effectEntry(4).has_value());
    EXPECT_EQ(MyAudioFilters::effectPitch(4), 1.08);
    EXPECT_EQ(MyAudioFilters::effectPitch(5), 0.92);
    EXPECT_FALSE(MyAudioFilters::effectEntry(9).has_value());
}

TEST(FilterChain, Anime4KShaderList)
{
    // The mode's leading word selects the low or high folder, and semicolons separate the paths.
    const QString low4 = MyPlayerMpvlink_c::anime4KShaders(u"low4"_s, u"/data"_s);
    const QStringList files = low4.split(u';');
    ASSERT_EQ(files.size(), 7);
    EXPECT_EQ(files.first(), u"/data/sonvia/anime4k/windows/low/Anime4K_Clamp_Highlights.glsl"_s);
    EXPECT_EQ(files.last(), u"/data/sonvia/anime4k/windows/low/Anime4K_Upscale_CNN_x2_S.glsl"_s);
    EXPECT_TRUE(MyPlayerMpvlink_c::anime4KShaders(u"high6"_s, u"/d"_s).contains(u"/high/Anime4K_Restore_CNN_M.glsl"_s));
    EXPECT_TRUE(MyPlayerMpvlink_c::anime4KShaders(u"no"_s, u"/d"_s).isEmpty());
    EXPECT_TRUE(MyPlayerMpvlink_c::anime4KShaders(QString(), u"/d"_s).isEmpty());
}

TEST(PlayerQuality, BitrateEstimate)
{
    const struct
    {
        double bps;
        MyAudioQuality_e q;
    } cases[] = {{331776, MyAudioQuality_e::SQ}, {1411 * 1024.0, MyAudioQuality_e::Hifi},
                 {131072, MyAudioQuality_e::Standard}, {131073, MyAudioQuality_e::HQ},
                 {320 * 1024.0, MyAudioQuality_e::HQ}, {0, MyAudioQuality_e::Standard}};
    // The Standard limit is inclusive: 131072 (128 * 1024) still belongs to it and one more is HQ.
    // 320 * 1024 = 327680 is HQ, and 331776, slightly above, is SQ.
    for (const auto &c : cases)
        EXPECT_EQ(MyPlayerMpvlink_c::qualityOfBitrate(c.bps), c.q) << c.bps;
}

TEST(AudioSettings, VideoConfigJson)
{
    EXPECT_EQ(SnvVideoConfig_c::fromJsonStr(u"{\"fit\":6}"_s).fit, 6);
    EXPECT_FALSE(SnvVideoConfig_c::fromJsonStr(u"{}"_s).fit.has_value());
    EXPECT_FALSE(SnvVideoConfig_c::fromJsonStr(u"{\"fit\":9}"_s).fit.has_value());
    // These are valid JSON numbers but not valid fits. 1e20 is beyond the range of int, so it must
    // be rejected before conversion, whose result C++ leaves undefined.
    for (const char *odd : {"1e20", "-1", "3.5", "-1e20"})
        EXPECT_FALSE(SnvVideoConfig_c::fromJsonStr(u"{\"fit\":"_s + QString::fromLatin1(odd) + u"}"_s).fit.has_value()) << odd;
    EXPECT_FALSE(SnvVideoConfig_c::fromJsonStr(u"not json"_s).fit.has_value());
    EXPECT_EQ(SnvVideoConfig_c{6}.toJsonStr(), u"{\"fit\":6}"_s);
    EXPECT_EQ(SnvVideoConfig_c{}.toJsonStr(), u"{}"_s);
}

TEST(AudioSettings, EnumCodes)
{
    EXPECT_EQ(MyAutoFullScreen_c::toEnum(3), MyAutoFullScreen_e::WhenFullScreen);
    EXPECT_FALSE(MyAutoFullScreen_c::toEnum(0).has_value());
    EXPECT_FALSE(MyAutoFullScreen_c::toEnum(4).has_value());
    EXPECT_EQ(MyAutoFullScreen_c::toName(MyAutoFullScreen_e::Awaly), u"总是"_s);
    EXPECT_EQ(MyAudioGainSendType_c::toEnum(4), MyAudioGainSendType_e::Tip);
    // None is a choice with its own code, unlike the missing value that code 7 gives.
    EXPECT_EQ(MyAudioGainSendBehavior_c::toEnum(1), MyAudioGainSendBehavior_e::None);
    EXPECT_FALSE(MyAudioGainSendBehavior_c::toEnum(7).has_value());
}

} // namespace

namespace {

// HTTP header names ignore case, so the lookup does too. An absent header and one with an empty
// value both read as empty.
QString headerValue(const PlaybackHeaders &h, const QString &name)
{
    for (const auto &[k, v] : h)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

TEST(RequestHeaders, ByTypeOfTheSource)
{
    const auto link = QCoro::waitFor(MyPlayerMpvlink_c::requestHeadersOf(
        MySrc_c(u"https://media.example.org/a.mp3"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::UrlLink)),
        u"https://media.example.org/a.mp3"_s));
    // Plain links get theirs from the LAN server's header rules (none installed here).
    EXPECT_TRUE(headerValue(link, u"Authorization"_s).isEmpty());

    const auto bili = QCoro::waitFor(MyPlayerMpvlink_c::requestHeadersOf(
        MySrc_c(u"https://upos.bilivideo.com/x.m4s"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::Bili)),
        u"https://upos.bilivideo.com/x.m4s"_s));
    EXPECT_EQ(headerValue(bili, u"Host"_s), u"upos.bilivideo.com"_s);

    // The maker's media name the configured server as their site; with none they name no site.
    const auto mineOf = [] {
        return QCoro::waitFor(MyPlayerMpvlink_c::requestHeadersOf(
            MySrc_c(u"https://m.example.org/s/1"_s, std::make_shared<MySrcInfo_c>(MySrcType_e::MyId)),
            u"https://m.example.org/s/1"_s));
    };
    // origin is static and is read when headers are built, so mineOf runs once with a server set
    // and once after a reset. The second reset also leaves the defaults for later tests.
    MyUrl_e::resetDefaults();
    MyUrl_e::origin = u"http://127.0.0.1:8087/"_s;
    const auto mine = mineOf();
    // Referer keeps the closing slash of the address, while Origin is only scheme, host and port.
    EXPECT_EQ(headerValue(mine, u"Referer"_s), u"http://127.0.0.1:8087/"_s);
    EXPECT_EQ(headerValue(mine, u"Origin"_s), u"http://127.0.0.1:8087"_s);
    MyUrl_e::resetDefaults();
    const auto none = mineOf();
    EXPECT_TRUE(headerValue(none, u"Referer"_s).isEmpty());
    EXPECT_TRUE(headerValue(none, u"Origin"_s).isEmpty());
    EXPECT_EQ(headerValue(none, u"Host"_s), u"m.example.org"_s);
}

} // namespace
