/*
 * Answers the automation command "audiofx" by reporting the player's filter chain or the state of
 * the visible equaliser page. The handler picks a report by the first word, and each branch says
 * one line; nothing is changed in the player or the page.
 */
#include "settings/audiofx_automation.h"

#include "playback/audio_store.h"
#include "playback/my_player_mpvlink.h"
#include "settings/music_eq_setting_page.h"
#include "shell/automation.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

void audioFxAutoAf()
{
    // Without a player, or with one of another class, the cast gives null and the answer ends
    // after "af ".
    auto *p = qobject_cast<MyPlayerMpvlink_c *>(MyMediaPlayer_c::to());
    QString af = p ? p->propertyText(u"af"_s) : QString();
    // libmpv writes "f=%5%31.00"; the answer drops the length escapes.
    static const QRegularExpression escape(u"%\\d+%"_s);
    // The sample above becomes "f=31.00".
    af.remove(escape);
    ShellAutomation_c::say(u"audiofx af "_s + af);
}

void audioFxAutoEq()
{
    auto *page = snvAutoFindVisible<MusicEQSettingPage>();
    if (!page) {
        ShellAutomation_c::say(u"audiofx eq none"_s);
        return;
    }
    // A missing store is reported as switch=0. The preset name stands last, so spaces in it do not
    // shift the other fields.
    const AudioStore *a = AudioStore::to();
    ShellAutomation_c::say(u"audiofx eq loaded="_s + (page->loaded ? u"1"_s : u"0"_s) + u" index="_s +
                           QString::number(page->pageIndex.value()) + u" presets="_s + QString::number(page->pageList.size()) +
                           u" switch="_s + (a && a->enableEqualizer ? u"1"_s : u"0"_s) + u" name="_s + page->currentPage().name);
}

} // namespace

void installAudioFxAutomation()
{
    ShellAutomation_c::addCommand(u"audiofx"_s, [](const QString &rest) {
        // Words after the first are ignored: "eq now" acts as "eq". An empty request falls through
        // to the unknown answer.
        const QString word = rest.section(u' ', 0, 0);
        if (word == u"af"_s) {
            audioFxAutoAf();
        } else if (word == u"eq"_s) {
            audioFxAutoEq();
        } else {
            ShellAutomation_c::say(u"audiofx unknown "_s + rest);
        }
    });
}
