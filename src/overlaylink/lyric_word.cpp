/*
 * Keeps one process-wide word-lyric configuration, fills it from its settings row once, and builds
 * the switch row and the page that edit it. A tap on the switch changes the shared object and
 * tells the overlay, then save() tells the overlay again and starts the row's write. The page
 * starts the load and builds itself without waiting for the result.
 */
#include "overlaylink/lyric_word.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/setting_key.h"
#include "kit/content_blocks.h"
#include "kit/rx_obj.h"
#include "kit/text_views.h"
#include "overlay/barrage_out.h"
#include "overlaylink/lyric_style_controls.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"


using namespace Qt::StringLiterals;

void LyricWordConfig_c::setForOverlayLyric(bool v)
{
    // This changes memory and the overlay alone; a caller that wants the value kept must call
    // save() afterwards, as the switch row does.
    forOverlayLyric = v;
    SnvBarrageOut::send(BarrageMsg_c(BarrageCmd_c::WordLyric, JsonNode_c(v)));
}

void LyricWordConfig_c::notify() const { SnvBarrageOut::send(BarrageMsg_c(BarrageCmd_c::WordLyric, JsonNode_c(forOverlayLyric))); }

JsonNode_c LyricWordConfig_c::toJson() const
{
    return JsonNode_c::object({{u"enableSimulate"_s, enableSimulate}, {u"forOverlayLyric"_s, forOverlayLyric}});
}

std::optional<LyricWordConfig_c> LyricWordConfig_c::fromJsonStr(const QString &text)
{
    const auto node = JsonNode_c::parse(text);
    if (!node || !node->isObject())
        return std::nullopt;
    // An exception from either key drops the whole configuration, so no half-filled one gets out.
    // With {"enableSimulate":true} the second key is missing and forOverlayLyric becomes true.
    try {
        LyricWordConfig_c c;
        c.enableSimulate = node->optBool(u"enableSimulate"_s).value_or(false);
        c.forOverlayLyric = node->optBool(u"forOverlayLyric"_s).value_or(true);
        return c;
    } catch (...) {
        return std::nullopt;
    }
}

LyricWordConfig_c &LyricWordConfig_c::to()
{
    // Built with the defaults on first use. load() assigns into this same object, so references
    // taken earlier stay valid.
    static LyricWordConfig_c c;
    return c;
}

QCoro::Task<> LyricWordConfig_c::load()
{
    static bool loaded = false;
    if (loaded)
        co_return;
    // Set before the await, so a second call during the read returns at once. It stays set when
    // the row is missing or unreadable, and the defaults then hold for the run.
    loaded = true;
    const std::optional<QString> row = co_await snv_setting_detail::read(rowKey);
    if (row)
        if (auto c = fromJsonStr(*row))
            to() = *c;
}

void LyricWordConfig_c::save()
{
    to().notify();
    snv_setting_detail::startWrite(rowKey, to().toJson().toJsonText());
}

MySettingListItemData_c LyricWordPage::createOverlayWordLyric()
{
    // A copy for the switch to show, taken when the row is built. The callback works from the
    // value it is handed, not from this copy.
    auto flag = std::make_shared<MyRxObj_c<bool>>(LyricWordConfig_c::to().forOverlayLyric);
    auto row = MySettingListItemData_c::buildSwitchBoolObx(flag, u"悬浮K歌歌词"_s, u"将K歌歌词效果应用在『悬浮歌词』上"_s, [](bool v) {
        LyricWordConfig_c::to().setForOverlayLyric(v);
        LyricWordConfig_c::save();
    });
    row.leaderSvgImg = u"songLrc"_s;
    return row;
}

QWidget *LyricWordPage::build()
{
    snvDetach(LyricWordConfig_c::load(), "LyricWordConfig.load");
    auto info = [] {
        auto *label = new MyTextCross(u"• 当歌词源为逐字LRC歌词时，以KTV歌词动画展示歌词播放进度\n"
                                      "• 当歌词源为逐行歌词时，仍按行高亮展示歌词播放进度\n"
                                      "• 在首页播放助手曲库中的歌曲即可体验\n"
                                      "• 逐字歌词会增加性能负担，卸载该插件时自动解除该功能"_s);
        label->maxLines = 0;
        label->elide = false;
        return static_cast<QWidget *>(new MySettingTitleContentBlock(u"逐字歌词"_s, label));
    };
    auto list = [] { return LyricStyleCtl::settingList({createOverlayWordLyric()}); };
    MyPageBaseVHParams_c p;
    p.title = SnvTranslationExtension::xtr(u"plugin_lyricWord"_s);
    p.bodyRatio = 0.5;
    // The builders hold copies of both helpers, as they may run after build() has returned. The
    // one-column layout stacks text and switch; the two-column layout splits them.
    p.columnBody = [info, list] { return new MyPageContent({info(), list()}); };
    p.rowBody = [info] { return new MyPageContent({info()}); };
    p.rowSBody = [list] { return new MyPageContent({list()}); };
    return new MyPageBaseVH(p);
}

void LyricWordPage::registerRoute()
{
    SnvRoute_c::registerPage(u"/plugins/lyricWord"_s, [](const QVariant &) { return build(); });
}
