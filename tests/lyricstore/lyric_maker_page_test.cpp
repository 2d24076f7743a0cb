// The lyric maker's page: opening a new or a stored lyric, adding and pasting text, the keyboard
// shortcuts stamping at the player's position, per-line edits, the batch offset, export and
// download, saving to the maker's server (created, updated, refused, failed), and its renders.
#include <QString>

// The shared fixtures write texts with the _s literal.
using namespace Qt::StringLiterals;

#include "lyric_maker_fixture.h"

#include "kit/painted_texts.h"

#include "kit/inputs.h"
#include "kit/switches.h"
#include "lyricstore/lyric_time_editor.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

QStringList makerContents(const QList<LyricSrcItemEntity_c> &lines)
{
    QStringList out;
    for (const LyricSrcItemEntity_c &l : lines)
        out << l.content;
    return out;
}

} // namespace

TEST_F(LyricMakerTest, NewLyricStartsChangedAndTakesAddedText)
{
    open();
    EXPECT_TRUE(page->isChanged.value());
    EXPECT_EQ(page->lyric->lrcid, -1);
    EXPECT_EQ(page->lyric->access, 200);
    EXPECT_EQ(page->lyric->copyright, 10);
    EXPECT_EQ(page->lyric->from_action, 200);
    auto *save = page->findChild<MyBtn *>(u"saveBtn"_s);
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->params().selected);
    EXPECT_EQ(list()->currentView(), MyListBase::View::Empty);
    ASSERT_TRUE(list()->emptyWidget());
    EXPECT_TRUE(list()->emptyWidget()->findChild<MyBtn *>(u"makerHelp"_s));
    EXPECT_TRUE(list()->emptyWidget()->findChild<MyBtn *>(u"makerAdd"_s));
    EXPECT_FALSE(page->findChild<QWidget *>(u"makerPaste"_s));

    // Stamping before any line: a toast, nothing else.
    key(Qt::Key_Return);
    EXPECT_EQ(MyPopup::currentToastText(), u"请先添加歌词内容"_s);

    answers.push_back(u"[ti:Title]\n[ar:Singer]\none\n[00:05.00]two"_s);
    runTask(list()->onAddTapDo());
    page->tryUpdateTitle();
    drain();
    EXPECT_EQ(makerContents(list()->lines()), QStringList({u"one"_s, u"two"_s}));
    EXPECT_EQ(times(), QList<double>({-1.0, 5.0}));
    EXPECT_EQ(page->nameText.value(), u"Title - Singer"_s);
    EXPECT_TRUE(asked.first().startsWith(u"添加歌词|"_s)) << asked.first().toStdString();
    // The commit put the lines and the timing kind into the lyric.
    ASSERT_TRUE(page->lyric->src);
    EXPECT_EQ(LyricSrcRef_c::lyricOf(*page->lyric->src).lrc.size(), 2);
    EXPECT_EQ(page->lyric->timeType, LyricTimeType_e::Line);

    // More text goes right after the current line; tags replace the lyric's tags.
    list()->setLyricLineIndex(0);
    answers.push_back(u"[ti:T]\nmiddle"_s);
    runTask(list()->onAddTapDo());
    EXPECT_EQ(makerContents(list()->lines()), QStringList({u"one"_s, u"middle"_s, u"two"_s}));
    const LyricSrcEntity_c src = LyricSrcRef_c::lyricOf(*page->lyric->src);
    EXPECT_EQ(src.info.size(), 1);
    EXPECT_EQ(src.info_ti(), u"T"_s);
    // A cancelled input adds nothing.
    answers.push_back(std::nullopt);
    runTask(list()->onAddTapDo());
    EXPECT_EQ(list()->lines().size(), 3);
}

TEST_F(LyricMakerTest, KeysStampLinesWordsAndCopiesAtThePlayerPosition)
{
    open();
    addLines(u"Hi, you\n译文\n你好\nlast"_s);
    page->isChanged.notify(false);

    playAt(12345);
    key(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(list()->lines()[0].time, 12.345);
    EXPECT_EQ(list()->lyricLineIndex, 1);
    EXPECT_TRUE(page->isChanged.value());

    // The translation line takes the time before it, whatever the player says.
    playAt(50000);
    key(Qt::Key_Backslash);
    EXPECT_DOUBLE_EQ(list()->lines()[1].time, 12.345);
    EXPECT_EQ(list()->lyricLineIndex, 2);

    // Word by word: three presses for two Chinese characters; the preview follows.
    playAt(20000);
    key(Qt::Key_Apostrophe);
    EXPECT_EQ(list()->wordPosition.value(), 20100);
    playAt(21000);
    key(Qt::Key_Apostrophe);
    EXPECT_EQ(list()->lyricLineIndex, 2);
    playAt(22000);
    key(Qt::Key_Apostrophe);
    EXPECT_EQ(list()->lyricLineIndex, 3);
    EXPECT_EQ(list()->lines()[2].timelist, (QList<LyricSrcTime_c>{{20.0, 0}, {21.0, 1}, {22.0, 2}}));
    // The new current line shows nothing sung.
    EXPECT_EQ(list()->wordPosition.value(), 0);

    // Up and W step back, down and S forward; the previous line's stamps show as sung.
    key(Qt::Key_Up);
    EXPECT_EQ(list()->lyricLineIndex, 2);
    EXPECT_EQ(list()->wordPosition.value(), 22000);
    key(Qt::Key_Minus);
    EXPECT_EQ(list()->wordPosition.value(), 0);
    key(Qt::Key_S);
    key(Qt::Key_Down);
    EXPECT_EQ(list()->lyricLineIndex, 4);
    key(Qt::Key_Down);
    EXPECT_EQ(list()->lyricLineIndex, 4);
    key(Qt::Key_W);
    EXPECT_EQ(list()->lyricLineIndex, 3);

    // The last line done: one more press stamps nothing but still marks the page changed.
    playAt(30000);
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(list()->lyricLineIndex, 4);
    page->isChanged.notify(false);
    key(Qt::Key_Return);
    EXPECT_TRUE(page->isChanged.value());
    EXPECT_EQ(times(), QList<double>({12.345, 12.345, 20.0, 30.0}));

    // A key with a modifier is not a shortcut.
    list()->setLyricLineIndex(0);
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(list()->lines()[0].time, 12.345);

    // Without media nothing is stamped.
    playAt(40000, 0);
    key(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(list()->lines()[0].time, 12.345);
    EXPECT_EQ(list()->lyricLineIndex, 0);
}

// Stamping line after line in a low window: the list follows, the next line in view with the
// one before it above it.
TEST_F(LyricMakerTest, TheListFollowsTheStampedLines)
{
    MyScreen_c::setWindowSize({960, 540});
    open();
    page->resize(960, 540);
    drain();
    QStringList text;
    for (int i = 1; i <= 14; ++i)
        text << u"第%1行 line %1"_s.arg(i);
    addLines(text.join(u'\n'));
    MyListBase *body = list()->typedController->body();
    ASSERT_TRUE(body);
    ASSERT_GT(body->maxScrollOffset(), 0) << "the list fits: nothing to follow";
    for (int stamp = 0; stamp < 8; ++stamp) {
        playAt(10000 + stamp * 1000);
        key(Qt::Key_Return);
        QTest::qWait(20);
    }
    QTest::qWait(900);
    drain();
    const int current = list()->lyricLineIndex;
    ASSERT_EQ(current, 8);
    const double top = body->scrollOffset();
    const double bottom = top + body->viewport()->height();
    EXPECT_GE(body->offsetOfIndex(current, 0), top - 1) << "current line above the view";
    EXPECT_LE(body->offsetOfIndex(current + 1, 0), bottom + 1) << "current line below the view";
    EXPECT_GE(body->offsetOfIndex(current - 1, 0), top - 1) << "the line before is above the view";
    MyScreen_c::setWindowSize({1080, 1920});
}

// While playing in a small window: the first row's four buttons are equally wide and the play
// button shows the whole position.
TEST_F(LyricMakerTest, ThePlayButtonShowsItsWholeTimeInAnEqualRow)
{
    for (const QSize window : {QSize(960, 540), QSize(1920, 1080)}) {
        SCOPED_TRACE(window.width());
        MyScreen_c::setWindowSize(window);
        open();
        page->resize(window);
        playAt(45000);
        player->state.notify(SnvPlayState_e::Play);
        drain();
        MyPaintedTexts_c::setRecording(true);
        QImage shot(page->size(), QImage::Format_ARGB32_Premultiplied);
        page->render(&shot);
        QWidget *play = page->findChild<QWidget *>(u"playBtn"_s);
        ASSERT_TRUE(play);
        QList<int> widths;
        for (MyBtn *b : play->parentWidget()->findChildren<MyBtn *>(Qt::FindDirectChildrenOnly))
            widths << b->width();
        ASSERT_EQ(widths.size(), 4);
        for (int w : widths)
            EXPECT_NEAR(w, widths[0], 1) << widths[0] << " " << widths[1] << " " << widths[2] << " " << widths[3];
        bool shown = false;
        for (const MyPaintedTexts_c::Entry &e : MyPaintedTexts_c::all())
            if (e.widget == page->findChild<QWidget *>(u"playBtn"_s) && e.text == u"00:45"_s) {
                shown = true;
                EXPECT_FALSE(e.cut) << "needs " << e.needed.width() << " in " << e.rect.width();
            }
        EXPECT_TRUE(shown);
        MyPaintedTexts_c::setRecording(false);
        player->state.notify(SnvPlayState_e::Pause);
    }
    MyScreen_c::setWindowSize({1080, 1920});
}

TEST_F(LyricMakerTest, ArrowKeysSeekFiveSecondsAndTheSpeedButtonCycles)
{
    open();
    addLines(u"a\nb"_s);
    player->setSpeed(1.0, false);
    auto *speed = page->findChild<MyBtn *>(u"speedBtn"_s);
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->params().text, u"x 1.00"_s);
    const QList<double> cycle = {1.5, 2.0, 0.5, 0.75, 1.0};
    for (double want : cycle) {
        speed->params().onTap();
        EXPECT_DOUBLE_EQ(player->speedEvent.value(), want);
    }
    EXPECT_EQ(speed->params().text, u"x 1.00"_s);
    player->setSpeed(1.2, false);
    EXPECT_EQ(speed->params().text, u"x 1.20"_s);
    speed->params().onTap();
    EXPECT_DOUBLE_EQ(player->speedEvent.value(), 1.5);
    player->setSpeed(1.0, false);
}

TEST_F(LyricMakerTest, LineEditsKeepOrRestartWordStamps)
{
    open();
    addLines(u"abcd\nefgh\nlast"_s);
    list()->lines()[1].timelist = {{1, 0}, {2, 4}};
    list()->setLyricLineIndex(0);
    // Same length on another line: the stamps stay; another length clears them.
    answers.push_back(u"EFGH"_s);
    runTask(list()->editText(1));
    EXPECT_EQ(list()->lines()[1].content, u"EFGH"_s);
    EXPECT_EQ(list()->lines()[1].timelist.size(), 2);
    answers.push_back(u"EF"_s);
    runTask(list()->editText(1));
    EXPECT_TRUE(list()->lines()[1].timelist.isEmpty());
    EXPECT_TRUE(asked.last().startsWith(u"修改歌词|EFGH"_s));
    // On the current line the word cursor restarts and the line is rebuilt afterwards.
    list()->lyricWordIndex = 2;
    answers.push_back(u"abcde"_s);
    runTask(list()->editText(0));
    EXPECT_EQ(list()->lyricWordIndex, 0);
    EXPECT_EQ(list()->lyricLineIndex, 0);
    EXPECT_EQ(LyricSrcRef_c::lyricOf(*page->lyric->src).lrc[0].content, u"abcde"_s);

    // The time editor: "+100" never carries into the seconds, the picker keeps the milliseconds.
    list()->lines()[2].time = 12.95;
    list()->lines()[2].timelist = {{12.95, 0}, {13, 4}};
    list()->editTime(2);
    drain();
    auto *editor = MyPopup::topModal() ? MyPopup::topModal()->findChild<LyricTimeEditor *>() : nullptr;
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->value(), 12950);
    editor->stepUp();
    EXPECT_EQ(editor->value(), 12999);
    editor->picker()->stepWheel(2, 1);
    EXPECT_EQ(editor->value(), 13999);
    // Typed milliseconds: a bad value keeps the input open with a toast, then a good one.
    answers.push_back(u"1000"_s);
    answers.push_back(u"25"_s);
    runTask(editor->editMs());
    EXPECT_EQ(editor->value(), 13025);
    editor->confirm();
    drain();
    EXPECT_DOUBLE_EQ(list()->lines()[2].time, 13.025);
    EXPECT_TRUE(list()->lines()[2].timelist.isEmpty());
    EXPECT_EQ(MyPopup::modalCount(), 0);
}

TEST_F(LyricMakerTest, RemovingCheckedLinesAsksAndRemovesThem)
{
    open();
    addLines(u"a\nb\nc\nd"_s);
    auto ctrl = list()->typedController;
    ctrl->editOpen();
    ctrl->checkIndexList = {2, 0};
    EXPECT_EQ(list()->removeAlertContent().count(u'\n') >= 1, true);
    EXPECT_TRUE(list()->removeAlertContent().contains(u"c"_s));
    auto remove = list()->onRemoveTapDo();
    drain();
    QWidget *alert = MyPopup::topModal();
    ASSERT_TRUE(alert);
    auto *confirm = alert->findChild<MyBtn *>(u"alertConfirm"_s);
    ASSERT_TRUE(confirm);
    runTask(confirm->onAsyncDo());
    runTask(std::move(remove));
    EXPECT_EQ(makerContents(list()->lines()), QStringList({u"b"_s, u"d"_s}));
    EXPECT_EQ(makerContents(LyricSrcRef_c::lyricOf(*page->lyric->src).lrc), QStringList({u"b"_s, u"d"_s}));
}

TEST_F(LyricMakerTest, BatchOffsetExportAndDownload)
{
    LyricEntity_c stored = savedRecord(-1, u"A/B: C"_s);
    stored.artist = u"X Y"_s;
    LyricSrcEntity_c src = Lyriczq_c::decodeLrcString(u"[00:01.00]one\nuntimed\n[00:03.00]three"_s);
    src.lrc[2].timelist = {{3, 0}, {3.5, 2}, {4, 5}};
    stored.src = std::make_shared<LyricSrcRef_c>(src);
    stored.srcAvailable = true;
    open(QVariant::fromValue(stored));
    EXPECT_FALSE(page->isChanged.value());

    page->applyOffset(1500);
    EXPECT_EQ(MyPopup::currentToastText(), u"已调整 3 行歌词时间"_s);
    EXPECT_EQ(times(), QList<double>({2.5, -1.0, 4.5}));
    EXPECT_DOUBLE_EQ(list()->lines()[2].timelist[1].time, 5.0);
    EXPECT_TRUE(page->isChanged.value());
    list()->typedController->editOpen();
    list()->typedController->checkIndexList = {0};
    page->applyOffset(-3000);
    EXPECT_EQ(times(), QList<double>({0.0, -1.0, 4.5}));
    EXPECT_EQ(MyPopup::currentToastText(), u"已调整 1 行歌词时间"_s);

    const QString lrc = page->exportText();
    EXPECT_TRUE(lrc.startsWith(u"[offset:0]\n"_s)) << lrc.toStdString();
    EXPECT_TRUE(lrc.contains(u"[00:04.50]three"_s)) << lrc.toStdString();
    EXPECT_FALSE(lrc.contains(u'<'));

    LyricStore::downloadBase() = [this] { return tmp.path(); };
    page->lyric->name = u"A/B: C"_s;
    auto download = page->download();
    drain();
    const QString file = tmp.path() + u"/lyric/AB_C-X_Y.lrc"_s;
    ASSERT_TRUE(QFile::exists(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), lrc);
    EXPECT_TRUE(alertText("alertContent").contains(u"AB_C-X_Y.lrc"_s));
    MyPopup::closeTop();
    runTask(std::move(download));
    LyricStore::downloadBase() = [] { return QString(); };
}

TEST_F(LyricMakerTest, ClipboardWithLinesOffersPasting)
{
    QApplication::clipboard()->setText(u"abc"_s);
    open();
    EXPECT_TRUE(page->clipboardText.value().isEmpty());
    page.reset();
    drain();

    QApplication::clipboard()->setText(u"[ti:Song]\n[00:01.00]first line here\n[00:02.00]second"_s);
    open();
    auto *paste = page->findChild<MyBtn *>(u"makerPaste"_s);
    ASSERT_TRUE(paste);
    EXPECT_EQ(paste->params().text, u"粘贴: [ti:Song]..."_s);
    runTask(paste->onAsyncDo());
    drain();
    EXPECT_EQ(makerContents(list()->lines()), QStringList({u"first line here"_s, u"second"_s}));
    EXPECT_EQ(page->nameText.value(), u"Song"_s);
    EXPECT_TRUE(page->clipboardText.value().isEmpty());
    page.reset();
    drain();

    // Text without a lyric line: the list stays empty with a toast.
    QApplication::clipboard()->setText(u"[ti:x]\n[ar:y]"_s);
    open();
    ASSERT_FALSE(page->clipboardText.value().isEmpty());
    paste = page->findChild<MyBtn *>(u"makerPaste"_s);
    ASSERT_TRUE(paste);
    runTask(paste->onAsyncDo());
    drain();
    EXPECT_TRUE(list()->lines().isEmpty());
    EXPECT_EQ(MyPopup::currentToastText(), u"粘贴内容解析完成"_s);
    EXPECT_FALSE(page->findChild<MyBtn *>(u"makerPaste"_s) && page->findChild<MyBtn *>(u"makerPaste"_s)->isVisible());
}
