// The upload task sheet over a real queue: one sheet per queue, the tip of each state, the row
// words and colours after a run with a failed and an ignored song, the buttons that drive the
// queue, and renders in both themes, narrow and wide.
#include "upload_queue_fixture.h"

#include "folders/out_drive_upload_sheet.h"
#include "kit/buttons.h"
#include "kit/text_views.h"

using namespace Qt::StringLiterals;
using namespace sonvia::test;

// Opens the upload sheet over a RecordingUploadQueue and reads it back by object name: the tip,
// the button captions and the word and colour of each row. A test acts through a button or the
// queue, lets pending events run with drain, and then looks again. The helpers search for the
// sheet on every call and return empty results when none is open, so a test keeps no widget
// pointer across an update. Runs, media files and the finish count work as in the base fixture.
class UploadSheetTest : public UploadQueueTest
{
protected:
    // Open sheets go first, while the base fixture still has what they show; a test that ended
    // early may have left one open.
    void TearDown() override
    {
        // closeTop returns false once nothing is left to close, so the loop needs no body.
        while (MyPopup::closeTop()) {
        }
        drain();
        UploadQueueTest::TearDown();
    }
    void openSheet(const std::shared_ptr<OutDriveUploadController_c> &q)
    {
        // The coroutine is detached and not awaited, so the test goes on while the sheet is open.
        snvDetach(OutDriveBottomSheet::showUploadList(q), "test.sheet");
        drain();
        settle();
    }
    QWidget *sheet() const { return root->findChild<QWidget *>(u"uploadSheet"_s); }
    QStringList buttons() const
    {
        QStringList out;
        // A button without a text still adds an empty string, so the list shows how many buttons
        // there are.
        if (QWidget *s = sheet())
            for (MyBtn *b : s->findChildren<MyBtn *>(u"uploadBtn"_s))
                out << b->params().text.value_or(QString());
        return out;
    }
    MyBtn *button(const QString &text) const
    {
        if (QWidget *s = sheet())
            for (MyBtn *b : s->findChildren<MyBtn *>(u"uploadBtn"_s))
                if (b->params().text == text)
                    return b;
        return nullptr;
    }
    QString tip() const
    {
        auto *t = sheet() ? sheet()->findChild<MyText *>(u"uploadTip"_s) : nullptr;
        return t ? t->text : QString();
    }
    // (word, colour) of each row's state.
    QList<QPair<QString, QRgb>> words() const
    {
        QList<QPair<QString, QRgb>> out;
        // The colour is taken with its alpha, which is why the expected values start with FF.
        if (QWidget *s = sheet())
            for (MyText *t : s->findChildren<MyText *>(u"uploadState"_s))
                out << qMakePair(t->text, t->style.color().rgba());
        return out;
    }
};

TEST_F(UploadSheetTest, TheTipOfEachState)
{
    auto q = std::make_shared<RecordingUploadQueue>(false, false, false);
    q->addUploadSongList({localSong(u"/m/a.mp3"_s, u"Alpha"_s), localSong(u"/m/b.mp3"_s, u"Beta"_s)});
    const QString head = u"请保持应用前台运行上传，等待上传完成\n"_s;
    using S = OutDriveUploadItemState_e;
    // While the queue is paused its own line is shown, whatever item state is passed in.
    EXPECT_EQ(OutDriveBottomSheet::tipText(*q, S::Wait), head + u"已暂停\n"_s);
    q->state.notify(OutDriveUploadState_e::Uploading);
    // Before the first item and past the last one the line is empty.
    EXPECT_EQ(OutDriveBottomSheet::tipText(*q, S::UPloadingFile), head + u"\n"_s);
    // With two items the index 2 is one past the last, so there is no song to speak of.
    q->progressIndex.notify(2);
    EXPECT_EQ(OutDriveBottomSheet::tipText(*q, S::Success), head + u"\n"_s);
    q->progressIndex.notify(1);
    // Index 1 is Beta, whose name ends the last three lines. The state comes from the argument:
    // the item itself stays at Wait through the whole table.
    const QList<QPair<S, QString>> table{{S::Wait, u"正在等待上传"_s},
                                         {S::SumHash, u"正在分析文件数据"_s},
                                         {S::UploadingLyric, u"正在上传歌词..."_s},
                                         {S::UploadingIcon, u"正在上传封面..."_s},
                                         {S::UPloadingFile, u"正在上传歌曲..."_s},
                                         {S::Success, u"上传成功: Beta"_s},
                                         {S::Faild, u"上传失败: Beta"_s},
                                         {S::Ignore, u"已存在，忽略上传: Beta"_s}};
    for (const auto &[state, line] : table)
        EXPECT_EQ(OutDriveBottomSheet::tipText(*q, state), head + line + u"\n"_s) << int(state);
    q->state.notify(OutDriveUploadState_e::Stop);
    EXPECT_EQ(OutDriveBottomSheet::tipText(*q, S::Wait), head + u"已全部完成上传\n"_s);
    // Takes a fraction and keeps one decimal: 0.4256 is 42.56 percent, shown as 42.6.
    EXPECT_EQ(OutDriveBottomSheet::percentText(0.4256), u"42.6 %"_s);
}

TEST_F(UploadSheetTest, OneSheetPerQueueAndItsCallbacksGoWithIt)
{
    auto q = std::make_shared<RecordingUploadQueue>(false, false, false);
    q->addUploadSongList({localSong(u"/m/a.mp3"_s, u"Alpha"_s)});
    openSheet(q);
    // The second call finds the sheet shown already and adds neither a popup nor a second widget.
    openSheet(q);
    EXPECT_EQ(MyPopup::modalCount(), 1);
    EXPECT_EQ(root->findChildren<QWidget *>(u"uploadSheet"_s).size(), 1);
    EXPECT_TRUE(q->isSheetShown);
    EXPECT_TRUE(q->onProgress && q->onItemState && q->onItemStart);
    EXPECT_EQ(buttons(), QStringList{u" 开始 "_s});
    MyPopup::closeTop();
    drain();
    settle();
    EXPECT_FALSE(q->isSheetShown);
    // True only if all three callbacks are empty. One left behind would let the queue call into a
    // sheet that is gone.
    EXPECT_FALSE(q->onProgress || q->onItemState || q->onItemStart);
    // Closing the sheet only takes the view away; the queue keeps its state.
    EXPECT_EQ(q->state.value(), OutDriveUploadState_e::Pause);

    // The queue's message opens it again (through the hook the folders module installs).
    OutDriveUploadController_c::openSheet = [](std::shared_ptr<OutDriveUploadController_c> queue) {
        snvDetach(OutDriveBottomSheet::showUploadList(std::move(queue)), "test.openSheet");
    };
    // The message is made without a start, so its tap can be tried on a paused queue.
    q->initDo();
    // A copy, so the second tap below does not depend on the store's own entry.
    const MsgItem_c msg = *MsgStore::to().getItem(*q->msgId);
    msg.onTap(*q->msgId, msg);
    drain();
    settle();
    EXPECT_EQ(MyPopup::modalCount(), 1);
    EXPECT_TRUE(q->isSheetShown);
    msg.onTap(*q->msgId, msg); // open already: nothing more
    drain();
    EXPECT_EQ(MyPopup::modalCount(), 1);
    // The hook is static and would otherwise stay set for the tests that follow in this process.
    OutDriveUploadController_c::openSheet = {};
}

TEST_F(UploadSheetTest, ARunShowsEachSongsOutcomeAndEndsOnDone)
{
    ASSERT_TRUE(haveFfmpeg());
    const QString one = media(u"one.mp3"_s);
    const QString two = media(u"two.mp3"_s);
    const QString held = media(u"held.mp3"_s);
    int finished = 0;
    auto q = std::make_shared<RecordingUploadQueue>(false, true, false, [&](OutDriveUploadController_c &) { ++finished; });
    // Held is treated as being on the drive already, so its item ends as Ignore instead of going
    // up.
    q->ignoreNames = {u"Held"_s};
    q->fileStep = [](OutDriveUploadFileArgs_c a) -> QCoro::Task<std::optional<QString>> {
        // One failing song between two others; nullopt is enough to mark it as failed, and the run
        // goes on.
        if (a.name == u"Two"_s)
            co_return std::nullopt;
        co_return a.fileName;
    };
    q->addUploadSongList({localSong(one, u"One"_s), localSong(two, u"Two"_s), localSong(held, u"Held"_s)});
    openSheet(q);
    ASSERT_NE(button(u" 开始 "_s), nullptr);
    click(button(u" 开始 "_s));
    drain();
    EXPECT_EQ(q->state.value(), OutDriveUploadState_e::Uploading);
    // The order counts here: cancel-all stands before pause.
    EXPECT_EQ(buttons(), (QStringList{u"全部取消"_s, u" 暂停 "_s}));
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    drain();
    settle();
    EXPECT_EQ(tip(), u"请保持应用前台运行上传，等待上传完成\n已全部完成上传\n"_s);
    EXPECT_EQ(buttons(), QStringList{u" 已完成 "_s});
    const auto w = words();
    ASSERT_EQ(w.size(), 3);
    EXPECT_EQ(w[0], qMakePair(u"成功"_s, QRgb(0xFF66CCFF)));
    EXPECT_EQ(w[1], qMakePair(u"失败"_s, QRgb(0xFFEBC2CE)));
    // An ignored song shares word and colour with a success, so its row alone does not tell them
    // apart.
    EXPECT_EQ(w[2], qMakePair(u"成功"_s, QRgb(0xFF66CCFF))); // held already: counted as done
    // " 已完成 " closes the sheet.
    click(button(u" 已完成 "_s));
    drain();
    settle();
    EXPECT_EQ(MyPopup::modalCount(), 0);
    EXPECT_FALSE(q->isSheetShown);
}

TEST_F(UploadSheetTest, PauseAndCancelAllDriveTheQueue)
{
    ASSERT_TRUE(haveFfmpeg());
    const QString one = media(u"one.mp3"_s);
    int finished = 0;
    auto q = std::make_shared<RecordingUploadQueue>(false, true, false, [&](OutDriveUploadController_c &) { ++finished; });
    q->fileStep = [](OutDriveUploadFileArgs_c a) -> QCoro::Task<std::optional<QString>> {
        // The step ends only when it is cancelled, so this run cannot finish by itself, and pause
        // and cancel-all both meet it in the middle of the file.
        while (!a.cancelToken->isCancelled())
            co_await LoopSleep_c(std::chrono::milliseconds(20));
        co_return std::nullopt;
    };
    q->addUploadSongList({localSong(one, u"One"_s)});
    q->initDo();
    openSheet(q);
    q->start();
    ASSERT_TRUE(waitFor([&] { return q->items[0]->state == OutDriveUploadItemState_e::UPloadingFile; }));
    drain();
    EXPECT_EQ(tip(), u"请保持应用前台运行上传，等待上传完成\n正在上传歌曲...\n"_s);
    // The progress widget is there while a file goes up; the same lookup returns null after the
    // pause.
    EXPECT_NE(sheet()->findChild<QWidget *>(u"uploadProgress"_s), nullptr);
    click(button(u" 暂停 "_s));
    // The click only asks for the pause. The loop still has to notice the cancel, which takes up
    // to one 20 ms sleep, so the checks wait for its finish.
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    drain();
    EXPECT_EQ(buttons(), QStringList{u" 开始 "_s});
    EXPECT_EQ(tip(), u"请保持应用前台运行上传，等待上传完成\n已暂停\n"_s);
    // The cancelled item went back to Wait, and its row says so instead of showing a failure.
    EXPECT_EQ(words().value(0).first, u"等待中"_s);
    EXPECT_EQ(sheet()->findChild<QWidget *>(u"uploadProgress"_s), nullptr);
    q->start();
    ASSERT_TRUE(waitFor([&] { return q->items[0]->state == OutDriveUploadItemState_e::UPloadingFile; }));
    drain();
    click(button(u"全部取消"_s));
    ASSERT_TRUE(waitFor([&] { return finished == 2; }));
    drain();
    EXPECT_EQ(q->state.value(), OutDriveUploadState_e::Stop);
    // Cancel-all stops the queue but leaves the interrupted item at Wait, so Stop does not mean
    // that every song went up.
    EXPECT_EQ(q->items[0]->state, OutDriveUploadItemState_e::Wait);
    EXPECT_FALSE(q->msgId);
    // The earlier pause did not free the slot; the one count comes from cancel-all.
    EXPECT_EQ(q->slotClears, 1);
    // A cancelled queue offers the same single button as a completed one.
    EXPECT_EQ(buttons(), QStringList{u" 已完成 "_s});
}

TEST_F(UploadSheetTest, Renders)
{
    auto q = std::make_shared<RecordingUploadQueue>(false, false, false);
    // The rows cover a very long title and a song without an artist. The queue is never started,
    // so the paths need not exist.
    q->addUploadSongList({localSong(u"/m/1.mp3"_s, u"晴天"_s, u"周同学"_s), localSong(u"/m/2.mp3"_s, u"Blue Sky"_s, u"The Band"_s),
                          localSong(u"/m/3.mp3"_s, u"一首名字很长很长很长很长很长很长很长的歌"_s, u"Someone"_s),
                          localSong(u"/m/4.mp3"_s, u"Drum"_s, u"Percussion"_s), localSong(u"/m/5.mp3"_s, u"Rain"_s, QString())});
    using S = OutDriveUploadItemState_e;
    q->items[0]->state = S::Success;
    q->items[1]->state = S::Faild;
    q->items[2]->state = S::UPloadingFile;
    // Index and state are set by hand to look like a run in its third song; the tip needs both to
    // show the file line.
    q->progressIndex.notify(2);
    q->state.notify(OutDriveUploadState_e::Uploading);
    for (QSize size : {QSize(1080, 1920), QSize(1920, 1080)}) {
        renderRoot(size.width() < size.height() ? u"upload_sheet_narrow"_s : u"upload_sheet_wide"_s, [&] {
            openSheet(q);
            // The sheet installs these callbacks when it opens, so they can be called only after
            // openSheet; an empty std::function would throw.
            q->onItemState(S::UPloadingFile);
            // 42.5 of 100 is the fraction 0.425, shown as "42.5 %". Index 2 is the item that
            // progressIndex points at.
            q->onProgress(2, 42.5, 100);
            drain();
            // A failed ASSERT leaves this lambda only; the loop around it goes on to the next
            // size.
            ASSERT_NE(sheet(), nullptr);
            EXPECT_EQ(tip(), u"请保持应用前台运行上传，等待上传完成\n正在上传歌曲...\n"_s);
            auto *pct = sheet()->findChild<MyTag *>(u"uploadPercent"_s);
            ASSERT_NE(pct, nullptr);
            EXPECT_EQ(pct->text, u"42.5 %"_s);
        }, size);
        drain();
        settle();
    }
}
