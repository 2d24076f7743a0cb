#include "settings/audiofx_automation.h"

#include "core/detached_task.h"
#include "kit/list/list_widget.h"
#include "kit/popup/my_popup.h"
#include "playback/audio_store.h"
#include "playback/my_player_mpvlink.h"
#include "settings/music_eq_setting_page.h"
#include "shell/automation.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

void audioFxAutoAf()
{
    auto *p = qobject_cast<MyPlayerMpvlink_c *>(MyMediaPlayer_c::to());
    QString af = p ? p->propertyText(u"af"_s) : QString();
    // libmpv writes "f=%5%31.00"; the answer drops the length escapes.
    static const QRegularExpression escape(u"%\\d+%"_s);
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
    const AudioStore *a = AudioStore::to();
    ShellAutomation_c::say(u"audiofx eq loaded="_s + (page->loaded ? u"1"_s : u"0"_s) + u" index="_s +
                           QString::number(page->pageIndex.value()) + u" presets="_s + QString::number(page->pageList.size()) +
                           u" switch="_s + (a && a->enableEqualizer ? u"1"_s : u"0"_s) + u" name="_s + page->currentPage().name);
}

void audioFxAutoPick(int index)
{
    QPointer<MusicEQSettingPage> page = snvAutoFindVisible<MusicEQSettingPage>();
    if (!page) {
        ShellAutomation_c::say(u"audiofx no-page"_s);
        return;
    }
    snvDetach(page->showSelectPage(), "AudioFxAutomation.sheet");
    // The sheet is on the overlay once its first loop turn has run.
    QTimer::singleShot(300, [index] {
        QWidget *top = MyPopup::topModal();
        auto *list = top ? top->findChild<MyListBase *>(u"eqPresetList"_s) : nullptr;
        if (!list) {
            ShellAutomation_c::say(u"audiofx no-sheet"_s);
            return;
        }
        list->ensureInit();
        if (!list->use_onItemTap || index < 0 || index >= list->getItemCount()) {
            ShellAutomation_c::say(u"audiofx no-row "_s + QString::number(index));
            return;
        }
        list->use_onItemTap(index);
        ShellAutomation_c::say(u"audiofx ok eq-pick "_s + QString::number(index));
    });
}

} // namespace

void installAudioFxAutomation()
{
    ShellAutomation_c::addCommand(u"audiofx"_s, [](const QString &rest) {
        const QString word = rest.section(u' ', 0, 0);
        const QString arg = rest.section(u' ', 1).trimmed();
        if (word == u"af"_s) {
            audioFxAutoAf();
        } else if (word == u"eq"_s) {
            audioFxAutoEq();
        } else if (word == u"eq-switch"_s) {
            if (AudioStore *a = AudioStore::to())
                snvDetach(a->setEnableEqualizer(arg == u"1"_s), "AudioFxAutomation.switch");
            ShellAutomation_c::say(u"audiofx ok eq-switch "_s + arg);
        } else if (word == u"eq-pick"_s) {
            audioFxAutoPick(arg.toInt());
        } else {
            ShellAutomation_c::say(u"audiofx unknown "_s + rest);
        }
    });
}
