#include "lyricstore/lyric_automation.h"

#include "lyricstore/lyric_store.h"
#include "shell/automation.h"

using namespace Qt::StringLiterals;

namespace {

void lyricAutomationReport()
{
    LyricStore *s = LyricStore::to();
    if (!s) {
        ShellAutomation_c::say(u"lyric none"_s);
        return;
    }
    const auto lyric = s->currentLyric();
    ShellAutomation_c::say(u"lyric kind=%1 lines=%2 index=%3 show=%4 offset=%5"_s
                               .arg(s->slyricType ? LyricSourceType_c::cacheCode(*s->slyricType) : 0)
                               .arg(lyric ? lyric->lrc.size() : 0)
                               .arg(s->slrcIndex)
                               .arg(s->slrcShowIndex.value())
                               .arg(s->offSetTime));
}

} // namespace

void LyricAutomation_c::install()
{
    ShellAutomation_c::addCommand(u"lyric"_s, [](const QString &) { lyricAutomationReport(); });
    ShellAutomation_c::addCommand(u"lyric-offset"_s, [](const QString &rest) {
        bool ok = false;
        const double v = rest.trimmed().toDouble(&ok);
        if (LyricStore *s = LyricStore::to(); s && ok)
            s->setOffSetTime(v);
        lyricAutomationReport();
    });
}
