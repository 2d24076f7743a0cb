// The audio-effect page: the five offered effects with their lines, the "取消使用" button following
// the audio store's effect (row 1130027), the effect reaching libmpv's "af", and the renders.
#include "audiofx_fixture.h"

#include "kit/buttons.h"
#include "kit/list/list_item_view.h"
#include "kit/list/list_widget.h"
#include "settings/audio_effect_page.h"

using namespace Qt::StringLiterals;

namespace {

// Opens the audio-effect page through its route and works its row buttons by calling their onTap
// directly, so no mouse position matters. A tap changes the audio store asynchronously: the tests
// wait for the store, drain the events, and only then read the buttons, the stored row and the
// player's filter text.
class AudioEffectPageTest : public AudioFxTest
{
protected:
    AudioEffectPage *open()
    {
        SnvRoute_c::open(u"/plugins/audioEffect"_s);
        drain();
        // The cast gives null if another page is on top, and the caller asserts on that.
        auto *page = qobject_cast<AudioEffectPage *>(topPage());
        if (page)
            page->resize(window->size());
        // The second drain lets the new size reach the list before its rows are looked up.
        drain();
        return page;
    }
    // The action button texts of the rows, in order.
    static QStringList actions(QWidget *page)
    {
        auto *list = page->findChild<MyListBase *>(u"effectList"_s);
        QStringList out;
        if (!list)
            return out;
        for (int i = 0; i < list->getItemCount(); ++i) {
            QWidget *row = static_cast<QWidget *>(list->itemView(i));
            MyBtn *b = row ? row->findChild<MyBtn *>() : nullptr;
            // A row that is not built or has no button adds an empty text, so positions in the
            // result still match the row indexes.
            out << (b ? b->params().text.value_or(QString()) : QString());
        }
        return out;
    }
    static MyBtn *action(QWidget *page, int index)
    {
        auto *list = page->findChild<MyListBase *>(u"effectList"_s);
        QWidget *row = list ? static_cast<QWidget *>(list->itemView(index)) : nullptr;
        return row ? row->findChild<MyBtn *>() : nullptr;
    }
};

} // namespace

TEST(AudioEffectNames, ByCode)
{
    EXPECT_EQ(AudioEffectPage::codes(), (QList<int>{1, 2, 3, 4, 5}));
    // Codes 6 and 7 have names although the page offers only 1 to 5; 8 is the first unknown code.
    const QStringList names{u"House"_s, u"山谷回响"_s, u"低音增强"_s, u"小风车"_s, u"泡泡"_s, u"环绕声"_s, u"环绕声（耳机）"_s, u"『未知』"_s};
    for (int code = 1; code <= 8; ++code)
        EXPECT_EQ(AudioEffectPage::effectName(code), names[code - 1]);
    EXPECT_EQ(AudioEffectPage::effectDepict(3), u"咚咚咚"_s);
    EXPECT_EQ(AudioEffectPage::effectDepict(4), u"呼呼呼~阿巴阿巴"_s);
    for (int code : {1, 2, 5, 6, 7, 0})
        EXPECT_FALSE(AudioEffectPage::effectDepict(code));
}

TEST_F(AudioEffectPageTest, CancelButtonFollowsTheEffectInUse)
{
    playTone();
    AudioEffectPage *page = open();
    ASSERT_TRUE(page);
    const QString use = u" 使用 "_s, cancel = u"取消使用"_s;
    EXPECT_EQ(actions(page), (QStringList{use, use, use, use, use}));

    ASSERT_TRUE(action(page, 0));
    // Buttons are looked up again by index for each tap, so no pointer is kept across a rebuild of
    // the row.
    action(page, 0)->params().onTap();
    ASSERT_TRUE(waitFor([this] { return audio->audioEffect == 1; }));
    drain();
    EXPECT_EQ(actions(page), (QStringList{cancel, use, use, use, use}));
    EXPECT_EQ(row(1130027), u"1"_s);
    ASSERT_TRUE(waitFor([this] { return af().contains(u"acompressor"_s); })) << af().toStdString();

    action(page, 2)->params().onTap();
    ASSERT_TRUE(waitFor([this] { return audio->audioEffect == 3; }));
    drain();
    EXPECT_EQ(actions(page), (QStringList{use, use, cancel, use, use}));
    // Both conditions are needed: the new effect must be in the filter text and the old one gone,
    // not added to it.
    ASSERT_TRUE(waitFor([this] { return af().contains(u"bass"_s) && !af().contains(u"acompressor"_s); })) << af().toStdString();

    // The same button that switched effect 3 on now cancels it.
    action(page, 2)->params().onTap();
    ASSERT_TRUE(waitFor([this] { return !audio->audioEffect; }));
    drain();
    EXPECT_EQ(actions(page), (QStringList{use, use, use, use, use}));
    // No effect is stored as a missing row, not as a zero.
    EXPECT_EQ(row(1130027), std::nullopt);

    // An effect the page does not offer marks no row; any use replaces it.
    QCoro::waitFor(audio->setAudioEffect(6));
    drain();
    EXPECT_EQ(actions(page), (QStringList{use, use, use, use, use}));
    action(page, 1)->params().onTap();
    ASSERT_TRUE(waitFor([this] { return audio->audioEffect == 2; }));
}

TEST_F(AudioEffectPageTest, Renders)
{
    // Set before the page is made, so the renders show the third row in use.
    QCoro::waitFor(audio->setAudioEffect(3, false));
    EXPECT_EQ(renderBoth(u"audio_effect"_s, [] { return new AudioEffectPage(); }).size(), 4);
}
