#include "lyricstore/lyric_automation.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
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

QString lyricAutomationOneLine(QString s)
{
    return s.replace(u'\n', u'|');
}

// "lyric-popup": the top alert, the toast and the upload's info line; "lyric-popup confirm" or
// "lyric-popup cancel" taps that button of the top alert.
void lyricAutomationPopup(const QString &rest)
{
    QWidget *top = MyPopup::topModal();
    const QString word = rest.trimmed();
    if (!word.isEmpty()) {
        MyBtn *b = top ? top->findChild<MyBtn *>(word == u"confirm"_s ? u"alertConfirm"_s : u"alertCancel"_s) : nullptr;
        if (!b) {
            ShellAutomation_c::say(u"lyric-popup no-button "_s + word);
            return;
        }
        if (b->params().onAsyncTap)
            snvDetach(b->onAsyncDo(), "LyricAutomation.tap");
        else if (b->params().onTap)
            b->params().onTap();
        ShellAutomation_c::say(u"lyric-popup tapped "_s + word);
        return;
    }
    auto *title = top ? top->findChild<MyTextInnerLine *>(u"alertTitle"_s) : nullptr;
    auto *content = top ? top->findChild<MyText *>(u"alertContent"_s) : nullptr;
    QWidget *toast = MyPopup::currentToast();
    auto *info = toast ? toast->findChild<MyText *>(u"lyricUploadInfo"_s) : nullptr;
    ShellAutomation_c::say(u"lyric-popup alert=%1 content=%2 toast=%3 info=%4"_s.arg(title ? title->text : QString(),
                                                                                   content ? lyricAutomationOneLine(content->text) : QString(),
                                                                                   MyPopup::currentToastText(),
                                                                                   info ? info->text : QString()));
}

} // namespace

void LyricAutomation_c::install()
{
    ShellAutomation_c::addCommand(u"lyric-popup"_s, &lyricAutomationPopup);
    ShellAutomation_c::addCommand(u"lyric"_s, [](const QString &) { lyricAutomationReport(); });
    ShellAutomation_c::addCommand(u"lyric-offset"_s, [](const QString &rest) {
        bool ok = false;
        const double v = rest.trimmed().toDouble(&ok);
        if (LyricStore *s = LyricStore::to(); s && ok)
            s->setOffSetTime(v);
        lyricAutomationReport();
    });
}
