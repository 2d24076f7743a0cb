// Small containers and general helpers.
#include "core/containers.h"
#include "core/loop_clock.h"
#include "core/my_global_store_base.h"
#include "core/utilzq.h"
#include "support/run_task.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using sonvia::test::runTask;

using namespace Qt::StringLiterals;

// The cache drops everything at once instead of evicting single entries. The fill is checked
// before the new entry goes in: with capacity 10, the sixth set still finds 5 entries and keeps
// them, the seventh finds 6, more than half, and empties the cache first.
TEST(LruCachezq, EmptiesAsAWholeAboveHalf)
{
    LruCachezq_c<int, int> c(10);
    for (int k = 1; k <= 6; ++k)
        c.set(k, k * 10);
    EXPECT_EQ(c.size(), 6);
    EXPECT_EQ(c[1], 10);
    c.set(7, 70);
    EXPECT_EQ(c.size(), 1);
    EXPECT_EQ(c[7], 70);
    // Reading key 1 just before did not save it, as a read gives an entry no protection from the
    // emptying.
    EXPECT_EQ(c[1], std::nullopt);

    LruCachezq_c<int, int> d(10);
    for (int k = 1; k <= 6; ++k)
        d.set(k, k);
    d.set(3, 33); // present key, cache over half full: emptied, only that key left
    EXPECT_EQ(d.size(), 1);
    EXPECT_EQ(d[3], 33);

    // The same edge at another capacity: 101 entries fit because the last of them found exactly
    // 100, which is half and not above it.
    LruCachezq_c<QString, int> e(200);
    for (int k = 0; k < 101; ++k)
        e.set(QString::number(k), k);
    EXPECT_EQ(e.size(), 101);
    e.set(u"x"_s, 1);
    EXPECT_EQ(e.size(), 1);

    LruCachezq_c<int, int> f(10);
    f.set(1, 1);
    f.set(2, 2);
    f.set(1, 11); // an existing key keeps its place
    EXPECT_EQ(f.data().first(), (QPair<int, int>{1, 11}));
    f.clear();
    EXPECT_EQ(f.size(), 0);
}

// Keys match without regard to case, and the spelling of the first insert stays. A later insert
// under another spelling replaces only the value.
TEST(STLzq, IgnoreCaseMap)
{
    auto m = STLzq_c::createIgnoreCaseMap<QString>();
    m.insert(u"Content-Type"_s, u"a"_s);
    EXPECT_EQ(m.value(u"content-type"), u"a"_s);
    m.insert(u"CONTENT-TYPE"_s, u"b"_s);
    EXPECT_EQ(m.size(), 1);
    EXPECT_EQ(m.value(u"Content-Type"), u"b"_s);
    EXPECT_EQ(m.storedKey(u"content-TYPE"), u"Content-Type"_s);
    m[u"x-a"_s] = u"1"_s;
    // The index operator must find the entry stored as x-a, so the text is appended to "1" and
    // gives "12" instead of starting a second entry.
    m[u"X-A"_s] += u"2"_s;
    EXPECT_EQ(m.value(u"x-a"), u"12"_s);
    EXPECT_TRUE(m.remove(u"CONTENT-type"));
    EXPECT_FALSE(m.contains(u"content-type"));
    // The removed entry was inserted before this one, so the lookup also shows that removing an
    // earlier entry leaves later ones reachable.
    EXPECT_EQ(m.value(u"X-a"), u"12"_s);
    EXPECT_EQ(m.keys(), QStringList{u"x-a"_s});

    // Keys that differ only in case collapse into one entry, and the last value wins.
    auto copy = STLzq_c::createIgnoreCaseMap<int>(QList<QPair<QString, int>>{{u"A"_s, 1}, {u"a"_s, 2}});
    EXPECT_EQ(copy.size(), 1);
    EXPECT_EQ(copy.value(u"A"), 2);

    auto h = Httpzq_c::createHeader(QMap<QString, QString>{{u"Referer"_s, u"r"_s}});
    EXPECT_EQ(h.value(u"referer"), u"r"_s);
}

// A hash grown ahead of a batch takes the batch without growing again and keeps what it held; one
// with room for the batch is left as it is.
TEST(HashGrowth, RoomAheadOfABatch)
{
    const struct
    {
        // Entries present before the batch, and entries the batch will add. The pairs cover an
        // empty hash, an empty batch, and small and large tables.
        qsizetype held, batch;
    } cases[] = {{0, 1}, {1, 8}, {63, 2}, {64, 64}, {1000, 24}, {16383, 256}, {20000, 1}, {5000, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " held, " << c.batch << " more");
        QHash<qint64, int> ids;
        QMultiHash<size_t, qsizetype> places;
        for (qsizetype i = 0; i < c.held; ++i) {
            ids.insert(i, int(i));
            places.insert(size_t(i), i);
        }
        // The expectation comes from the capacity Qt reports, so it does not depend on Qt's table
        // sizes. An empty hash has capacity 0, so 0 held and 1 more must grow; a batch of 0 never
        // does.
        const bool wouldGrow = c.batch > 0 && c.held + c.batch > ids.capacity();
        // The query has to come before the growing call, since afterwards there is room and it
        // would answer false.
        EXPECT_EQ(snvHashGrowsWith(ids, c.batch), wouldGrow);
        EXPECT_EQ(snvGrowHashFor(ids, c.batch), wouldGrow);
        snvGrowHashFor(places, c.batch);
        EXPECT_FALSE(snvGrowHashFor(ids, c.batch));
        // Capacities are taken after growing and before the batch goes in. If they are unchanged
        // after the inserts, no insert rehashed the table.
        const qsizetype idRoom = ids.capacity(), placeRoom = places.capacity();
        for (qsizetype i = c.held; i < c.held + c.batch; ++i) {
            ids.insert(i, int(i));
            places.insert(size_t(i), i);
        }
        EXPECT_EQ(ids.capacity(), idRoom);
        EXPECT_EQ(places.capacity(), placeRoom);
        ASSERT_EQ(ids.size(), c.held + c.batch);
        for (qsizetype i = 0; i < c.held + c.batch; ++i)
            ASSERT_EQ(ids.value(i, -1), int(i));
    }
}

TEST(HashGrowth, CaseInsensitiveMapKeepsItsEntries)
{
    IgnoreCaseMapzq_c<int> m;
    for (int i = 0; i < 3000; ++i)
        m.insert(u"Key %1"_s.arg(i), i);
    // The first call makes the room, so the same request again finds it and reports false. What
    // follows checks that lookups, stored spellings and insertion order survived the growth.
    EXPECT_TRUE(m.growFor(2000));
    EXPECT_FALSE(m.growFor(2000));
    EXPECT_FALSE(m.growFor(0));
    ASSERT_EQ(m.size(), 3000);
    EXPECT_EQ(m.value(u"KEY 2999"_s), 2999);
    EXPECT_EQ(m.storedKey(u"key 7"_s), u"Key 7"_s);
    EXPECT_EQ(m.entries().first().first, u"Key 0"_s);
    EXPECT_EQ(m.entries().last().first, u"Key 2999"_s);
    // A key already present must still be recognised after growing, otherwise this would add entry
    // 3001.
    m.insert(u"KEY 5"_s, 50);
    EXPECT_EQ(m.size(), 3000);
    EXPECT_EQ(m.value(u"key 5"_s), 50);
}

TEST(STLzq, IgnoreCaseSet)
{
    auto s = STLzq_c::createIgnoreCaseSet(QStringList{u"Mp3"_s, u"FLAC"_s, u"mp3"_s});
    EXPECT_EQ(s.size(), 2);
    EXPECT_TRUE(s.contains(u"MP3"));
    EXPECT_TRUE(s.contains(u"flac"));
    // The result tells whether the value was new. Flac matches the stored FLAC, so the set keeps
    // its first spelling and its order.
    EXPECT_FALSE(s.insert(u"Flac"_s));
    EXPECT_EQ(s.values(), (QStringList{u"Mp3"_s, u"FLAC"_s}));
}

// Turns the map around: each value becomes a key that lists the original keys having it. X and x
// fall together under the first spelling, and the pair with a null value is left out.
TEST(STLzq, IgnoreCaseMapValueKey)
{
    const auto m = STLzq_c::createIgnoreCaseMapValueKey(
        QList<QPair<QString, QString>>{{u"a"_s, u"X"_s}, {u"b"_s, u"x"_s}, {u"c"_s, QString()}});
    EXPECT_EQ(m.size(), 1);
    EXPECT_EQ(m.keys(), QStringList{u"X"_s});
    EXPECT_EQ(m.value(u"x"), (QStringList{u"a"_s, u"b"_s}));
}

namespace {
struct Token
{
    QString id;
    QVariantMap toJson() const { return {{u"id"_s, id}}; }
    bool operator==(const Token &) const = default;
};
// Its toJson exists but throws, unlike a type such as int that has no toJson at all.
struct Broken
{
    QVariantMap toJson() const { throw std::runtime_error("no"); }
};
} // namespace

// Objzq_c wraps an optional value. toJson forwards to the value's own method, gives an invalid
// QVariant when empty, and throws if the type has no such method, naming the type in the message.
TEST(Objzq, ToJsonEqualityAndAutoFromJson)
{
    Objzq_c<Token> empty;
    EXPECT_FALSE(empty.toJson().isValid());
    Objzq_c<Token> t(Token{u"t1"_s});
    EXPECT_EQ(t.toJson().toMap().value(u"id"_s), u"t1"_s);

    Objzq_c<int> n(5);
    try {
        n.toJson();
        FAIL() << "expected an exception";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()), "int has not method [toJson]");
    }
    Objzq_c<Broken> b(Broken{});
    EXPECT_THROW(b.toJson(), std::runtime_error);

    EXPECT_TRUE(n == 5);
    EXPECT_FALSE(n == 6);
    // An empty wrapper equals no value, not even the default one.
    EXPECT_FALSE(Objzq_c<int>() == 0);
    Objzq_c<int> n2(5);
    // Two wrappers compare by identity although both hold 5; only a comparison with a plain value
    // looks at the content. The hash is still that of the value.
    EXPECT_FALSE(n == n2);
    EXPECT_TRUE(n == n);
    EXPECT_EQ(qHash(n), qHash(5));

    // The counters show which parser ran, or that none did, which the returned optional alone
    // could not tell.
    int mapCalls = 0, textCalls = 0;
    const std::function<std::optional<Token>(const QVariantMap &)> fromMap = [&](const QVariantMap &m) {
        ++mapCalls;
        return std::optional<Token>(Token{m.value(u"id"_s).toString()});
    };
    const std::function<std::optional<Token>(const QString &)> fromText = [&](const QString &s) {
        ++textCalls;
        return std::optional<Token>(Token{s});
    };
    EXPECT_EQ(Objzq_c<Token>::autoFromJson(QVariant(QString()), fromMap, fromText), std::nullopt);
    EXPECT_EQ(mapCalls + textCalls, 0);
    // Text goes to the text parser as it is, even when it looks like a JSON object. A map goes to
    // the map parser, while empty text and other types such as a number reach neither.
    EXPECT_EQ(Objzq_c<Token>::autoFromJson(QVariant(u"{}"_s), fromMap, fromText), (Token{u"{}"_s}));
    EXPECT_EQ(Objzq_c<Token>::autoFromJson(QVariantMap{{u"id"_s, u"m"_s}}, fromMap, fromText), (Token{u"m"_s}));
    EXPECT_EQ(Objzq_c<Token>::autoFromJson(QVariant(3), fromMap, fromText), std::nullopt);
    EXPECT_EQ(mapCalls, 1);
    EXPECT_EQ(textCalls, 1);
}

// Callers must use the returned list: two elements are also sorted in place, but with three the
// input stays as it was.
TEST(Utilzq, MergeSort)
{
    auto cmp = [](int a, int b) { return a - b; };
    QList<int> two{3, 1};
    const auto sortedTwo = Utilzq_c::mergeSort(two, cmp);
    EXPECT_EQ(two, (QList<int>{1, 3})); // in place
    EXPECT_EQ(sortedTwo, (QList<int>{1, 3}));
    QList<int> three{3, 1, 2};
    EXPECT_EQ(Utilzq_c::mergeSort(three, cmp), (QList<int>{1, 2, 3}));
    EXPECT_EQ(three, (QList<int>{3, 1, 2}));
    QList<int> none;
    EXPECT_TRUE(Utilzq_c::mergeSort(none, cmp).isEmpty());

    // Stable: equal keys keep their order.
    QList<QPair<int, int>> pairs;
    // The keys run 0, 2, 4, 1, 3 and repeat every five entries, so each occurs ten times. The
    // second number is the insertion index, which must rise within equal keys if the sort is
    // stable.
    for (int i = 0; i < 50; ++i)
        pairs.append({(i * 7) % 5, i});
    const auto sorted = Utilzq_c::mergeSort(pairs, [](const QPair<int, int> &a, const QPair<int, int> &b) {
        return a.first - b.first;
    });
    for (int i = 1; i < sorted.size(); ++i) {
        ASSERT_LE(sorted[i - 1].first, sorted[i].first);
        if (sorted[i - 1].first == sorted[i].first) {
            ASSERT_LT(sorted[i - 1].second, sorted[i].second);
        }
    }
}

// Only text with a scheme counts as a full URI, so a relative path gives nullopt. A raw space in
// the path is tolerated, and a file URI needs no host.
TEST(Utilzq, TryParseFullUri)
{
    EXPECT_EQ(Utilzq_c::tryParseFullUri(u"music/a.mp3"_s), std::nullopt);
    EXPECT_EQ(Utilzq_c::tryParseFullUri(u"https://h.example/a b.mp3"_s)->path(), u"/a b.mp3"_s);
    EXPECT_EQ(Utilzq_c::tryParseFullUri(u"://nohost"_s), std::nullopt);
    EXPECT_EQ(Utilzq_c::tryParseFullUri(u"https://h.example/a.mp3"_s)->host(), u"h.example"_s);
    EXPECT_TRUE(Utilzq_c::tryParseFullUri(u"file:///tmp/a.mp3"_s).has_value());
    EXPECT_EQ(Utilzq_c::tryParseFullUri(QString()), std::nullopt);
    EXPECT_LT(Utilzq_c::random().bounded(10), 10u);
}

TEST(MyGlobalUtil, DigestsAndHex)
{
    EXPECT_EQ(MyGlobalUtil_c::md5("abc"), u"900150983cd24fb0d6963f7d28e17f72"_s);
    EXPECT_EQ(MyGlobalUtil_c::sha1("abc"), u"a9993e364706816aba3e25717850c26c9cd0d89d"_s);
    // The length is passed explicitly because the data starts with a zero byte, where a C string
    // would end.
    EXPECT_EQ(MyGlobalUtil_c::bin2hex(QByteArray("\x00\xff\x1a", 3)), u"00ff1a"_s);
}

// Values from 10000000000 up are taken as milliseconds and divided by 1000, and smaller ones are
// kept as seconds. That makes 9999999999 the largest value left unchanged.
TEST(MyGlobalUtil, TryToUnixTime)
{
    EXPECT_EQ(MyGlobalUtil_c::tryToUnixTime(std::nullopt), std::nullopt);
    EXPECT_EQ(MyGlobalUtil_c::tryToUnixTime(1700000000123LL), 1700000000LL);
    EXPECT_EQ(MyGlobalUtil_c::tryToUnixTime(1700000000LL), 1700000000LL);
    EXPECT_EQ(MyGlobalUtil_c::tryToUnixTime(10000000000LL), 10000000LL);
    EXPECT_EQ(MyGlobalUtil_c::tryToUnixTime(9999999999LL), 9999999999LL);
}

TEST(MyGlobalUtil, UnusableAndValidText)
{
    // This character lies outside the basic plane, so UTF-16 stores it as a surrogate pair. The
    // replacement character, private use characters and lone surrogates are refused as well.
    const QString emoji = u"歌 "_s + QString::fromUcs4(U"\U0001F3B5");
    EXPECT_TRUE(MyGlobalUtil_c::isUndefineString(emoji));
    EXPECT_TRUE(MyGlobalUtil_c::isUndefineString(u"a\uFFFD"_s));
    EXPECT_TRUE(MyGlobalUtil_c::isUndefineString(u"\uE000"_s));
    EXPECT_TRUE(MyGlobalUtil_c::isUndefineString(QString(QChar(0xDC00)))); // a lone surrogate
    EXPECT_FALSE(MyGlobalUtil_c::isUndefineString(u"普通 text"_s));
    EXPECT_TRUE(MyGlobalUtil_c::reg_undefine_str().match(emoji).hasMatch());
    EXPECT_FALSE(MyGlobalUtil_c::reg_undefine_str().match(u"plain"_s).hasMatch());
    EXPECT_EQ(MyGlobalUtil_c::getAvailString(u"ok"_s), u"ok"_s);
    EXPECT_EQ(MyGlobalUtil_c::getAvailString(QString()), std::nullopt);
    EXPECT_EQ(MyGlobalUtil_c::getAvailString(emoji), std::nullopt);

    // Text made only of digits, spaces and punctuation, ASCII or full-width, does not count; a
    // single letter or ideograph among them is enough.
    EXPECT_FALSE(MyGlobalUtil_c::isVaildString(u"12:30 - 1.0"_s));
    EXPECT_FALSE(MyGlobalUtil_c::isVaildString(u"？。、，：_|/\\="_s));
    EXPECT_FALSE(MyGlobalUtil_c::isVaildString(QString()));
    EXPECT_TRUE(MyGlobalUtil_c::isVaildString(u"a1"_s));
    EXPECT_TRUE(MyGlobalUtil_c::isVaildString(u"12 歌"_s));
}

TEST(MyGlobalUtil, RandString)
{
    const QString a = MyGlobalUtil_c::randString_AZ09();
    EXPECT_EQ(a.size(), 64);
    // The accepted range ends at Y, so a Z in the result fails the test.
    EXPECT_TRUE(QRegularExpression(u"^[0-9A-Y]{64}$"_s).match(a).hasMatch());
    // With 35 possible characters in 64 places, two equal results by chance are practically
    // impossible.
    EXPECT_NE(a, MyGlobalUtil_c::randString_AZ09());
}

// Trimming comes before the comparison with placeholder words, so surrounding spaces do not hide
// one. The comparison is case-sensitive: the capitalised spelling passes.
TEST(SnvGlobalUtil, GetAvailSongInfo)
{
    EXPECT_EQ(SnvGlobalUtil_c::getAvailSongInfo(u" \tTitle \r\n"_s), u"Title"_s);
    EXPECT_EQ(SnvGlobalUtil_c::getAvailSongInfo(u"  kuwo "_s), std::nullopt);
    EXPECT_EQ(SnvGlobalUtil_c::getAvailSongInfo(u"<unknown>"_s), std::nullopt);
    EXPECT_EQ(SnvGlobalUtil_c::getAvailSongInfo(u"   "_s), std::nullopt);
    EXPECT_EQ(SnvGlobalUtil_c::getAvailSongInfo(std::nullopt), std::nullopt);
    EXPECT_EQ(SnvGlobalUtil_c::getAvailSongInfo(u"a"_s + QString::fromUcs4(U"\U0001F600")), std::nullopt);
    EXPECT_EQ(SnvGlobalUtil_c::getAvailSongInfo(u"Kuwo"_s), u"Kuwo"_s);
}

TEST(SnvGlobalUtil, SetFullScreenSwitchesOnlyWhenDifferent)
{
    // Puts the throttle's timing under the test's control, so 300 ms pass only when advance is
    // called.
    ManualLoopClockGuard_c g;
    MyGlobalStoreBase::resetForTest();
    SnvGlobalUtil_c::resetForTest();
    int rebuilds = 0, switches = 0, styles = 0;
    bool windowFull = false;
    MyGlobalStoreBase::installRebuildHandler([&] { ++rebuilds; });
    // The hooks stand in for the window: the switch hook stores the new state, which the first
    // hook then reports back. The second request for full screen therefore finds nothing to
    // switch, yet still applies the style.
    SnvGlobalUtil_c::installWindowHooks({[&] { return windowFull; },
                                         [&](bool f) -> QCoro::Task<> {
                                             ++switches;
                                             windowFull = f;
                                             co_return;
                                         },
                                         [&]() -> QCoro::Task<> {
                                             ++styles;
                                             co_return;
                                         }});
    runTask(SnvGlobalUtil_c::setFullScreen(true, true));
    EXPECT_TRUE(SnvGlobalUtil_c::isFullScreen());
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(styles, 1);
    EXPECT_EQ(rebuilds, 1);
    runTask(SnvGlobalUtil_c::setFullScreen(true));
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(styles, 2);
    EXPECT_EQ(rebuilds, 1); // throttled
    g.clock.advance(300);
    // The rebuild held back by the throttle was postponed, not dropped, and runs once the time has
    // passed.
    EXPECT_EQ(rebuilds, 2);
    // The installed handlers capture locals of this test by reference, so they must be gone before
    // it returns.
    MyGlobalStoreBase::resetForTest();
    SnvGlobalUtil_c::resetForTest();
}

TEST(SnvGlobalUtil, DeviceInfoOnce)
{
    SnvGlobalUtil_c::resetForTest();
    // Compared as text, so the order of the keys and the absence of spaces matter, not just the
    // JSON content.
    EXPECT_EQ(SnvGlobalUtil_c::buildDeviceUA(u"lab"_s, 19045, 2, u"22H2"_s, u"id"_s),
              u"{\"buildLab\":\"lab\",\"buildNumber\":19045,\"platformId\":2,\"releaseId\":\"22H2\",\"deviceId\":\"id\"}"_s);
    runTask(SnvGlobalUtil_c::initDeviceInfo());
    EXPECT_FALSE(SnvGlobalUtil_c::deviceViewName().isEmpty());
    // A task's exception surfaces where the task is awaited, so the second call is awaited inside
    // a coroutine that turns the expected logic_error into true.
    auto again = []() -> QCoro::Task<bool> {
        try {
            co_await SnvGlobalUtil_c::initDeviceInfo();
        } catch (const std::logic_error &) {
            co_return true;
        }
        co_return false;
    };
    EXPECT_TRUE(runTask(again()));
    SnvGlobalUtil_c::resetForTest();
}
