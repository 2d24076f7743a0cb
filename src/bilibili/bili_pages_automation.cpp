#include "bilibili/bili_pages_automation.h"

#include "bilibili/bili_part_picker.h"
#include "bilibili/bili_video_list.h"
#include "shell/automation.h"

using namespace Qt::StringLiterals;

namespace {

void biliAutoCommand(const QString &rest)
{
    const QString verb = rest.trimmed();
    if (verb == u"list"_s) {
        BiliVideoListWidget *list = snvAutoFindVisible<BiliVideoListWidget>();
        if (!list) {
            ShellAutomation_c::say(u"bilipages list none"_s);
            return;
        }
        const std::optional<QString> playing = list->videoCtrl()->getCtxVal<QString>(u"bvid"_s);
        ShellAutomation_c::say(u"bilipages list rows=%1 playing=%2"_s.arg(list->getItemCount()).arg(playing.value_or(u"-"_s)));
    } else if (verb == u"picker"_s) {
        BiliSonglist *picker = snvAutoFindVisible<BiliSonglist>();
        if (!picker) {
            ShellAutomation_c::say(u"bilipages picker none"_s);
            return;
        }
        const std::optional<qint64> playing = picker->partCtrl()->getCtxVal<qint64>(u"biliPage"_s);
        ShellAutomation_c::say(u"bilipages picker rows=%1 playing=%2"_s.arg(picker->getItemCount())
                                   .arg(playing ? QString::number(*playing) : u"-"_s));
    } else {
        ShellAutomation_c::say(u"bilipages unknown "_s + verb);
    }
}

} // namespace

void installBiliPagesAutomation() { ShellAutomation_c::addCommand(u"bilipages"_s, &biliAutoCommand); }
