// The equaliser's stored forms and texts: the band and preset JSON (numbers keep a fraction
// part, "list" is the band array's text), the preset row's readable and unreadable forms, the
// bulk input pairs, the merge rule, the export text and the edit checks.
#include "settings/eq_config.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Width and width type stay at their defaults, 200 and "h", which the expected texts below rely
// on.
MyEQConfigItem_c eqcBand(double hz, double db)
{
    MyEQConfigItem_c b;
    b.centerFrequency = hz;
    b.gain = db;
    return b;
}

// Reduces bands to frequency and gain, so that lists can be compared without spelling out the
// widths.
QList<std::pair<double, double>> eqcBandsOf(const QList<MyEQConfigItem_c> &l)
{
    QList<std::pair<double, double>> out;
    for (const auto &b : l)
        out.append({b.centerFrequency, b.gain});
    return out;
}

} // namespace

TEST(EqConfig, BandJsonWritesFloatingNumbersAndReadsDefaults)
{
    // The exact text is compared because the form of the numbers matters: 31 has to be written as
    // 31.0, while 62.5 stays as it is.
    EXPECT_EQ(eqcBand(31, 0).toJsonStr(), u"{\"centerFrequency\":31.0,\"gain\":0.0,\"width\":200.0,\"width_type\":\"h\"}"_s);
    EXPECT_EQ(eqcBand(62.5, -3.25).toJsonStr(), u"{\"centerFrequency\":62.5,\"gain\":-3.25,\"width\":200.0,\"width_type\":\"h\"}"_s);
    EXPECT_EQ(MyEQConfigItem_c::listToJsonStr({}), u"[]"_s);

    // Each member missing from the object takes its default, so an empty object equals a band
    // built without arguments.
    const MyEQConfigItem_c empty = MyEQConfigItem_c::fromJson({});
    EXPECT_EQ(empty, MyEQConfigItem_c());
    // Whole numbers stored as JSON integers read too.
    const auto ints = MyEQConfigItem_c::listFromJsonStr(u"[{\"centerFrequency\":1000,\"gain\":-5,\"width\":50,\"width_type\":\"q\"}]"_s);
    ASSERT_TRUE(ints);
    EXPECT_EQ(ints->first().centerFrequency, 1000);
    EXPECT_EQ(ints->first().gain, -5);
    EXPECT_EQ(ints->first().width, 50);
    EXPECT_EQ(ints->first().width_type, u"q"_s);
    // Round trip of the default preset's bands.
    const QList<MyEQConfigItem_c> bands = MyEQConfigPage_c::defaultPagelist().first().list;
    // The reader gives an optional. An unreadable text would compare unequal to the list, so this
    // one line checks both readability and content.
    EXPECT_EQ(MyEQConfigItem_c::listFromJsonStr(MyEQConfigItem_c::listToJsonStr(bands)), bands);
    // An element that is no object, or a top level that is no array, makes the whole list
    // unreadable.
    EXPECT_FALSE(MyEQConfigItem_c::listFromJsonStr(u"[1]"_s));
    EXPECT_FALSE(MyEQConfigItem_c::listFromJsonStr(u"{}"_s));
}

TEST(EqConfig, PresetJsonHoldsTheBandArrayAsText)
{
    MyEQConfigPage_c p;
    p.name = u"摇滚"_s;
    p.list = {eqcBand(31, 20)};
    const QJsonObject o = p.toJson();
    // QJsonObject sorts its keys, so this is alphabetical order and says nothing about the order
    // of writing.
    EXPECT_EQ(o.keys(), (QStringList{u"depict"_s, u"list"_s, u"name"_s}));
    ASSERT_TRUE(o.value(u"list"_s).isString());
    EXPECT_EQ(o.value(u"list"_s).toString(), u"[{\"centerFrequency\":31.0,\"gain\":20.0,\"width\":200.0,\"width_type\":\"h\"}]"_s);
    // The second preset is left at its defaults, to show that such a preset is written in a form
    // that reads back.
    const auto back = MyEQConfigPage_c::listFromJsonStr(MyEQConfigPage_c::listToJsonStr({p, MyEQConfigPage_c()}));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), 2);
    EXPECT_EQ(back->first(), p);

    const QList<MyEQConfigPage_c> def = MyEQConfigPage_c::defaultPagelist();
    ASSERT_EQ(def.size(), 1);
    EXPECT_EQ(def.first().name, u"自定义预设"_s);
    EXPECT_TRUE(def.first().depict.isEmpty());
    EXPECT_EQ(eqcBandsOf(def.first().list), (QList<std::pair<double, double>>{
                                                {31, 0}, {62, 0}, {250, 0}, {1000, 0}, {2000, 0}, {4000, 0}, {8000, 0}}));
}

TEST(EqConfig, PresetRowReadsOrFailsWhole)
{
    // The two last members have defaults, so the unreadable cases need to give only their text and
    // -1.
    struct Case
    {
        QString text;
        int presets; // -1: unreadable
        int bandsOfFirst = 0;
        QString nameOfFirst = {};
    };
    // One bad preset or band fails the whole text. The "list" text "{}" is valid JSON but no array
    // and gives no bands, while "[{}]" gives one band made of defaults.
    const QList<Case> cases{
        {u"not json"_s, -1},
        {u"{}"_s, -1},
        {u"[1]"_s, -1},
        {u"[{\"name\":\"a\"}]"_s, -1},                      // "list" missing
        {u"[{\"name\":\"a\",\"list\":5}]"_s, -1},           // "list" not text
        {u"[{\"name\":\"a\",\"list\":\"[1]\"}]"_s, -1},     // a band that is no object
        {u"[{\"name\":\"a\",\"list\":\"nope\"}]"_s, -1},    // "list" text that is no JSON
        {u"[]"_s, 0},
        {u"[{\"list\":\"{}\"}]"_s, 1, 0, u"[未知]"_s},      // no array: no bands, default name
        {u"[{\"name\":\"b\",\"list\":\"[{}]\"}]"_s, 1, 1, u"b"_s},
    };
    for (const Case &c : cases) {
        // Fresh for each case, so a message left by an earlier failure cannot satisfy the check.
        QString error;
        const auto pages = MyEQConfigPage_c::listFromJsonStr(c.text, &error);
        if (c.presets < 0) {
            EXPECT_FALSE(pages) << c.text.toStdString();
            EXPECT_FALSE(error.isEmpty()) << c.text.toStdString();
            continue;
        }
        ASSERT_TRUE(pages) << c.text.toStdString();
        ASSERT_EQ(pages->size(), c.presets) << c.text.toStdString();
        // first() needs a list that is not empty, and the text "[]" is readable with no presets.
        if (c.presets > 0) {
            EXPECT_EQ(pages->first().list.size(), c.bandsOfFirst) << c.text.toStdString();
            EXPECT_EQ(pages->first().name, c.nameOfFirst) << c.text.toStdString();
        }
    }
}

TEST(EqConfig, BulkTextPairs)
{
    struct Case
    {
        QString text;
        QList<std::pair<double, double>> pairs;
    };
    // Slash, comma, equals sign and colon each join a frequency to its gain, while semicolon,
    // space and line break separate the pairs. Gains end up within -20 to 20, so 100/30 becomes
    // 100 with 20. Text that yields no pair gives an empty list, not an error.
    const QList<Case> cases{
        {u"31/20;62/-5"_s, {{31, 20}, {62, -5}}},
        {u"31,20"_s, {{31, 20}}},
        {u"31/20,62/10"_s, {{62, 10}}}, // a comma does not end a pair
        {u"100/30"_s, {{100, 20}}},     // gains are clamped
        {u"100=-30"_s, {{100, -20}}},
        {u"25000/3"_s, {{25000, 3}}},   // no upper bound on this path
        {u"31:1.5\n62/+2.\r\n125/3 250/4"_s, {{31, 1.5}, {62, 2}, {125, 3}, {250, 4}}},
        {u"abc"_s, {}},
        {u"31/x;"_s, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MyEQText::parseBulk(c.text), c.pairs) << c.text.toStdString();
}

TEST(EqConfig, MergeKeepsFrequencyOrderAndReplacesGains)
{
    // The bands are added out of order: 31 goes before 1000, 4000 to the end, and 250 between 31
    // and 1000, which puts it at index 1.
    QList<MyEQConfigItem_c> bands;
    MyEQText::mergeBand(bands, 1000, 1);
    MyEQText::mergeBand(bands, 31, 2);
    MyEQText::mergeBand(bands, 4000, 3);
    MyEQText::mergeBand(bands, 250, 4);
    // The 250 band gets an unusual width, which would be lost if merging replaced the whole band.
    bands[1].width = 50;
    bands[1].width_type = u"q"_s;
    MyEQText::mergeBand(bands, 250, -7); // same frequency: only the gain changes
    EXPECT_EQ(eqcBandsOf(bands), (QList<std::pair<double, double>>{{31, 2}, {250, -7}, {1000, 1}, {4000, 3}}));
    EXPECT_EQ(bands[1].width, 50);
    EXPECT_EQ(bands[1].width_type, u"q"_s);
    // A band that was merged in only once keeps the default width.
    EXPECT_EQ(bands[0].width, 200);
    EXPECT_EQ(bands[0].width_type, u"h"_s);
}

TEST(EqConfig, ExportTextIsValidBulkInput)
{
    const QList<MyEQConfigItem_c> bands = MyEQConfigPage_c::defaultPagelist().first().list;
    const QString text = MyEQText::exportText(bands);
    // Three pairs go on a line, each with two decimals and a trailing "; ". Seven bands give lines
    // of three, three and one, and no line break follows the last.
    EXPECT_EQ(text, u"31.00/0.00; 62.00/0.00; 250.00/0.00; \n1000.00/0.00; 2000.00/0.00; 4000.00/0.00; \n8000.00/0.00; "_s);
    QList<MyEQConfigItem_c> edited = bands;
    // Index 2 is the 250 Hz band, exported as 250.00/-12.50.
    edited[2].gain = -12.5;
    QList<MyEQConfigItem_c> merged = bands;
    // Exporting, parsing and merging into the unedited bands has to restore the edit. It compares
    // equal because none of these values needs more than the two decimals of the text.
    for (const auto &[hz, db] : MyEQText::parseBulk(MyEQText::exportText(edited)))
        MyEQText::mergeBand(merged, hz, db);
    EXPECT_EQ(merged, edited);
    EXPECT_EQ(MyEQText::exportText({}), QString());
}

TEST(EqConfig, EditChecks)
{
    // The result is either a message or the number. std::get throws when the other one is held,
    // which fails the test.
    EXPECT_EQ(std::get<QString>(MyEQText::readFrequency(QString())), u"请输入内容"_s);
    EXPECT_EQ(std::get<QString>(MyEQText::readFrequency(u"abc"_s)), u"输入值格式错误"_s);
    // Qt's number parser accepts "nan", and NaN compares false with both limits, so it has to be
    // refused separately from the range.
    EXPECT_EQ(std::get<QString>(MyEQText::readFrequency(u"nan"_s)), u"输入值格式错误"_s);
    EXPECT_EQ(std::get<QString>(MyEQText::readFrequency(u"-1"_s)), u"输入值超过范围 [0, 20000]"_s);
    EXPECT_EQ(std::get<QString>(MyEQText::readFrequency(u"20000.5"_s)), u"输入值超过范围 [0, 20000]"_s);
    // Both ends of the range are allowed.
    EXPECT_EQ(std::get<double>(MyEQText::readFrequency(u"20000"_s)), 20000);
    EXPECT_EQ(std::get<double>(MyEQText::readFrequency(u"0"_s)), 0);

    // A typed gain outside -20 to 20 is refused with an empty result, whereas the bulk input
    // clamps it.
    EXPECT_EQ(MyEQText::readGain(u"-20"_s), -20);
    EXPECT_EQ(MyEQText::readGain(u"12.25"_s), 12.25);
    EXPECT_FALSE(MyEQText::readGain(u"20.01"_s));
    EXPECT_FALSE(MyEQText::readGain(QString()));
    EXPECT_FALSE(MyEQText::readGain(u"x"_s));
    // NaN cannot be ordered against the limits, so it has a result of its own, 0.
    EXPECT_EQ(MyEQText::clampGain(std::nan("")), 0);
    EXPECT_EQ(MyEQText::frequencyLabel(31), u"31.00"_s);
}
