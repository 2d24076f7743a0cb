/*
 * Registers text commands that report what the lyric store, the popups and the lyric lists
 * currently hold. Each handler looks up its objects when the command runs, keeps nothing between
 * calls and answers with one line through ShellAutomation_c::say. An absent object gives a shorter
 * line or empty fields, so a script gets an answer in either case.
 */
#include "lyricstore/lyric_automation.h"

#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "lyricstore/lyric_store.h"
#include "lyricstore/lyrics_page.h"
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
    // A missing lyric is reported as lines=0 and a missing source type as kind=0; only a missing
    // store gives the short "lyric none" line.
    ShellAutomation_c::say(u"lyric kind=%1 lines=%2 index=%3 show=%4 offset=%5"_s
                               .arg(s->slyricType ? LyricSourceType_c::cacheCode(*s->slyricType) : 0)
                               .arg(lyric ? lyric->lrc.size() : 0)
                               .arg(s->slrcIndex)
                               .arg(s->slrcShowIndex.value())
                               .arg(s->offSetTime));
}

// Works on its own copy of the text, so the widget's string stays as it is: "a", newline, "b"
// becomes "a|b" and the answer keeps to one line.
QString lyricAutomationOneLine(QString s)
{
    return s.replace(u'\n', u'|');
}

// "lyric-popup": the top alert, the toast and the upload's info line.
void lyricAutomationPopup(const QString &)
{
    QWidget *top = MyPopup::topModal();
    auto *title = top ? top->findChild<MyTextInnerLine *>(u"alertTitle"_s) : nullptr;
    auto *content = top ? top->findChild<MyText *>(u"alertContent"_s) : nullptr;
    QWidget *toast = MyPopup::currentToast();
    auto *info = toast ? toast->findChild<MyText *>(u"lyricUploadInfo"_s) : nullptr;
    // The four texts go in through a single arg() call, which replaces all placeholders in one
    // pass. With chained calls a "%2" inside an alert's title would be taken for a placeholder.
    ShellAutomation_c::say(u"lyric-popup alert=%1 content=%2 toast=%3 info=%4"_s.arg(title ? title->text : QString(),
                                                                                   content ? lyricAutomationOneLine(content->text) : QString(),
                                                                                   MyPopup::currentToastText(),
                                                                                   info ? info->text : QString()));
}

// The newest visible widget of that object name among the windows and popups.
QWidget *lyricAutomationFind(const QString &name) { return snvAutoFindVisible<QWidget>(name); }

QString lyricAutomationNames(const QList<LyricEntity_c> &lyrics)
{
    QStringList names;
    for (const LyricEntity_c &l : lyrics)
        names << l.name;
    return names.join(u',');
}

// "lyrics": the lyric page's list ("lyrics page=0" without the page).
void lyricAutomationPageList()
{
    QWidget *page = lyricAutomationFind(u"LyricsPage"_s);
    LyricEntityCtrl_c ctrl = LyricsPage::controllerOf(page);
    MyListWidget<LyricEntity_c> *list = LyricsPage::listOf(page);
    if (!ctrl || !list) {
        ShellAutomation_c::say(u"lyrics page=0"_s);
        return;
    }
    // The names are filled in last, so a "%1" inside a lyric's name is not replaced by a later
    // arg().
    ShellAutomation_c::say(u"lyrics page=1 shimmer=%1 edit=%2 count=%3 names=%4"_s.arg(int(ctrl->isAllShimmer))
                               .arg(int(list->use_onEditOpen.isShow()))
                               .arg(ctrl->list.size())
                               .arg(lyricAutomationNames(ctrl->list)));
}

// "lyrics search": the open search sheet's result list ("lyrics-search sheet=0" without the sheet).
void lyricAutomationSearchList()
{
    QWidget *body = lyricAutomationFind(u"lyricSearchBody"_s);
    // The child is looked up as a plain QWidget by object name and then cast. No sheet, no such
    // child and a child of another type all end as null, and so as sheet=0.
    auto *result = body ? dynamic_cast<MyListWidget<LyricEntity_c> *>(body->findChild<QWidget *>(u"searchResult"_s)) : nullptr;
    if (!result) {
        ShellAutomation_c::say(u"lyrics-search sheet=0"_s);
        return;
    }
    const QList<LyricEntity_c> &found = result->typedController->list;
    ShellAutomation_c::say(u"lyrics-search sheet=1 shimmer=%1 count=%2 names=%3"_s.arg(int(result->typedController->isAllShimmer))
                               .arg(found.size())
                               .arg(lyricAutomationNames(found)));
}

} // namespace

void LyricAutomation_c::install()
{
    ShellAutomation_c::addCommand(u"lyric-popup"_s, &lyricAutomationPopup);
    ShellAutomation_c::addCommand(u"lyric"_s, [](const QString &) { lyricAutomationReport(); });
    // "lyrics", "lyrics search": the page of the user's lyrics and its search sheet.
    ShellAutomation_c::addCommand(u"lyrics"_s, [](const QString &rest) {
        // Only the first word after the command counts: "lyrics search" reports the sheet, while a
        // bare "lyrics" or any other word reports the page.
        if (rest.section(u' ', 0, 0) == u"search"_s)
            lyricAutomationSearchList();
        else
            lyricAutomationPageList();
    });
}
