/*
 * Builds the page where the user picks the music animation and switches the progress-bar spectrum.
 * The state lives in the held AudioWaveController; the widgets here read it when they are built
 * and again when AudioWaveController::changed() notifies. A tap writes to the controller first and
 * then raises the counter in changed() by one, and the subscribed switch and list answer by
 * reading the controller back. The constructor passes the base class a set of lambdas that build
 * the bodies for the column and the row layout.
 */
#include "settings/audio_wave_page.h"

#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/list/list_widget.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "settings/audio_wave_controller.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// With no controller held the spectrum counts as off, so the switch can still be drawn.
bool audioWaveProgressOn()
{
    const AudioWaveController *c = AudioWaveController::held();
    return c && c->showProgressWave;
}

// No target value is passed, so the controller settles the new state itself. The counter then goes
// up, say from 4 to 5, which gives listeners a new value. The notification has to follow the
// write, because the listeners read the controller and would otherwise show the old state.
void audioWaveToggleProgress()
{
    if (AudioWaveController *c = AudioWaveController::held())
        c->setShowProgressWave();
    AudioWaveController::changed().notify(AudioWaveController::changed().value() + 1);
}

// The type in use gets a plain label, so its row offers no button; the other types get one. With
// no controller held, every type gets the button.
QWidget *audioWaveAction(AudioWaveType_e type)
{
    const AudioWaveController *c = AudioWaveController::held();
    if (c && c->type == type) {
        auto *t = new MyTextCross(u"正在使用"_s);
        t->setObjectName(u"waveInUse"_s);
        t->align = Qt::AlignRight | Qt::AlignVCenter;
        return t;
    }
    MyBtnParams p;
    p.text = u" 使用 "_s;
    p.isInContentBlock = true;
    const int code = AudioWaveType_c::toCode(type);
    p.onTap = [code] { AudioWavePage::useType(code); };
    auto *b = new MyBtn(p);
    b->setObjectName(u"waveUse"_s);
    return b;
}

} // namespace

// Decodes the code that audioWaveAction() captured and hands the type to the controller before
// notifying, since the redrawn rows compare themselves with the controller's type.
void AudioWavePage::useType(int code)
{
    if (AudioWaveController *c = AudioWaveController::held())
        c->init(AudioWaveType_c::fromCode(code), true);
    AudioWaveController::changed().notify(AudioWaveController::changed().value() + 1);
}

MySettingListItemData_c AudioWavePage::progressWaveRow()
{
    MySettingListItemData_c d;
    d.title = u"音乐进度条频谱"_s;
    d.infoCross = u"• 开启后，在播放页面点击、拖动或鼠标悬浮在音乐进度条上时，会显示当前歌曲的频谱"_s;
    d.longInfo = MySettingListItemData_c::isLongInfo(d.infoCross);
    d.normalAction = []() -> QWidget * {
        // The bool the switch reports is ignored: flipping it runs the same toggle as a tap on the
        // row. The listener below then sets the switch to what the controller holds, so the two
        // cannot drift apart.
        auto *sw = new MySwitchBool(audioWaveProgressOn(), [](bool) { audioWaveToggleProgress(); });
        sw->setObjectName(u"rowSwitch"_s);
        // The listener holds a bare pointer to the switch, so the subscription must end with the
        // switch; otherwise a later notification would touch a deleted widget.
        StreamzqSubscription_c::keepWhileAlive(
            sw, AudioWaveController::changed().addListener([sw](const int &, std::optional<bool>) { sw->setValue(audioWaveProgressOn()); },
                                                           nullptr, false));
        return sw;
    };
    d.onItemTap = [](MySettingList *, const MySettingListItemData_c &, int) { audioWaveToggleProgress(); };
    return d;
}

QWidget *AudioWavePage::buildInfo()
{
    MyTitleBlockOptions_c o;
    o.info = u"• 当播放本地歌曲或网络歌曲的缓存时，在播放页面会显示跟随当前歌曲律动的动效。\n• 该功能会增加性能负担"_s;
    auto *list = new MySettingList({progressWaveRow()}, true);
    list->setObjectName(u"waveSettingList"_s);
    auto *block = new MySettingTitleContentBlock(u"音乐动效"_s, list, o);
    block->setObjectName(u"waveInfo"_s);
    return block;
}

QWidget *AudioWavePage::buildList(bool shrinkWrap)
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::ListBox;
    auto ctrl = MyListController<AudioWaveType_e>::make(AudioWaveType_c::values(), co);
    ctrl->initialize();
    MyListWidgetOptions_c<AudioWaveType_e> o;
    o.base.isFixedSize = false;
    o.base.shrinkWrap = shrinkWrap;
    o.itemActions = [](const AudioWaveType_e &t, int) { return audioWaveAction(t); };
    auto *list = new MyListBaseWidget<AudioWaveType_e>(
        ctrl,
        [](const AudioWaveType_e &t, int) -> QWidget * {
            auto *box = new QWidget;
            auto *col = new QVBoxLayout(box);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(0);
            auto *name = new MyTextMain(AudioWaveType_c::toName(t));
            name->setObjectName(u"waveName"_s);
            col->addWidget(name);
            // Each description line drawn whole: a long one wraps, the row grows with it.
            if (const auto depict = AudioWaveType_c::toDepict(t)) {
                // Each part between line breaks becomes a label of its own: "a\nb" gives two
                // labels below the name. A type without a description keeps just its name.
                for (const QString &text : depict->split(u'\n')) {
                    auto *line = new MyTextCross(text);
                    line->setObjectName(u"waveDepict"_s);
                    line->maxLines = 0;
                    line->elide = false;
                    col->addWidget(line);
                }
            }
            return box;
        },
        o);
    list->setObjectName(u"waveList"_s);
    // The listener takes a weak reference, so the subscription does not prolong the list
    // controller's life. Once that controller is gone, lock() gives null and the notification does
    // nothing.
    std::weak_ptr<MyListController<AudioWaveType_e>> weak = ctrl;
    StreamzqSubscription_c::keepWhileAlive(list, AudioWaveController::changed().addListener(
                                                     [weak](const int &, std::optional<bool>) {
                                                         if (auto c = weak.lock())
                                                             c->update();
                                                     },
                                                     nullptr, false));
    auto *card = MySettingContentBlock::inContent(list);
    card->setObjectName(u"waveCard"_s);
    return card;
}

namespace {

MyPageBaseVHParams_c audioWaveParams()
{
    MyPageBaseVHParams_c p;
    p.title = SnvLangs::plugin_audioWave();
    p.bodyRatio = 0.5;
    // One column: the note above the rows, scrolling together, whatever the window's height.
    p.columnBody = [] { return new MyPageContent({AudioWavePage::buildInfo(), AudioWavePage::buildList(true)}); };
    p.rowBody = []() -> QWidget * {
        // The illustration keeps its size: the column scrolls when the window is low.
        auto *img = new MyPageSvgImg(u"audioWave"_s);
        img->setFixedHeight(int(MyPageSvgImg::side() + r(60)));
        auto *gap = new QWidget;
        gap->setFixedHeight(int(r(50)));
        return new MyPageContent({AudioWavePage::buildInfo(), gap, img}, MyEdgeInsets{0, 0, 0, 0});
    };
    // shrinkWrap stays false here, unlike in columnBody, where the list grows to its rows and
    // shares one scrolling column with the note.
    p.rowSBody = [] { return AudioWavePage::buildList(); };
    return p;
}

} // namespace

// The builders are static and the lambdas capture nothing, so the base constructor may call them
// before this object is fully constructed.
AudioWavePage::AudioWavePage(QWidget *parent) : MyPageBaseVH(audioWaveParams(), parent)
{
    setObjectName(u"AudioWavePage"_s);
}
