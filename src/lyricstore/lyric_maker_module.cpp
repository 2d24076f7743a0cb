/*
 * Registers the lyric maker's page under its route and a "lyricmaker" automation command that only
 * reads. The command prints either the lines of the visible maker page or the store's current
 * lyric, both through the same line formatter. Nothing is available until installLyricMaker has
 * run.
 */
#include "lyricstore/lyric_maker_module.h"

#include "lyrics/lrc_codec.h"
#include "lyricstore/lyric_src_edit_list.h"
#include "lyricstore/lyric_src_edit_page.h"
#include "lyricstore/lyric_store.h"
#include "shell/automation.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

LyricSrcEditListPage *makerAutoPage() { return snvAutoFindVisible<LyricSrcEditListPage>(u"LyricSrcEditListPage"_s); }

// Writes each line as time=content and joins them with "|", so two lines come out as
// "time=first|time=second"; no lines give an empty string.
QString makerAutoLines(const QList<LyricSrcItemEntity_c> &lines)
{
    QStringList out;
    for (const LyricSrcItemEntity_c &l : lines)
        out << Lyriczq_c::formatLyricTimeStr(l.time) + u'=' + l.content;
    return out.join(u'|');
}

// "lyricmaker state": the open maker's lines with their times.
void makerAutoState()
{
    LyricSrcEditListPage *page = makerAutoPage();
    // A page without an edit list is reported like no page at all.
    LyricSrcEditList *list = page ? page->editList() : nullptr;
    if (!list) {
        ShellAutomation_c::say(u"lyricmaker page=0"_s);
        return;
    }
    ShellAutomation_c::say(u"lyricmaker page=1 lrcid=%1 index=%2 changed=%3 lines=%4"_s.arg(page->lyric->lrcid)
                               .arg(list->lyricLineIndex)
                               .arg(int(page->isChanged.value()))
                               .arg(makerAutoLines(list->lines())));
}

// "lyricmaker current": the store's current lyric with its line times.
void makerAutoCurrent()
{
    LyricStore *s = LyricStore::to();
    const auto record = s ? s->slyric.value() : nullptr;
    const auto lyric = s ? s->currentLyric() : nullptr;
    // An lrcid of -1 means there is no current record, and the lines are empty when no lyric is
    // loaded.
    ShellAutomation_c::say(u"lyricmaker current lrcid=%1 lines=%2"_s.arg(record ? record->lrcid : -1)
                               .arg(lyric ? makerAutoLines(lyric->lrc) : QString()));
}

} // namespace

void installLyricMaker()
{
    SnvRoute_c::registerPage(QString::fromLatin1(LyricSrcEditListPage::route),
                             [](const QVariant &a) -> QWidget * { return new LyricSrcEditListPage(a); });
    // "lyricmaker", "lyricmaker state": the open maker's lines; "lyricmaker current": the current lyric.
    ShellAutomation_c::addCommand(u"lyricmaker"_s, [](const QString &rest) {
        // Only the first word is compared, so an empty or unknown argument prints the maker's
        // state.
        if (rest.section(u' ', 0, 0) == u"current"_s)
            makerAutoCurrent();
        else
            makerAutoState();
    });
}
