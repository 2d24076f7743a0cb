// The choose sheet's rules, the time-adjust sheet, the server lyric list, and their renders.
#include "lyric_sheets_fixture.h"

#include "core/provider.h"
#include "lyricstore/lyricstore_asks.h"

#include <QAbstractScrollArea>

using namespace Qt::StringLiterals;

namespace {

// Type 200 is the default because most tests want a record that a MyId binding can select; the
// tests of other kinds pass 101 or 110.
LyricEntity_c sheetRecord(qint64 id, const QString &name, const QString &artist, LyricTimeType_e t, qint64 type = 200)
{
    LyricEntity_c l;
    l.lrcid = id;
    l.name = name;
    l.artist = artist;
    l.timeType = t;
    l.type = type;
    return l;
}

} // namespace

TEST_F(LyricSheetsTest, OpeningFromABinding)
{
    LyricSelectState_c s = LyricSelectState_c::open(binding(u"12"_s, MySrcType_e::MyId), QString(51, u'a'));
    // The limit and the length after cutting differ: 51 characters are cut to 45, while 50 stay
    // whole.
    EXPECT_EQ(s.searchText.size(), 45);
    EXPECT_EQ(LyricSelectState_c::open(MySrc_c(), QString(50, u'a')).searchText.size(), 50);
    EXPECT_EQ(s.label(), u"12"_s);
    EXPECT_EQ(s.btnType(), LyricSelectState_c::BtnType_e::Enable);
    EXPECT_EQ(s.offsetText(), u"调整时间 0.0"_s);
    EXPECT_TRUE(s.isSelect(sheetRecord(12, u"x"_s, QString(), LyricTimeType_e::Line)));
    // The id alone does not select. Record 12 of type 200 matches the binding, the same id with
    // type 101, the type a Local binding opens with, does not.
    EXPECT_FALSE(s.isSelect(sheetRecord(12, u"x"_s, QString(), LyricTimeType_e::Line, 101)));
    const LyricSelectState_c local = LyricSelectState_c::open(binding(u"/a.lrc"_s, MySrcType_e::Local), QString());
    // A Local binding has the label of "no lyric chosen", but its button is Remove and not Enable,
    // so the label cannot be used to tell whether something is bound.
    EXPECT_EQ(local.label(), u"『未选择歌词』尝试内置/外置/自动匹配歌词"_s);
    EXPECT_EQ(local.btnType(), LyricSelectState_c::BtnType_e::Remove);
    EXPECT_EQ(local.selected.type, 101);
}

TEST_F(LyricSheetsTest, TappingChoosesClearsAndDisables)
{
    MySrc_c withOffset = binding(u"3"_s, MySrcType_e::MyId);
    withOffset.infoAs<SongAppendLyricInfo_c>()->offset = 1.5;
    LyricSelectState_c s = LyricSelectState_c::open(withOffset, QString());
    EXPECT_EQ(s.offsetText(), u"调整时间 1.5"_s);
    const LyricEntity_c other = sheetRecord(9, u"新歌词"_s, QString(), LyricTimeType_e::Line);
    // A tap goes by the record's content: a new id becomes a MyId binding with the id as text, so
    // 9 gives "9".
    s.onItemTap(&other);
    EXPECT_EQ(s.binding.type(), MySrcType_e::MyId);
    EXPECT_EQ(s.binding.src, u"9"_s);
    EXPECT_EQ(s.offset(), 0); // a new choice drops the old offset
    s.onItemTap(&other); // the selected one again clears the choice
    EXPECT_EQ(s.binding.type(), MySrcType_e::Undefined);
    EXPECT_EQ(s.selected.lrcid, -1);
    // The two special taps differ: a null pointer disables lyrics, while a default-made record, as
    // below, leaves the disabled state and ends with no choice.
    s.onItemTap(nullptr);
    EXPECT_EQ(s.binding.type(), MySrcType_e::Disable);
    EXPECT_EQ(s.label(), u"『已禁用歌词』不加载任何歌词"_s);
    LyricEntity_c none;
    s.onItemTap(&none); // "启用歌词"
    EXPECT_EQ(s.binding.type(), MySrcType_e::Undefined);
    // For type 110 the selected record and the binding part ways: the record is taken, the binding
    // stays Undefined. Code that needs the choice has to look at both.
    const LyricEntity_c drive = sheetRecord(4, u"d"_s, QString(), LyricTimeType_e::Line, 110);
    s.onItemTap(&drive);
    EXPECT_EQ(s.selected.lrcid, 4);
    EXPECT_EQ(s.binding.type(), MySrcType_e::Undefined);
}

TEST_F(LyricSheetsTest, LocalSearchMatchesEitherWay)
{
    // One record for each case of the search for "ab": 1 has it in its name in another case, 2 has
    // an artist "a" that is itself part of the search text, 3 is blank and must not count as part
    // of everything, 4 has nothing in common.
    const QList<LyricEntity_c> all{sheetRecord(1, u"xAbx"_s, QString(), LyricTimeType_e::Line),
                                   sheetRecord(2, u"zz"_s, u"a"_s, LyricTimeType_e::Line),
                                   sheetRecord(3, QString(), QString(), LyricTimeType_e::Line),
                                   sheetRecord(4, u"qq"_s, u"ww"_s, LyricTimeType_e::Line)};
    QList<qint64> ids;
    for (const auto &l : LyricEntityList::searchLyrics(all, u"ab"_s))
        ids << l.lrcid;
    EXPECT_EQ(ids, QList<qint64>({1, 2}));
    // An empty search is no filter: all four come back, the blank record too.
    EXPECT_EQ(LyricEntityList::searchLyrics(all, QString()).size(), 4);
}

TEST_F(LyricSheetsTest, UploadingFilesCountsFailures)
{
    EXPECT_FALSE(runTask(LyricEntityList::uploadLocalLyric(u"/nowhere/x.lrc"_s)));
    // Still signed out here, so the upload of a list ends in the toast that asks for a sign-in.
    // The stub for creating is set only after signIn().
    runTask(LyricEntityList::uploadLocalLyricList({u"/nowhere/x.lrc"_s}));
    EXPECT_TRUE(hooks.toasts.contains(u"请先登录账号，然后即可上传歌词"_s));
    signIn();
    int created = 0;
    QString name;
    server.on(u"/api/lyric/add/create/v2"_s, [&](const sonvia::test::StubRequest &r) {
        name = r.query(u"name"_s);
        // The first call answers 100 + 1 = 101, and the upload hands on that id as its result.
        return json(answer(2000, 100 + ++created));
    });
    const QString path = writeFile(u"my song.lrc"_s, "[00:01.00]a\n[00:02.00]b\n");
    EXPECT_EQ(runTask(LyricEntityList::uploadLocalLyric(path)), 101);
    // The name sent is the file's name without folder and extension.
    EXPECT_EQ(name, u"my song"_s);
}

TEST_F(LyricSheetsTest, TimeAdjustFollowsTheOffset)
{
    auto lyric = std::make_shared<const LyricSrcEntity_c>(
        Lyriczq_c::decodeLrcString(u"[00:01.00]a\n[00:05.00]b\n[00:11.00]c\n[00:12.00]d\n"_s));
    // The sheet's body and the test share this binding, so each tap on an editor button can be
    // read straight from it without closing the sheet.
    auto edited = std::make_shared<MySrc_c>(binding(u"3"_s, MySrcType_e::MyId));
    // The position stream counts milliseconds, while lyric times and offsets are in seconds: 10000
    // is the 10.0 given to findItemByTime at the end.
    Streamzq_c<qint64> position{10000};
    std::unique_ptr<QWidget> body(LyricBottomsheet::buildOffsetBody(&position, lyric, edited, false, [] {}));
    body->resize(800, 1300);
    auto middle = [&]() -> MyBtn * {
        for (auto *editor : body->findChildren<QWidget *>(u"lyricOffsetEditor"_s))
            if (editor->isVisibleTo(body.get()))
                return editor->findChild<MyBtn *>(u"middle"_s);
        return nullptr;
    };
    auto tap = [&](const char *name) {
        for (auto *editor : body->findChildren<QWidget *>(u"lyricOffsetEditor"_s))
            if (editor->isVisibleTo(body.get()))
                if (auto *b = editor->findChild<MyBtn *>(QString::fromLatin1(name)))
                    b->params().onTap();
        drain();
    };
    ASSERT_TRUE(middle());
    EXPECT_EQ(*middle()->params().text, LyricOffsetEditor::valueText(0));
    auto *info = edited->infoAs<SongAppendLyricInfo_c>();
    ASSERT_TRUE(info);
    // The offset is optional. Unset, the editor shows the text of 0, but nothing has been written
    // to the binding yet.
    EXPECT_FALSE(info->offset);
    // The settings page's editor: +1 and +0.1 steps on the edited binding, the value button resets.
    tap("addtion");
    tap("add_circle_d");
    ASSERT_TRUE(info->offset);
    EXPECT_DOUBLE_EQ(*info->offset, 1.1);
    EXPECT_EQ(*middle()->params().text, LyricOffsetEditor::valueText(1.1));
    // Each step takes off one second: 1.1 - 1 - 1 = -0.9, so the offset passes through zero
    // without stopping there.
    tap("subtract");
    tap("subtract");
    EXPECT_DOUBLE_EQ(*info->offset, -0.9);
    tap("middle");
    // The reset empties the optional and does not store 0, which leaves the binding as it was
    // before the first tap.
    EXPECT_FALSE(info->offset);
    // Offset +1.5 s at 10.0 s highlights the last line at or before 11.5 s.
    EXPECT_EQ(LyricStore::findItemByTime(lyric->lrc, 10.0, 1.5), 2);
}

TEST_F(LyricSheetsTest, TimeAdjustSheetHeadsItsColumnWithTheSongsProgressBlock)
{
    auto lyric = Lyriczq_c::decodeLrcString(u"[00:01.00]a\n[00:05.00]b\n"_s);
    Streamzq_c<qint64> position{2000};
    {
        // The now-playing module answers the block; here a marker that records the song it is for.
        std::optional<qint64> askedFor;
        // The guard holds the provider only until the end of this block. The body built after it
        // gets the same song and must do without the progress block.
        SnvProviderGuard_c<QWidget *(std::optional<SongEntity_c>)> g(LyricStoreAsks::audioProgressHelp,
                                                                     [&askedFor](std::optional<SongEntity_c> s) -> QWidget * {
                                                                         // -1 stands for "asked without a song", so it can be
                                                                         // told from never asked, where the optional stays
                                                                         // empty.
                                                                         askedFor = s ? s->sid : -1;
                                                                         auto *w = new QWidget;
                                                                         w->setFixedHeight(80);
                                                                         return w;
                                                                     });
        bool done = false;
        // The coroutine reaches its captures through the lambda object, so the lambda is kept in a
        // variable that lives until the sheet has closed. Called as a temporary, it would be gone
        // at the first suspension.
        auto open = [&]() -> QCoro::Task<> {
            auto sheet = LyricBottomsheet::showChangeItemOffset(&position, lyric, binding(u"3"_s, MySrcType_e::MyId), false,
                                                                SongEntity_c(u"歌"_s, QString(), {}, 7));
            co_await std::move(sheet);
            done = true;
        };
        auto task = open();
        drain();
        ASSERT_EQ(askedFor, 7) << "the sheet's song reaches the block";
        QWidget *top = MyPopup::topModal();
        ASSERT_TRUE(top);
        QWidget *block = top->findChild<QWidget *>(u"lyricOffsetProgress"_s);
        ASSERT_TRUE(block);
        QWidget *editor = top->findChild<QWidget *>(u"lyricOffsetEditor"_s);
        ASSERT_TRUE(editor);
        // Both positions are mapped to the sheet, as the two widgets may have different parents:
        // the block's lower edge has to lie above the editor's upper edge.
        EXPECT_LT(block->mapTo(top, QPoint(0, block->height())).y(), editor->mapTo(top, QPoint(0, 0)).y());
        // Closing the sheet is what ends the awaited showChangeItemOffset; done stays false until
        // then.
        MyPopup::closeTop();
        drain();
        EXPECT_TRUE(done);
    }
    // Without the now-playing module: no block.
    std::unique_ptr<QWidget> body(LyricBottomsheet::buildOffsetBody(&position, std::make_shared<const LyricSrcEntity_c>(lyric),
                                                                    std::make_shared<MySrc_c>(binding(u"3"_s, MySrcType_e::MyId)),
                                                                    false, [] {}, SongEntity_c(u"歌"_s, QString(), {}, 7)));
    EXPECT_EQ(body->findChild<QWidget *>(u"lyricOffsetProgress"_s), nullptr);
}

// In a wide window too low for the left pane, its confirm button stays in view under it.
TEST_F(LyricSheetsTest, TheChooseSheetsConfirmStaysInViewInALowWindow)
{
    // Two low windows of 540 and 400 pixels, where the left pane may not fit, and a high one for
    // comparison.
    for (const QSize window : {QSize(960, 540), QSize(960, 400), QSize(1920, 1080)}) {
        SCOPED_TRACE(window.width());
        MyScreen_c::setWindowSize(window);
        root->resize(window);
        Streamzq_c<qint64> position{0};
        auto open = LyricBottomsheet::showSelectLyric(&position, binding(u"12"_s, MySrcType_e::MyId), {}, std::nullopt, QString());
        drain();
        QWidget *top = MyPopup::topModal();
        ASSERT_TRUE(top);
        MyFullBtn *confirm = nullptr;
        for (MyFullBtn *b : top->findChildren<MyFullBtn *>())
            if (b->isVisible() && b->params().text == u"确定"_s)
                confirm = b;
        ASSERT_TRUE(confirm);
        // Being inside the root is not enough, since a button scrolled out of a pane can still map
        // to a point within the window. The loop below therefore checks it against the viewport of
        // every scroll area around it.
        const QRect inRoot(confirm->mapTo(root.get(), QPoint(0, 0)), confirm->size());
        EXPECT_TRUE(root->rect().contains(inRoot)) << inRoot.y() << "+" << inRoot.height();
        for (QWidget *p = confirm->parentWidget(); p; p = p->parentWidget())
            if (auto *area = qobject_cast<QAbstractScrollArea *>(p)) {
                const QRect inView(confirm->mapTo(area->viewport(), QPoint(0, 0)), confirm->size());
                EXPECT_TRUE(area->viewport()->rect().contains(inView)) << "scrolled out at " << inView.y();
            }
        MyPopup::closeTop();
        drain();
    }
    MyScreen_c::setWindowSize({1080, 1920});
    root->resize(1080, 1920);
}

TEST_F(LyricSheetsTest, RendersTheSheetsAndTheServerList)
{
    signIn();
    const QList<LyricEntity_c> records{sheetRecord(12, u"夜空中最亮的星"_s, u"逃跑计划"_s, LyricTimeType_e::Line),
                                       sheetRecord(13, u"晴天 (逐字版)"_s, u"周杰伦"_s, LyricTimeType_e::Verbatim),
                                       sheetRecord(14, u"无时间的歌词"_s, QString(), LyricTimeType_e::Unknown)};
    renderSheet(u"lyric_entity_list"_s, [&]() -> QWidget * {
        auto ctrl = MyListController<LyricEntity_c>::make(records);
        LyricEntityListArgs_c a;
        // Marks the second record as selected, so the images show a selected row among plain ones.
        a.selected = [](const LyricEntity_c &l, int) { return l.lrcid == 13; };
        auto *w = LyricEntityList::build(ctrl, a);
        w->ensureInit();
        return w;
    });
    renderSheet(u"lyric_entity_list_empty"_s, [&]() -> QWidget * {
        auto ctrl = MyListController<LyricEntity_c>::make();
        auto *w = LyricEntityList::build(ctrl, {});
        w->ensureInit();
        return w;
    });
    Streamzq_c<qint64> position{6000};
    renderSheet(u"lyric_choose_sheet"_s, [&]() -> QWidget * {
        // A new state for each image, so nothing one render changes reaches the next.
        auto state = std::make_shared<LyricSelectState_c>(LyricSelectState_c::open(binding(u"12"_s, MySrcType_e::MyId), u"夜空"_s));
        // The binding brings only the id 12; the name is filled in by hand to match record 12 in
        // the results.
        state->selected.name = u"夜空中最亮的星"_s;
        state->results = records;
        auto *w = LyricBottomsheet::buildSelectBody(state, &position, {}, std::nullopt);
        // The records go straight into the controllers of the lists in the body, so the image does
        // not depend on a search request.
        for (auto *l : w->findChildren<MyListWidget<LyricEntity_c> *>()) {
            l->typedController->update_list(records);
            l->ensureInit();
        }
        return w;
    });
    auto lyric = std::make_shared<const LyricSrcEntity_c>(Lyriczq_c::decodeLrcString(
        u"[00:01.00]夜空中最亮的星\n[00:04.00]能否听清\n[00:07.00]那仰望的人\n[00:10.00]心底的孤独和叹息\n[00:13.00]最后一行\n"_s));
    renderSheet(u"lyric_time_sheet"_s, [&]() -> QWidget * {
        MySrc_c b = binding(u"12"_s, MySrcType_e::MyId);
        // With the position at 6.0 s the offset gives 7.5 s, past the line at 7 s and before the
        // one at 10 s, so by the rule of findItemByTime the third line is the current one.
        b.infoAs<SongAppendLyricInfo_c>()->offset = 1.5;
        return LyricBottomsheet::buildOffsetBody(&position, lyric, std::make_shared<MySrc_c>(b), false, [] {});
    });
}
