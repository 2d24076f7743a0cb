/*
 * Shows the preset audio effects as a list in which each row carries a button to use or cancel it.
 * The choice lives in AudioStore, not here: a tap passes a code to the store, the store notifies
 * its watchers, and the watcher set up in buildList updates the list. Each button compares its
 * code with the store's when it is built.
 */
#include "settings/audio_effect_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/list/list_widget.h"
#include "kit/text_views.h"
#include "playback/audio_store.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An unset code cancels the current effect. Without a store the tap has no effect.
void audioEffectUse(std::optional<int> code)
{
    if (AudioStore *a = AudioStore::to())
        snvDetach(a->setAudioEffect(code), "AudioEffectPage.use");
}

QWidget *audioEffectAction(int code)
{
    const AudioStore *a = AudioStore::to();
    // Look and action are both fixed here. With effect 3 in use, row 3 offers cancelling and
    // passes an unset code, while row 4 passes 4 and so replaces it directly. Without a store, no
    // row counts as in use.
    const bool inUse = a && a->audioEffect == code;
    MyBtnParams p;
    p.text = inUse ? u"取消使用"_s : u" 使用 "_s;
    p.selected = inUse;
    p.isInContentBlock = true;
    p.onTap = [code, inUse] { audioEffectUse(inUse ? std::nullopt : std::optional<int>(code)); };
    auto *b = new MyBtn(p);
    b->setObjectName(inUse ? u"effectCancel"_s : u"effectUse"_s);
    return b;
}

} // namespace

// These numbers are the ones given to the store's setAudioEffect, so a name must stay with its
// number.
QString AudioEffectPage::effectName(int code)
{
    switch (code) {
    case 1: return u"House"_s;
    case 2: return u"山谷回响"_s;
    case 3: return u"低音增强"_s;
    case 4: return u"小风车"_s;
    case 5: return u"泡泡"_s;
    case 6: return u"环绕声"_s;
    case 7: return u"环绕声（耳机）"_s;
    default: return u"『未知』"_s;
    }
}

// An unset result makes buildList leave the second line out entirely, so such a row holds just its
// name.
std::optional<QString> AudioEffectPage::effectDepict(int code)
{
    if (code == 3)
        return u"咚咚咚"_s;
    if (code == 4)
        return u"呼呼呼~阿巴阿巴"_s;
    return std::nullopt;
}

QWidget *AudioEffectPage::buildInfo()
{
    MyTitleBlockOptions_c o;
    o.info = u"• 预设音效，使用时会禁用自定义的`音调`、`EQ`效果\n• 使用音效会大幅增加性能负担，如果觉得播放卡顿应当关闭。"_s;
    auto *block = new MySettingTitleContentBlock(u"音效"_s, nullptr, o);
    block->setObjectName(u"effectInfo"_s);
    return block;
}

QWidget *AudioEffectPage::buildList(bool shrinkWrap)
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::ListBox;
    auto ctrl = MyListController<int>::make(codes(), co);
    ctrl->initialize();
    MyListWidgetOptions_c<int> o;
    o.base.isFixedSize = false;
    o.base.shrinkWrap = shrinkWrap;
    o.itemActions = [](const int &code, int) { return audioEffectAction(code); };
    auto *list = new MyListBaseWidget<int>(
        ctrl,
        [](const int &code, int) -> QWidget * {
            auto *box = new QWidget;
            auto *col = new QVBoxLayout(box);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(0);
            auto *name = new MyTextMain(effectName(code));
            name->setObjectName(u"effectName"_s);
            col->addWidget(name);
            if (const auto depict = effectDepict(code)) {
                auto *line = new MyTextCross(*depict);
                line->setObjectName(u"effectDepict"_s);
                col->addWidget(line);
            }
            return box;
        },
        o);
    list->setObjectName(u"effectList"_s);
    if (AudioStore *a = AudioStore::to()) {
        // The watcher holds the list controller only weakly, so the subscription does not prolong
        // its life, and a notification arriving after its end is ignored. The subscription itself
        // is tied to the list widget.
        std::weak_ptr<MyListController<int>> weak = ctrl;
        StreamzqSubscription_c::keepWhileAlive(list, a->addWatcher([weak] {
            if (auto c = weak.lock())
                c->update();
        }));
    }
    auto *card = MySettingContentBlock::inContent(list);
    card->setObjectName(u"effectCard"_s);
    return card;
}

namespace {

MyPageBaseVHParams_c audioEffectParams()
{
    MyPageBaseVHParams_c p;
    p.title = SnvLangs::plugin_audioEffect();
    p.bodyRatio = 0.5;
    // One column: the note above the rows, scrolling together, whatever the window's height.
    p.columnBody = [] { return new MyPageContent({AudioEffectPage::buildInfo(), AudioEffectPage::buildList(true)}); };
    p.rowBody = [] { return new MyPageContent({AudioEffectPage::buildInfo()}); };
    // Beside the note the list is built without shrinkWrap, unlike in the single column, where it
    // must grow to its rows.
    p.rowSBody = [] { return AudioEffectPage::buildList(); };
    return p;
}

} // namespace

AudioEffectPage::AudioEffectPage(QWidget *parent) : MyPageBaseVH(audioEffectParams(), parent)
{
    setObjectName(u"AudioEffectPage"_s);
}
