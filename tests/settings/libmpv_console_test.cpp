// The player console against the real player: a property set by name and value reaches libmpv,
// empty inputs send nothing, a value alone still calls with an empty name, libmpv's own log
// messages arrive in the page's log, clear starts a new log, and the renders.
#include "audiofx_fixture.h"

#include "kit/buttons.h"
#include "settings/libmpv_console.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

class ConsoleTest : public AudioFxTest
{
protected:
    LibmpvConsole *open()
    {
        SnvRoute_c::open(u"/setting/hideSetting/libmpvConsole"_s);
        drain();
        auto *page = qobject_cast<LibmpvConsole *>(topPage());
        if (page)
            page->resize(window->size());
        return page;
    }
    static void sendKeyValue(LibmpvConsole *page, const QString &key, const QString &value)
    {
        *page->state().key = key;
        *page->state().value = value;
        page->state().send();
        drain();
    }
};

} // namespace

TEST_F(ConsoleTest, SetsPropertiesAndShowsLibmpvMessages)
{
    playTone();
    LibmpvConsole *page = open();
    ASSERT_TRUE(page);
    LibmpvConsoleState_c &st = page->state();
    // libmpv may log on its own at any time (the tone's demuxer, for one); the sends are counted
    // by their separators.
    const QString separator = u"\n\n----------------------\n\n"_s;
    EXPECT_EQ(st.logText.value().count(separator), 0);

    // Both inputs empty: nothing.
    sendKeyValue(page, QString(), QString());
    EXPECT_EQ(st.logText.value().count(separator), 0);

    sendKeyValue(page, u"volume"_s, u"37"_s);
    EXPECT_EQ(st.logText.value().count(separator), 1);
    ASSERT_TRUE(waitFor([this] { return player->ensureEngine()->getDouble(u"volume"_s) == 37; }));
    EXPECT_TRUE(st.key->isEmpty());
    EXPECT_TRUE(st.value->isEmpty());

    // A value alone: the separator, and a call with an empty name (which libmpv refuses).
    sendKeyValue(page, QString(), u"1"_s);
    EXPECT_EQ(st.logText.value().count(u"----------------------"_s), 2);

    // libmpv's own error message about a filter it cannot make arrives in the log.
    sendKeyValue(page, u"af"_s, u"lavfi=[nosuchfilter]"_s);
    ASSERT_TRUE(waitFor([&st] { return st.logText.value().contains(u"nosuchfilter"_s); })) << st.logText.value().toStdString();
    ASSERT_TRUE(page->logView());
    EXPECT_EQ(page->logView()->toPlainText(), st.logText.value());

    // Clear: the log starts again with later messages.
    st.clear();
    drain();
    EXPECT_TRUE(page->logView()->toPlainText().isEmpty());
    st.appendLog(u"cplayer"_s, u"error"_s, u"again"_s);
    EXPECT_EQ(st.logText.value(), u"[error] [cplayer] again\n"_s);
}

TEST_F(ConsoleTest, NothingSetIsStored)
{
    LibmpvConsole *page = open();
    ASSERT_TRUE(page);
    sendKeyValue(page, u"volume"_s, u"12"_s);
    ASSERT_TRUE(waitFor([this] { return player->ensureEngine()->getDouble(u"volume"_s) == 12; }));
    EXPECT_EQ(row(1130009), std::nullopt); // the player's volume row
}

TEST_F(ConsoleTest, Renders)
{
    EXPECT_EQ(renderBoth(u"libmpv_console"_s, [] {
                  auto *c = new LibmpvConsole();
                  c->state().appendLog(u"cplayer"_s, u"error"_s, u"Could not open file"_s);
                  c->state().appendLog(u"ffmpeg"_s, u"error"_s, u"tcp: Connection refused"_s);
                  return c;
              }).size(),
              4);
}
