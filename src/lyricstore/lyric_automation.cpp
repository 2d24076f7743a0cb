#include "lyricstore/lyric_automation.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "lyricstore/lyric_store.h"
#include "lyricstore/lyrics_page.h"
#include "shell/automation.h"

#include <QApplication>
#include <QLineEdit>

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
    ShellAutomation_c::say(u"lyric-popup alert=%1 content=%2 toast=%3 info=%4"_s.arg(title ? title->text : QString(),
                                                                                   content ? lyricAutomationOneLine(content->text) : QString(),
                                                                                   MyPopup::currentToastText(),
                                                                                   info ? info->text : QString()));
}

// The newest visible widget of that object name among the windows and popups.
QWidget *lyricAutomationFind(const QString &name) { return snvAutoFindVisible<QWidget>(name); }

QCoro::Task<QWidget *> lyricAutomationWait(QString name, int ms = 5000)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (QWidget *w = lyricAutomationFind(name))
            co_return w;
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    }
    co_return nullptr;
}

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
    ShellAutomation_c::say(u"lyrics page=1 shimmer=%1 edit=%2 count=%3 names=%4"_s.arg(int(ctrl->isAllShimmer))
                               .arg(int(list->use_onEditOpen.isShow()))
                               .arg(ctrl->list.size())
                               .arg(lyricAutomationNames(ctrl->list)));
}

// "lyrics search <keyword>": the page's list menu, its search row, the keyword typed into the
// search sheet and submitted; reports the sheet's result list and closes the sheet.
QCoro::Task<> lyricAutomationSearch(QString keyword)
{
    QWidget *page = lyricAutomationFind(u"LyricsPage"_s);
    MyListWidget<LyricEntity_c> *list = LyricsPage::listOf(page);
    if (!list) {
        ShellAutomation_c::say(u"lyrics-search page=0"_s);
        co_return;
    }
    auto ctrl = list->controller;
    if (ctrl->hasMenuCtrl())
        ctrl->menuCtrl().update_list({}, false);
    const int modals = MyPopup::modalCount();
    snvDetach(list->onMenuTapDo(), "LyricAutomation.menu");
    // The menu is open once its rows are set and one more popup shows.
    std::optional<MySettingListItemData_c> row;
    for (int waited = 0; waited < 5000 && !row; waited += 50) {
        if (ctrl->hasMenuCtrl() && MyPopup::modalCount() > modals)
            for (const MySettingListItemData_c &r : ctrl->menuCtrl().list)
                if (r.leaderSvgName == u"search"_s)
                    row = r;
        if (!row)
            co_await LoopSleep_c(std::chrono::milliseconds(50));
    }
    if (!row || !row->onItemTap) {
        ShellAutomation_c::say(u"lyrics-search nomenu"_s);
        co_return;
    }
    row->onItemTap(nullptr, *row, 0);
    auto findBody = lyricAutomationWait(u"lyricSearchBody"_s);
    QWidget *body = co_await std::move(findBody);
    QWidget *input = body ? body->findChild<QWidget *>(u"searchInput"_s) : nullptr;
    QLineEdit *line = input ? input->findChild<QLineEdit *>() : nullptr;
    auto *result = body ? dynamic_cast<MyListWidget<LyricEntity_c> *>(body->findChild<QWidget *>(u"searchResult"_s)) : nullptr;
    if (!line || !result) {
        ShellAutomation_c::say(u"lyrics-search nosheet"_s);
        co_return;
    }
    // The result list's first load (every created lyric) ends before the search replaces it.
    for (int waited = 0; waited < 5000 && result->typedController->isAllShimmer; waited += 50)
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    line->setText(keyword);
    Q_EMIT line->textEdited(keyword);
    Q_EMIT line->returnPressed();
    co_await LoopSleep_c(std::chrono::milliseconds(200));
    const QList<LyricEntity_c> &found = result->typedController->list;
    ShellAutomation_c::say(u"lyrics-search count=%1 names=%2"_s.arg(found.size()).arg(lyricAutomationNames(found)));
    MyPopup::closeTop();
}

} // namespace

void LyricAutomation_c::install()
{
    ShellAutomation_c::addCommand(u"lyric-popup"_s, &lyricAutomationPopup);
    ShellAutomation_c::addCommand(u"lyric"_s, [](const QString &) { lyricAutomationReport(); });
    // "lyrics", "lyrics search <keyword>": the page of the user's lyrics.
    ShellAutomation_c::addCommand(u"lyrics"_s, [](const QString &rest) {
        const QString verb = rest.section(u' ', 0, 0);
        if (verb == u"search"_s) {
            snvDetach(lyricAutomationSearch(rest.section(u' ', 1).trimmed()), "LyricAutomation.search");
        } else {
            lyricAutomationPageList();
        }
    });
    ShellAutomation_c::addCommand(u"lyric-offset"_s, [](const QString &rest) {
        bool ok = false;
        const double v = rest.trimmed().toDouble(&ok);
        if (LyricStore *s = LyricStore::to(); s && ok)
            s->setOffSetTime(v);
        lyricAutomationReport();
    });
}
