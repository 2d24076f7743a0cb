// The item menu's lyric binding: its label, what a choice in the chooser does to the song, where
// the row is offered, and the whole tap through the real chooser sheet.
#include "lists_fixture.h"

#include "data/src_infos.h"
#include "kit/buttons.h"
#include "lists/song_menu_rows.h"
#include "support/ui_events.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

MySrc_c bindLyricSrc(const QString &text, MySrcType_e type)
{
    return MySrc_c(text, std::make_shared<SongAppendLyricInfo_c>(type));
}

LyricEntity_c bindLyricRecord(qint64 lrcid, qint64 type)
{
    LyricEntity_c l;
    l.lrcid = lrcid;
    l.type = type;
    return l;
}

QStringList bindLyricTitles(const QList<MySettingListItemData_c> &rows)
{
    QStringList t;
    for (const auto &r : rows)
        t << r.title;
    return t;
}

} // namespace

class SongBindLyricTest : public ListsTest
{
};

TEST_F(SongBindLyricTest, LabelNamesTheBinding)
{
    const struct
    {
        QString text;
        MySrcType_e type;
        QString label;
    } cases[] = {
        {u"42"_s, MySrcType_e::MyId, u"42"_s},
        {u"1"_s, MySrcType_e::MyId, u"1"_s},
        {u"0"_s, MySrcType_e::MyId, u"未绑定"_s},
        {u"-3"_s, MySrcType_e::MyId, u"未绑定"_s},
        {u"/music/a.lrc"_s, MySrcType_e::Local, u"未绑定"_s},
        {QString(), MySrcType_e::Undefined, u"未绑定"_s},
        {u"42"_s, MySrcType_e::Disable, u"禁用歌词"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SongMenuRows_c::bindLyricLabel(bindLyricSrc(c.text, c.type)), c.label) << c.text.toStdString();
}

TEST_F(SongBindLyricTest, AChoiceChangesTheSongsLyricByItsRecord)
{
    const MySrc_c before = bindLyricSrc(u"7"_s, MySrcType_e::MyId);
    const struct
    {
        const char *what;
        LyricEntity_c chosen;
        MySrc_c binding;
        MySrcType_e type;
        QString text;
    } cases[] = {
        {"disable", bindLyricRecord(-1, -1), bindLyricSrc(QString(), MySrcType_e::Disable), MySrcType_e::Disable, QString()},
        {"no server id", bindLyricRecord(-1, 200), bindLyricSrc(u"9"_s, MySrcType_e::MyId), MySrcType_e::Undefined, QString()},
        {"own lyric", bindLyricRecord(9, 200), bindLyricSrc(u"9"_s, MySrcType_e::MyId), MySrcType_e::MyId, u"9"_s},
        {"search result", bindLyricRecord(11, -1), bindLyricSrc(u"11"_s, MySrcType_e::MyId), MySrcType_e::MyId, u"11"_s},
        {"another kind keeps it", bindLyricRecord(12, 100), bindLyricSrc(u"12"_s, MySrcType_e::MyId), MySrcType_e::MyId, u"7"_s},
    };
    for (const auto &c : cases) {
        SongEntity_c s = song(1);
        s.lyric = before;
        SongMenuRows_c::applyChosenLyric(s, c.chosen, c.binding);
        EXPECT_EQ(s.lyric.type(), c.type) << c.what;
        EXPECT_EQ(s.lyric.src, c.text) << c.what;
    }
}

TEST_F(SongBindLyricTest, OfferedFirstInOwnListsWithTheOption)
{
    PlaylistEntity_c own = list(2, 230);
    PlaylistSongsOptions_c on;
    on.enable_itemBind = true;
    auto *w = place(makeCtrl(own.song), [own] { return own; }, on);
    const QStringList titles = bindLyricTitles(SongMenuRows_c::itemMenu(w, own.song[0], 0));
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.first(), u"绑定歌词"_s);

    auto *off = place(makeCtrl(own.song), [own] { return own; }, PlaylistSongsOptions_c{});
    EXPECT_FALSE(bindLyricTitles(SongMenuRows_c::itemMenu(off, own.song[0], 0)).contains(u"绑定歌词"_s));

    PlaylistEntity_c other = own;
    other.type = 200;
    other.uid = 9;
    auto *theirs = place(makeCtrl(other.song), [other] { return other; }, on);
    EXPECT_FALSE(bindLyricTitles(SongMenuRows_c::itemMenu(theirs, other.song[0], 0)).contains(u"绑定歌词"_s));
}

TEST_F(SongBindLyricTest, DisablingInTheChooserBindsTheRowAndAsksForASave)
{
    PlaylistEntity_c own = list(3, 231);
    PlaylistSongsOptions_c on;
    on.enable_itemBind = true;
    auto ctrl = makeCtrl(own.song);
    auto *w = place(ctrl, [own] { return own; }, on);

    // Shared: the chooser may still be open when the test ends.
    auto answer = std::make_shared<std::optional<std::optional<MyListCtrlBehavior_e>>>();
    auto run = [](QPointer<PlaylistSongs> list, SongEntity_c s, auto out) -> QCoro::Task<> {
        auto t = SongMenuRows_c::bindLyric(list, s, 1);
        *out = co_await std::move(t);
    };
    snvDetach(run(w, ctrl->list[1], answer), "test.bindLyric");
    drain();
    QTest::qWait(50);
    drain();

    auto findBtn = [this](const QString &text) -> MyBtn * {
        for (MyBtn *b : root->findChildren<MyBtn *>())
            if (b->params().text == text && b->isVisible())
                return b;
        return nullptr;
    };
    MyBtn *disable = findBtn(u"禁用歌词"_s);
    ASSERT_NE(disable, nullptr) << "the chooser is open with the binding selected";
    sonvia::test::click(disable);
    drain();
    MyBtn *confirm = findBtn(u"确定"_s);
    ASSERT_NE(confirm, nullptr);
    sonvia::test::click(confirm);
    for (int i = 0; i < 20 && !*answer; ++i) {
        QTest::qWait(20);
        drain();
    }
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(**answer, std::optional<MyListCtrlBehavior_e>(MyListCtrlBehavior_e::SaveAndUpdate));
    EXPECT_EQ(ctrl->list[1].lyric.type(), MySrcType_e::Disable);
    EXPECT_EQ(ctrl->list[0].lyric.type(), own.song[0].lyric.type()) << "other rows untouched";
}
