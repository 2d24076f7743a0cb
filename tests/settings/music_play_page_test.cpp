// The playback settings page: each row writes its store's settings row in the stored form (a value
// equal to the default deletes it), the rows that ask before they turn something on, the
// play-mode row's automatic-switch line, and the renders.
#include "settings_fixture.h"

#include "kit/switches.h"
#include "playback/my_player_mpvlink.h"
#include "settings/music_play_setting_page.h"

using namespace Qt::StringLiterals;

namespace {

class MusicPlayPageTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        AudioStore::enableVideo = false;
        behaviour = std::make_unique<MySettingList>(MusicPlaySettingPage::settingRows(), true);
        engine = std::make_unique<MySettingList>(MusicPlaySettingPage::libmkRows(), true);
        behaviour->resize(800, 3000);
        engine->resize(800, 3000);
        behaviour->show();
        engine->show();
    }
    void TearDown() override
    {
        behaviour.reset();
        engine.reset();
        AudioStore::enableVideo = false;
        SettingsTest::TearDown();
    }
    // Taps a row and picks `entry` in the selection sheet it opens.
    void choose(MySettingList *list, const QString &rowTitle, const QString &entry)
    {
        tapRow(list, rowTitle);
        ASSERT_TRUE(sheetList()) << rowTitle.toStdString();
        pickInSheet(entry);
        EXPECT_EQ(MyPopup::modalCount(), 0);
    }
    static QString trailingText(MySettingList *list, int index)
    {
        QWidget *c = list->row(index)->control();
        auto *t = qobject_cast<MyText *>(c);
        return t ? t->text : QString();
    }
    std::unique_ptr<MySettingList> behaviour;
    std::unique_ptr<MySettingList> engine;
};

} // namespace

TEST_F(MusicPlayPageTest, RowsInOrder)
{
    QStringList titles;
    for (const auto &r : behaviour->rows)
        titles << r.title;
    EXPECT_EQ(titles, (QStringList{u"播放模式"_s, u"自动切换播放模式"_s, u"切换上一曲时重新播放"_s, u"输出设备断开时暂停播放"_s,
                                   u"点击播放时进入播放页面"_s, u"自动播放"_s, u"自动更新本地歌曲"_s, u"播放列表自动滚动"_s,
                                   u"进入歌单时自动滚动"_s, u"歌单播放位置记录"_s, u"播放失败时切换歌曲"_s}));
    titles.clear();
    for (const auto &r : engine->rows)
        titles << r.title;
    EXPECT_EQ(titles, (QStringList{u"播放视频画面"_s, u"Bili歌曲MV"_s, u"『Anime4K』实时画质提升"_s, u"视频填充方式"_s,
                                   u"自动进入全屏视频MV"_s, u"固定输出采样率"_s, u"均衡器"_s, u"回放增益"_s, u"音调矫正"_s,
                                   u"音乐独占输出"_s}));
    EXPECT_EQ(behaviour->rows[5].infoCross, u"在启动『Sonvia』后自动开始播放"_s);
}

// Each switch flips its flag and writes "true"/"false", deleting the row at the default.
TEST_F(MusicPlayPageTest, SwitchRowsWriteTheirRows)
{
    struct Case
    {
        QString title;
        qint64 key;
        bool def;
    };
    const QList<Case> cases{{u"自动切换播放模式"_s, 1100017, true},     {u"切换上一曲时重新播放"_s, 1100010, false},
                            {u"输出设备断开时暂停播放"_s, 1130030, true}, {u"点击播放时进入播放页面"_s, 1200012, false},
                            {u"自动播放"_s, 1200010, false},           {u"自动更新本地歌曲"_s, 1100012, false},
                            {u"播放列表自动滚动"_s, 1100009, false},     {u"进入歌单时自动滚动"_s, 12000030, false}};
    for (const Case &c : cases) {
        const int i = rowIndex(behaviour.get(), c.title);
        ASSERT_GE(i, 0);
        auto *sw = dynamic_cast<MySwitchBool *>(behaviour->row(i)->control());
        ASSERT_TRUE(sw) << c.title.toStdString();
        EXPECT_EQ(sw->value(), c.def) << c.title.toStdString();
        tapRow(behaviour.get(), c.title);
        EXPECT_EQ(row(c.key), c.def ? u"false"_s : u"true"_s) << c.title.toStdString();
        EXPECT_EQ(sw->value(), !c.def) << c.title.toStdString();
        tapRow(behaviour.get(), c.title);
        EXPECT_EQ(row(c.key), std::nullopt) << c.title.toStdString();
    }
    // Pitch correction writes its row on every change, the default too.
    tapRow(engine.get(), u"音调矫正"_s);
    EXPECT_EQ(row(1131003), u"false"_s);
    tapRow(engine.get(), u"音调矫正"_s);
    EXPECT_EQ(row(1131003), u"true"_s);
}

// Order deletes row 1120000, Only writes 3; a chosen mode removes the automatic-switch line.
TEST_F(MusicPlayPageTest, PlayModeRowAndItsAutomaticSwitchLine)
{
    choose(behaviour.get(), u"播放模式"_s, u"单曲循环"_s);
    EXPECT_EQ(row(1120000), u"3"_s);
    EXPECT_EQ(playlist->playModel, MyPlayMode_e::Only);
    QWidget *trailing = behaviour->row(0)->control();
    auto line = [trailing](const QString &name) -> QString {
        for (auto *t : trailing->findChildren<MyText *>(name))
            if (!t->property("gone").toBool())
                return t->text;
        return {};
    };
    drain();
    EXPECT_EQ(line(u"playModeLine"_s), u"单曲循环"_s);

    playlist->autoPlayMode = MyPlayMode_e::Only;
    playlist->update(QStringList{u"PlayModel"_s});
    drain();
    ASSERT_EQ(trailing->findChildren<MyText *>(u"autoPlayModeLine"_s).size(), 1);
    EXPECT_EQ(trailing->findChild<MyText *>(u"autoPlayModeLine"_s)->text, u"『自动切换: 单曲循环』"_s);

    // The sheet: values in the page's order, the chosen mode marked, Order the default.
    tapRow(behaviour.get(), u"播放模式"_s);
    MySettingList *sheet = sheetList();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->rows.size(), 5);
    EXPECT_EQ(sheet->rows[0].title, u"顺序循环（默认）"_s);
    EXPECT_EQ(sheet->rows[1].title, u"真随机循环"_s);
    EXPECT_EQ(sheet->rows[4].title, u"单曲循环"_s);
    EXPECT_TRUE(sheet->isSelect(sheet->rows[4], 4));
    pickInSheet(u"顺序循环"_s);
    EXPECT_EQ(row(1120000), std::nullopt);
    EXPECT_FALSE(playlist->autoPlayMode.has_value());
    drain();
    EXPECT_TRUE(trailing->findChildren<MyText *>(u"autoPlayModeLine"_s).isEmpty());
    EXPECT_EQ(trailing->findChild<MyText *>(u"playModeLine"_s)->text, u"顺序循环"_s);
}

// None writes nothing for 1100015 and forgets the remembered positions (row 1100014 deleted).
TEST_F(MusicPlayPageTest, ListPositionRowForgetsThePositions)
{
    choose(behaviour.get(), u"歌单播放位置记录"_s, u"最后播放的歌曲"_s);
    EXPECT_EQ(row(1100015), u"3"_s);
    playlist->songlistScrollPostion.insert(u"7"_s, SonglistItemScrollPostion_c{3, 40});
    playlist->saveSonglistScrollPostion();
    ASSERT_TRUE(row(1100014).has_value());
    choose(behaviour.get(), u"歌单播放位置记录"_s, u"不记录"_s);
    EXPECT_EQ(row(1100015), std::nullopt);
    EXPECT_EQ(row(1100014), std::nullopt);
    EXPECT_TRUE(playlist->songlistScrollPostion.isEmpty());

    choose(behaviour.get(), u"播放失败时切换歌曲"_s, u"关闭"_s);
    EXPECT_EQ(row(1100013), u"3"_s);
    choose(behaviour.get(), u"播放失败时切换歌曲"_s, u"自动"_s);
    EXPECT_EQ(row(1100013), std::nullopt);
}

// Choosing a quality writes its code; Upper (the default) deletes the row, also when chosen again.
TEST_F(MusicPlayPageTest, QualityDropdownWritesTheCode)
{
    std::unique_ptr<QWidget> block(MusicPlaySettingPage::buildQuilityBlock());
    auto dropdown = [&block] { return block->findChild<MyDropdownButtonBase *>(u"qualityDropdown"_s); };
    ASSERT_TRUE(dropdown());
    EXPECT_EQ(dropdown()->entryTexts().first(), u"最高 (默认)"_s);
    dropdown()->choose(3); // HQ
    drain();
    EXPECT_EQ(row(1100004), u"20"_s);
    bool hqInfo = false;
    for (auto *t : block->findChildren<MyText *>())
        hqInfo = hqInfo || t->text == MusicPlaySettingPage::qualityDepict(MyAudioQuality_e::HQ);
    EXPECT_TRUE(hqInfo);
    dropdown()->choose(0); // Upper
    drain();
    EXPECT_EQ(row(1100004), std::nullopt);
    putRow(1100004, u"100"_s);
    dropdown()->choose(0);
    drain();
    EXPECT_EQ(row(1100004), std::nullopt);
    EXPECT_TRUE(MusicPlaySettingPage::qualityDepict(MyAudioQuality_e::Undefined).isEmpty());
}

// Cancelling the video alert changes nothing; on and off again before a restart shows no restart
// line.
TEST_F(MusicPlayPageTest, VideoRowAsksAndShowsTheRestartLine)
{
    // The player as the start created it: without video.
    MyPlayerMpvlink_c player(false);
    MyMediaPlayer_c::setInstance(&player);
    struct Unset
    {
        ~Unset() { MyMediaPlayer_c::setInstance(nullptr); }
    } unset;
    const QString plain = MusicPlaySettingPage::createVideoEnableTip();
    EXPECT_FALSE(plain.contains(u"重启"_s));
    tapRow(engine.get(), u"播放视频画面"_s);
    ASSERT_EQ(MyPopup::modalCount(), 1);
    EXPECT_EQ(alertTitle(), u"是否开启视频播放？"_s);
    answerAlert(false);
    EXPECT_FALSE(AudioStore::enableVideo);
    EXPECT_EQ(row(1130017), std::nullopt);
    EXPECT_EQ(engine->rows[0].infoCross, plain);

    tapRow(engine.get(), u"播放视频画面"_s);
    answerAlert(true);
    drain();
    EXPECT_TRUE(AudioStore::enableVideo);
    EXPECT_EQ(row(1130017), u"true"_s);
    EXPECT_TRUE(engine->rows[0].infoCross->startsWith(u"• 重启『Sonvia』生效\n"_s));
    ASSERT_FALSE(MyPopup::snackBars().isEmpty());

    // Turning it off does not ask; the setting equals the start value again.
    tapRow(engine.get(), u"播放视频画面"_s);
    EXPECT_EQ(MyPopup::modalCount(), 0);
    drain();
    EXPECT_FALSE(AudioStore::enableVideo);
    EXPECT_EQ(row(1130017), std::nullopt);
    EXPECT_EQ(engine->rows[0].infoCross, plain);
}

// Turning the Bilibili video or the exclusive output on asks first; turning them off does not.
TEST_F(MusicPlayPageTest, BiliVideoAndExclusiveOutputAskBeforeTurningOn)
{
    tapRow(engine.get(), u"Bili歌曲MV"_s);
    ASSERT_EQ(MyPopup::modalCount(), 1);
    answerAlert(false);
    EXPECT_FALSE(audio->enableAutoBiliMV);
    tapRow(engine.get(), u"Bili歌曲MV"_s);
    answerAlert(true);
    EXPECT_TRUE(audio->enableAutoBiliMV);
    EXPECT_EQ(row(1130020), u"true"_s);
    tapRow(engine.get(), u"Bili歌曲MV"_s);
    EXPECT_EQ(MyPopup::modalCount(), 0);
    EXPECT_EQ(row(1130020), std::nullopt);

    tapRow(engine.get(), u"音乐独占输出"_s);
    ASSERT_EQ(MyPopup::modalCount(), 1);
    EXPECT_EQ(alertTitle(), u"音乐独占输出"_s);
    answerAlert(false);
    EXPECT_EQ(row(1130010), std::nullopt);
    tapRow(engine.get(), u"音乐独占输出"_s);
    answerAlert(true);
    EXPECT_EQ(MyPopup::modalCount(), 0);
    EXPECT_EQ(row(1130010), u"true"_s);

    // With the player's exclusive output on, a tap turns it off at once.
    MyPlayerMpvlink_c player(false);
    MyMediaPlayer_c::setInstance(&player);
    struct Unset
    {
        ~Unset() { MyMediaPlayer_c::setInstance(nullptr); }
    } unset;
    player.enableExclusive = true;
    tapRow(engine.get(), u"音乐独占输出"_s);
    EXPECT_EQ(MyPopup::modalCount(), 0);
    EXPECT_FALSE(player.enableExclusive);
    EXPECT_EQ(row(1130010), std::nullopt);
}

// 0 shows "不启用" and is still written; a stored fit code 9 reads as contain; the full-screen
// sheet has its own title.
TEST_F(MusicPlayPageTest, SampleRateFitAndFullScreenRows)
{
    choose(engine.get(), u"固定输出采样率"_s, u"48000"_s);
    EXPECT_EQ(row(1131002), u"48000"_s);
    const int rate = rowIndex(engine.get(), u"固定输出采样率"_s);
    EXPECT_EQ(trailingText(engine.get(), rate), u"48000"_s);
    tapRow(engine.get(), u"固定输出采样率"_s);
    QWidget *top = MyPopup::topModal();
    ASSERT_TRUE(top);
    auto *title = top->findChild<MyTextInnerLine *>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, u"选择输出采样率"_s);
    pickInSheet(u"不启用"_s);
    EXPECT_EQ(row(1131002), u"0"_s);
    EXPECT_EQ(trailingText(engine.get(), rate), u"不启用"_s);

    audio->videoConfig.fit = 9;
    EXPECT_EQ(MusicPlaySettingPage::videoFit(), 0);
    audio->update();
    const int fit = rowIndex(engine.get(), u"视频填充方式"_s);
    EXPECT_EQ(trailingText(engine.get(), fit), u"自适应"_s);
    choose(engine.get(), u"视频填充方式"_s, u"拉伸"_s);
    EXPECT_EQ(row(1130025), uR"({"fit":2})"_s);
    choose(engine.get(), u"视频填充方式"_s, u"自适应"_s);
    EXPECT_EQ(row(1130025), uR"({"fit":0})"_s);

    tapRow(engine.get(), u"自动进入全屏视频MV"_s);
    top = MyPopup::topModal();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->findChild<MyTextInnerLine *>()->text, u"自动进入全屏视频"_s);
    pickInSheet(u"从不"_s);
    EXPECT_EQ(row(1130018), u"1"_s);
}

TEST_F(MusicPlayPageTest, EqualiserRowOpensItsRoute)
{
    tapRow(engine.get(), u"均衡器"_s);
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/setting/musicplay/eq"_s);
}

TEST_F(MusicPlayPageTest, Renders)
{
    EXPECT_EQ(renderBoth(u"music_play"_s, [] { return new MusicPlaySettingPage(); }).size(), 4);
}
