// The overlay's main-process side: answers the shell's questions about the lyric overlay, runs
// the overlay process for "overlayzq <port>", restores the overlay in the ready phase (the screen
// mask is restored by its plugin's start) and adds the automation's reading commands "overlay
// state" and "overlay mask state".

#include "core/app_modules.h"
#include "overlay/barrage_msg.h"
#include "overlay/barrage_out.h"
#include "overlay/barrage_process.h"
#include "overlaylink/barrage_overlay.h"
#include "lyricstore/lyric_store.h"
#include "overlaylink/lyric_setting_page.h"
#include "overlaylink/lyric_style_pages.h"
#include "overlaylink/lyric_word.h"
#include "overlaylink/scroll_barrage.h"
#include "overlaylink/screen_mask_page.h"
#include "overlaylink/screen_mask_store.h"
#include "shell/snv_route.h"
#include "shell/automation.h"
#include "shell/shell_asks.h"

using namespace Qt::StringLiterals;

namespace {
// Reads only: "overlay state" (whether the lyric overlay is shown and linked) and "overlay mask
// state" (the screen mask as held).
void overlaylinkAutomation(const QString &rest)
{
    const QString word = rest.trimmed();
    if (word == u"mask state"_s) {
        const auto &c = SnvScreenMask_c::config();
        ShellAutomation_c::say(c ? u"overlay mask enable=%1 opacity=%2 color=%3"_s.arg(c->enable ? 1 : 0)
                                       .arg(c->opacity)
                                       .arg(c->toJson().value(u"color"_s).toString())
                                 : u"overlay mask none"_s);
    } else if (word == u"state"_s) {
        ShellAutomation_c::say(u"overlay shown=%1 link=%2"_s.arg(SnvBarrageOverlay::isShowOverlay().value() ? 1 : 0)
                                   .arg(SnvBarrageOverlay::hasLink() ? 1 : 0));
    } else {
        ShellAutomation_c::say(u"overlay unknown "_s + word);
    }
}
} // namespace

void snvInstall_overlaylink()
{
    ShellAsks::overlayMain.install([](const QStringList &args) { return BarrageProcess_c::run(args); });
    ShellAsks::toggleLyricOverlay.install([] { SnvBarrageOverlay::toggleLyricOverlay(); });
    ShellAsks::overlayOut.install([](int cmd, bool content) { SnvBarrageOut::send(BarrageMsg_c(cmd, JsonNode_c(content))); });
    ShellAsks::lyricOverlayShown.install([] { return SnvBarrageOverlay::isShowOverlay().value(); });
    ShellAsks::closeLyricOverlay.install([] { SnvBarrageOverlay::close(); });
    SnvAppModules_c::addStep(SnvPhase_e::ReadyLateData, u"overlay"_s, []() -> QCoro::Task<> {
        auto init = SnvBarrageOverlay::init(true);
        co_await std::move(init);
    });
    SnvBarrageOverlay::setScreenMaskSource([] {
        const auto &c = SnvScreenMask_c::config();
        return c ? c->toJson() : JsonNode_c();
    });
    ShellAutomation_c::addCommand(u"overlay"_s, &overlaylinkAutomation);
    LyricStylePages_c::registerRoutes();
    ScrollBarrage_c::registerRoutes();
    LyricWordPage::registerRoute();
    ScreenMaskPage::registerRoute();
    // The lyric store's rows of the lyric settings page.
    auto &hooks = LyricSettingHooks_c::to();
    hooks.autoGetLyric = [] { return LyricStore::to() ? LyricStore::to()->enableAutoGetLyric : true; };
    hooks.setAutoGetLyric = [](bool v) {
        if (LyricStore *l = LyricStore::to())
            l->setEnableAutoGetLyric(v);
    };
    hooks.offsetSeconds = [] { return LyricStore::to() ? LyricStore::to()->offSetTime : 0.0; };
    hooks.setOffsetSeconds = [](std::optional<double> v) {
        if (LyricStore *l = LyricStore::to())
            l->setOffSetTime(v);
    };
    hooks.lyricToNotifyType = [] { return int(LyricStore::to() ? LyricStore::to()->lyricToNotifyType : LyricToNotifyType_e::None); };
    hooks.setLyricToNotifyType = [](int code) {
        if (LyricStore *l = LyricStore::to())
            l->setLyricToNotifyType(LyricToNotifyType_c::toEnum(code).value_or(LyricToNotifyType_e::None));
    };
    SnvRoute_c::registerPage(u"/setting/lyric"_s, [](const QVariant &) { return LyricSettingPage::build(); });
}
