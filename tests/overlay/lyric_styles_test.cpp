/*
 * Checks the four lyric style classes as plain values, without a database: their JSON text, how
 * strictly they read, their setters and the conversion from desktop to scroll style. Two ways in
 * are kept apart throughout. Setters clamp to a range, while reading JSON and assigning a field do
 * not. Reading is all or nothing for wrong types: one bad key gives back the default style and
 * logs one severe record, which a scoped log listener counts.
 */
#include "overlay/lyric_barrage_style.h"
#include "overlay/lyric_desktop_style.h"
#include "overlay/lyric_scroll_style.h"
#include "overlay/lyric_statu_bar_style.h"

#include "core/logger.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Counts the severe records with the style read prefix while alive.
class SevereSpy
{
public:
    // The listener holds this, so a spy has to stay at one address for its whole life; the
    // destructor removes the listener by the id kept here.
    SevereSpy()
    {
        // Level, logger name and message text must all match, so other severe records from the
        // same logger do not disturb the count.
        m_id = LogzqRoot_c::listen([this](const LogzqPlatformRecord_c &r) {
            if (r.level.value >= LogzqLevel_c::SEVERE.value && r.loggerName == u"ThemeStore"_s
                && r.message.contains(u"json 解析错误"_s))
                ++count;
        });
    }
    ~SevereSpy() { LogzqRoot_c::unlisten(m_id); }
    int count = 0;

private:
    int m_id = 0;
};

// Collects the keys in the order the object stores them, so comparing the lists checks the order
// as well as the names.
QStringList keysOf(const JsonNode_c &map)
{
    QStringList keys;
    for (const auto &m : map.toObject())
        keys << m.first;
    return keys;
}

} // namespace

TEST(LyricStyles, DefaultsAndKeyOrder)
{
    const MyLyricDesktopStyle_c desktop;
    EXPECT_EQ(keysOf(desktop.toJson()),
              (QStringList{u"fontSize"_s, u"fontColor"_s, u"selectFontColor"_s, u"vBarrageDy"_s, u"hBarrageDy"_s,
                           u"vBarrageDx"_s, u"hBarrageDx"_s, u"vWidth"_s, u"hWidth"_s, u"vHeight"_s, u"hHeight"_s,
                           u"isLocked"_s, u"enableMuiltLine"_s, u"isBlod"_s, u"showTranslate"_s, u"showAppendInfo"_s,
                           u"itemLinePadding"_s, u"hideWhenPause"_s, u"hideWhenInMusicWarp"_s, u"textAlign"_s,
                           u"appendInfoTextAlign"_s, u"direction"_s, u"textShadowStyle"_s}));
    // The whole text is compared because the number format matters: reals keep their fraction
    // (30.0), codes are whole numbers (1, 3, 10) and an unset colour is null. Writing 30 for 30.0
    // would produce a row that the reader rejects.
    EXPECT_EQ(desktop.toJsonStr(),
              u"{\"fontSize\":30.0,\"fontColor\":null,\"selectFontColor\":null,\"vBarrageDy\":0.2,\"hBarrageDy\":0.2,"
              u"\"vBarrageDx\":0.0,\"hBarrageDx\":0.0,\"vWidth\":0.7,\"hWidth\":0.2,\"vHeight\":0.2,\"hHeight\":0.2,"
              u"\"isLocked\":true,\"enableMuiltLine\":true,\"isBlod\":true,\"showTranslate\":true,\"showAppendInfo\":false,"
              u"\"itemLinePadding\":25.0,\"hideWhenPause\":false,\"hideWhenInMusicWarp\":false,\"textAlign\":1,"
              u"\"appendInfoTextAlign\":3,\"direction\":1,\"textShadowStyle\":10}"_s);
    EXPECT_EQ(MyLyricStatuBarStyle_c().toJsonStr(),
              u"{\"fontSize\":14.0,\"fontColor\":null,\"hBarrageDyPx\":10.0,\"vBarrageDyPx\":10.0,\"hBarrageDx\":0.1,"
              u"\"vBarrageDx\":0.1,\"widthPercent\":0.5,\"showTranslate\":true,\"hideWhenPause\":false,\"isBlod\":false,"
              u"\"textShadowStyle\":10,\"type\":1}"_s);
    EXPECT_EQ(MyLyricBarrageStyle_c().toJsonStr(),
              u"{\"fontSize\":30.0,\"fontColor\":null,\"selectFontColor\":null,\"vBarrageHight\":0.2,\"vBarrageDy\":0.2,"
              u"\"hBarrageHight\":0.2,\"hBarrageDy\":0.25,\"isBlod\":true,\"showTranslate\":true,\"textShadowStyle\":10,"
              u"\"offsetTime\":1.5}"_s);
    EXPECT_EQ(MyLyricScrollStyle_c().toJsonStr(),
              u"{\"fontSize\":90.0,\"fontColor\":null,\"selectFontColor\":null,\"itemLinePadding\":50.0,"
              u"\"enableMuiltLine\":true,\"enableWordAnimate\":false,\"isBlod\":true,\"textAlign\":1,\"showTrLyric\":true}"_s);
}

TEST(LyricStyles, EmptyObjectReadsAsDefaultsWithoutLog)
{
    // A missing key and an explicit null are both ordinary input, so five reads must leave the
    // count at 0.
    SevereSpy spy;
    EXPECT_EQ(MyLyricDesktopStyle_c::fromJsonStr(u"{}"_s), MyLyricDesktopStyle_c());
    EXPECT_EQ(MyLyricStatuBarStyle_c::fromJsonStr(u"{}"_s), MyLyricStatuBarStyle_c());
    EXPECT_EQ(MyLyricBarrageStyle_c::fromJsonStr(u"{}"_s), MyLyricBarrageStyle_c());
    EXPECT_EQ(MyLyricScrollStyle_c::fromJsonStr(u"{}"_s), MyLyricScrollStyle_c());
    EXPECT_FALSE(MyLyricDesktopStyle_c::fromJsonStr(u"{\"fontColor\": null}"_s).fontColor.has_value());
    EXPECT_EQ(spy.count, 0);
}

TEST(LyricStyles, BadDocumentsGiveTheDefaultAndOneSevereRecord)
{
    // The first three texts fail as whole documents, the others through the JSON type of a value.
    // Nothing is converted between types: "30.0" in quotes fails where a bare 30.0 reads, and 1
    // does not stand for true.
    const QString bad[] = {
        u"[]"_s,
        u"not json"_s,
        QString(),
        u"{\"fontSize\": 30, \"isBlod\": false}"_s,   // an integer where a real is due
        u"{\"fontSize\": \"30.0\"}"_s,
        u"{\"isBlod\": 1}"_s,
        u"{\"fontColor\": 1.0}"_s,
        u"{\"fontColor\": \"red\"}"_s,
        u"{\"textShadowStyle\": 10.0}"_s,
        u"{\"textShadowStyle\": \"10\"}"_s,
    };
    for (const QString &text : bad) {
        // A new spy for each text makes the expected count 1 per document rather than a running
        // total.
        SevereSpy spy;
        const MyLyricBarrageStyle_c s = MyLyricBarrageStyle_c::fromJsonStr(text);
        EXPECT_EQ(s, MyLyricBarrageStyle_c()) << text.toStdString();
        EXPECT_EQ(spy.count, 1) << text.toStdString();
    }
    // One bad key discards the good ones too.
    SevereSpy spy;
    // hWidth 0.9 would be accepted alone, but the integer fontSize fails the document, so hWidth
    // comes back as its default 0.2.
    const MyLyricDesktopStyle_c d = MyLyricDesktopStyle_c::fromJsonStr(u"{\"hWidth\": 0.9, \"fontSize\": 30}"_s);
    EXPECT_EQ(d.hWidth, 0.2);
    EXPECT_EQ(spy.count, 1);
}

TEST(LyricStyles, CodesReadByTheirStoredValues)
{
    struct Case
    {
        int code;
        MyTextShadowStyle_e want;
    };
    // The codes are not consecutive, so they cannot be taken as positions in the enum. 99 matches
    // no style and gives BlackShadow without failing the document.
    const Case cases[] = {
        {20, MyTextShadowStyle_e::LightShimmer}, {21, MyTextShadowStyle_e::LightShadow},
        {99, MyTextShadowStyle_e::BlackShadow},  {1, MyTextShadowStyle_e::None},
        {11, MyTextShadowStyle_e::BlackShimmer},
    };
    for (const Case &c : cases) {
        const QString text = u"{\"textShadowStyle\": "_s + QString::number(c.code) + u'}';
        EXPECT_EQ(MyLyricStatuBarStyle_c::fromJsonStr(text).textShadowStyle, c.want) << c.code;
    }
    // An unknown code falls back per field: the same 4 gives left for textAlign and right for
    // appendInfoTextAlign. A shared fallback for both fields would break this.
    const MyLyricDesktopStyle_c d =
        MyLyricDesktopStyle_c::fromJsonStr(u"{\"textAlign\": 4, \"appendInfoTextAlign\": 4, \"direction\": 9}"_s);
    EXPECT_EQ(d.textAlign, Qt::AlignLeft);
    EXPECT_EQ(d.appendInfoTextAlign, Qt::AlignRight);
    EXPECT_EQ(d.direction, MyDirection_e::LeftToRight);
    const MyLyricDesktopStyle_c c = MyLyricDesktopStyle_c::fromJsonStr(u"{\"textAlign\": 2, \"direction\": 4}"_s);
    EXPECT_EQ(c.textAlign, Qt::AlignHCenter);
    EXPECT_EQ(c.direction, MyDirection_e::BottomToTop);
    EXPECT_EQ(MyLyricStatuBarStyle_c::fromJsonStr(u"{\"type\": 2}"_s).type, MyLyricStatuBarStyleType_e::SystemStyle);
    // 2 is SystemStyle, and the unknown 3 falls back to OverlayStyle.
    EXPECT_EQ(MyLyricStatuBarStyle_c::fromJsonStr(u"{\"type\": 3}"_s).type, MyLyricStatuBarStyleType_e::OverlayStyle);
    EXPECT_EQ(MyLyricStatuBarStyleType_c::toText(MyLyricStatuBarStyleType_e::SystemStyle),
              u"MyLyricStatuBarStyleType_e.SystemStyle"_s);
    // Any other alignment is written as null and reads back as the default.
    MyLyricScrollStyle_c justify;
    justify.textAlign = Qt::AlignJustify;
    EXPECT_TRUE(justify.toJson().value(u"textAlign"_s).isNull());
}

TEST(LyricStyles, ColoursKeepTheLow32Bits)
{
    // Values are cut to 32 bits, not rejected: 4294967295 is 2^32 - 1 and fits, -1 has all of its
    // low 32 bits set, and 8589934592 is 2^33, whose low 32 bits are 0. The last result is a
    // colour that is set to 0, not an unset one.
    EXPECT_EQ(MyLyricBarrageStyle_c::fromJsonStr(u"{\"fontColor\": 4294967295}"_s).fontColor, 0xFFFFFFFFu);
    EXPECT_EQ(MyLyricBarrageStyle_c::fromJsonStr(u"{\"fontColor\": -1}"_s).fontColor, 0xFFFFFFFFu);
    EXPECT_EQ(MyLyricBarrageStyle_c::fromJsonStr(u"{\"fontColor\": 8589934592}"_s).fontColor, 0u);
}

TEST(LyricStyles, RoundTripsForEveryClass)
{
    MyLyricDesktopStyle_c d;
    // Fields are assigned directly, not through setters, so the round trip also covers values that
    // a setter would clamp.
    d.fontSize = 44.5;
    d.fontColor = 0x80FF0000u;
    d.selectFontColor = 0xFF00FF00u;
    d.hWidth = 3.0; // unclamped values survive
    d.isLocked = false;
    d.textAlign = Qt::AlignHCenter;
    d.direction = MyDirection_e::TopToBottom;
    d.textShadowStyle = MyTextShadowStyle_e::LightShimmer;
    d.showAppendInfo = true;
    EXPECT_EQ(MyLyricDesktopStyle_c::fromJsonStr(d.toJsonStr()), d);

    MyLyricStatuBarStyle_c s;
    s.fontColor = 0xFFFFFFFFu;
    s.type = MyLyricStatuBarStyleType_e::SystemStyle;
    // A whole value in a real field must still be written with a fraction, or reading it back
    // would fail on its type.
    s.hBarrageDyPx = 0;
    s.textShadowStyle = MyTextShadowStyle_e::LightShadow;
    EXPECT_EQ(MyLyricStatuBarStyle_c::fromJsonStr(s.toJsonStr()), s);

    MyLyricBarrageStyle_c b;
    // Colour 0 must come back as a set value; treating it as empty would turn it into null and
    // lose it.
    b.selectFontColor = 0u;
    b.offsetTime = -700;
    // Far below the setter's minimum of 0.05, and small enough that number formatting often
    // switches to an exponent; the written form must still read as a real.
    b.hBarrageHight = 1e-7;
    EXPECT_EQ(MyLyricBarrageStyle_c::fromJsonStr(b.toJsonStr()), b);

    MyLyricScrollStyle_c sc;
    sc.enableWordAnimate = true;
    sc.textAlign = Qt::AlignRight;
    sc.fontColor = 0x12345678u;
    EXPECT_EQ(MyLyricScrollStyle_c::fromJsonStr(sc.toJsonStr()), sc);

    // A stored real is not clamped on reading.
    EXPECT_EQ(MyLyricDesktopStyle_c::fromJsonStr(u"{\"hWidth\": 3.0}"_s).hWidth, 3.0);
}

// A number beyond a double's range reads as infinity; the style keeps its default, and what it
// writes reads back the same.
TEST(LyricStyles, NumberTooLargeKeepsTheDefault)
{
    // Both numbers are valid JSON syntax but lie outside a double's range of about 1.8e308. JSON
    // has no notation for infinity, so a style that kept one could not be written and read back.
    const auto d = MyLyricDesktopStyle_c::fromJsonStr(u"{\"fontSize\":1e2400,\"hWidth\":-1e999}"_s);
    EXPECT_EQ(d.fontSize, MyLyricDesktopStyle_c().fontSize);
    EXPECT_EQ(d.hWidth, MyLyricDesktopStyle_c().hWidth);
    EXPECT_EQ(MyLyricDesktopStyle_c::fromJsonStr(d.toJsonStr()), d);
}

// Out-of-range input goes to the nearest bound, while nullopt restores the field's default, which
// may lie anywhere in the range: the status bar font size goes from 200 to 120, then with nullopt
// to 14.
TEST(LyricStyles, SettersClampAndResetOnNone)
{
    MyLyricStatuBarStyle_c s;
    s.setHBarrageDyPx(250);
    EXPECT_EQ(s.hBarrageDyPx, 200);
    s.setVBarrageDyPx(-5);
    EXPECT_EQ(s.vBarrageDyPx, 0);
    s.setFontSize(200);
    EXPECT_EQ(s.fontSize, 120);
    s.setFontSize(std::nullopt);
    EXPECT_EQ(s.fontSize, 14);
    s.setWidthPercent(1.5);
    EXPECT_EQ(s.widthPercent, 1);
    s.setHBarrageDx(-1);
    EXPECT_EQ(s.hBarrageDx, 0);

    MyLyricDesktopStyle_c d;
    d.setHWidth(0.05);
    EXPECT_EQ(d.hWidth, 0.1);
    d.setHHeight(2);
    EXPECT_EQ(d.hHeight, 1);
    // Font size bounds differ by class: the desktop style stops at 9 below, the scroll style at
    // 21.
    d.setFontSize(5);
    EXPECT_EQ(d.fontSize, 9);
    d.setItemLinePadding(600);
    EXPECT_EQ(d.itemLinePadding, 500);
    d.setItemLinePadding(std::nullopt);
    EXPECT_EQ(d.itemLinePadding, 25);

    MyLyricBarrageStyle_c b;
    // The setter is spelled Height, but the field and its JSON key are hBarrageHight. Stored rows
    // use that key, so respelling it would make them lose the value.
    b.setHBarrageHeight(0);
    EXPECT_EQ(b.hBarrageHight, 0.05);
    b.setOffsetTime(-800);
    EXPECT_EQ(b.offsetTime, -700);
    // The reset value is 1.5, not 0, so clearing the offset still leaves a shift.
    b.setOffsetTime(std::nullopt);
    EXPECT_EQ(b.offsetTime, 1.5);
    b.setHBarrageDy(1.2);
    EXPECT_EQ(b.hBarrageDy, 1);

    MyLyricScrollStyle_c sc;
    sc.setFontSize(20);
    EXPECT_EQ(sc.fontSize, 21);
    sc.setFontSize(std::nullopt);
    EXPECT_EQ(sc.fontSize, 90);
    sc.setItemLinePadding(std::nullopt);
    EXPECT_EQ(sc.itemLinePadding, 50);
}

TEST(LyricStyles, DesktopToScrollStyle)
{
    // Each value set here differs from the scroll style's own default (size 90, padding 50,
    // switches true, left aligned), so a field that is not copied shows up as a failure.
    MyLyricDesktopStyle_c d;
    d.fontSize = 40;
    d.fontColor = 0xFF112233u;
    d.itemLinePadding = 12;
    d.enableMuiltLine = false;
    d.isBlod = false;
    d.textAlign = Qt::AlignRight;
    d.showTranslate = false;
    const MyLyricScrollStyle_c s = d.toScrollStyle();
    EXPECT_EQ(s.fontSize, 40);
    EXPECT_EQ(s.fontColor, 0xFF112233u);
    EXPECT_FALSE(s.selectFontColor.has_value());
    EXPECT_EQ(s.itemLinePadding, 12);
    EXPECT_FALSE(s.enableMuiltLine);
    EXPECT_FALSE(s.isBlod);
    EXPECT_EQ(s.textAlign, Qt::AlignRight);
    // showTranslate arrives under another name, showTrLyric. enableWordAnimate has no desktop
    // field behind it and keeps its default.
    EXPECT_FALSE(s.showTrLyric);
    EXPECT_FALSE(s.enableWordAnimate);
}
