#include "lyricstore/lyric_maker_module.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/inputs.h"
#include "lyrics/lrc_codec.h"
#include "lyrics/lyric_src_binding.h"
#include "lyricstore/lyric_src_edit_list.h"
#include "lyricstore/lyric_src_edit_page.h"
#include "lyricstore/lyric_store.h"
#include "library/playlist_store.h"
#include "shell/automation.h"
#include "shell/snv_route.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

LyricSrcEditListPage *makerAutoPage() { return snvAutoFindVisible<LyricSrcEditListPage>(u"LyricSrcEditListPage"_s); }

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
    ShellAutomation_c::say(u"lyricmaker current lrcid=%1 lines=%2"_s.arg(record ? record->lrcid : -1)
                               .arg(lyric ? makerAutoLines(lyric->lrc) : QString()));
}

// "lyricmaker open [lrcid]": the maker on a new lyric, or on the user's lyric of that id.
void makerAutoOpen(const QString &rest)
{
    bool ok = false;
    const qint64 id = rest.trimmed().toLongLong(&ok);
    QVariant arg;
    if (ok) {
        LyricStore *s = LyricStore::to();
        if (s && s->lrcs_my)
            for (const LyricEntity_c &l : *s->lrcs_my)
                if (l.lrcid == id)
                    arg = QVariant::fromValue(l);
        if (!arg.isValid()) {
            ShellAutomation_c::say(u"lyricmaker open none"_s);
            return;
        }
    }
    SnvRoute_c::open(QString::fromLatin1(LyricSrcEditListPage::route), arg);
    ShellAutomation_c::say(u"lyricmaker open ok"_s);
}

// "lyricmaker add a|b|c": the list's add action with that text ("|" between lines).
QCoro::Task<> makerAutoAdd(QString text)
{
    LyricSrcEditListPage *page = makerAutoPage();
    QPointer<LyricSrcEditList> list = page ? page->editList() : nullptr;
    if (!list) {
        ShellAutomation_c::say(u"lyricmaker page=0"_s);
        co_return;
    }
    text.replace(u'|', u'\n');
    LyricSrcEditList::AskText before = LyricSrcEditList::askText();
    LyricSrcEditList::askText() = [text](QString, QString, QString, std::function<bool(const QString &)>) {
        return [](QString t) -> QCoro::Task<std::optional<QString>> { co_return t; }(text);
    };
    auto add = list->onAddTapDo();
    co_await std::move(add);
    LyricSrcEditList::askText() = before;
    makerAutoState();
}

// "lyricmaker name <text>": typed into the name input.
void makerAutoName(const QString &text)
{
    LyricSrcEditListPage *page = makerAutoPage();
    MyInput *input = page ? page->nameInput() : nullptr;
    if (!input) {
        ShellAutomation_c::say(u"lyricmaker page=0"_s);
        return;
    }
    input->base()->flushBind(text);
    if (QLineEdit *line = input->base()->lineEdit())
        line->setText(text);
    ShellAutomation_c::say(u"lyricmaker name="_s + page->nameText.value());
}

// "lyricmaker key <enter|quote|backslash|minus|space|up|down|left|right>": a key press in the list area.
void makerAutoKey(const QString &word)
{
    static const QHash<QString, int> keys{{u"enter"_s, Qt::Key_Return}, {u"quote"_s, Qt::Key_Apostrophe},
                                          {u"backslash"_s, Qt::Key_Backslash}, {u"minus"_s, Qt::Key_Minus},
                                          {u"space"_s, Qt::Key_Space}, {u"up"_s, Qt::Key_Up}, {u"down"_s, Qt::Key_Down},
                                          {u"left"_s, Qt::Key_Left}, {u"right"_s, Qt::Key_Right}};
    LyricSrcEditListPage *page = makerAutoPage();
    if (!page || !keys.contains(word)) {
        ShellAutomation_c::say(u"lyricmaker key none"_s);
        return;
    }
    QKeyEvent press(QEvent::KeyPress, keys.value(word), Qt::NoModifier);
    QApplication::sendEvent(page->listArea(), &press);
    makerAutoState();
}

QCoro::Task<> makerAutoSave()
{
    QPointer<LyricSrcEditListPage> page = makerAutoPage();
    if (!page) {
        ShellAutomation_c::say(u"lyricmaker page=0"_s);
        co_return;
    }
    const std::shared_ptr<LyricEntity_c> lyric = page->lyric;
    auto save = page->save();
    const bool saved = co_await std::move(save);
    ShellAutomation_c::say(u"lyricmaker saved=%1 lrcid=%2"_s.arg(int(saved)).arg(lyric->lrcid));
}

// "lyricmaker bind <lrcid>": the user's lyric becomes the current song's lyric (as chosen in the
// lyric choose sheet).
QCoro::Task<> makerAutoBind(qint64 lrcid)
{
    LyricStore *s = LyricStore::to();
    PlaylistStore *ps = PlaylistStore::to();
    if (!s || !ps || ps->currentSong.value().audio.isEmpty()) {
        ShellAutomation_c::say(u"lyricmaker bind none"_s);
        co_return;
    }
    LyricEntity_c lyric;
    lyric.lrcid = lrcid;
    lyric.type = 200;
    MySrc_c binding(QString::number(lrcid), std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId));
    const SongEntity_c song = ps->currentSong.value();
    const PlaylistEntity_c list = ps->currentList.value();
    auto bind = s->reSelectLyric(lyric, binding, song, list);
    co_await std::move(bind);
    makerAutoCurrent();
}

// "lyricmaker play": taps the page's play button.
void makerAutoPlay()
{
    LyricSrcEditListPage *page = makerAutoPage();
    auto *btn = page ? page->findChild<MyBtn *>(u"playBtn"_s) : nullptr;
    if (!btn || !btn->params().onTap) {
        ShellAutomation_c::say(u"lyricmaker play none"_s);
        return;
    }
    btn->params().onTap();
    ShellAutomation_c::say(u"lyricmaker play ok"_s);
}

} // namespace

void installLyricMaker()
{
    SnvRoute_c::registerPage(QString::fromLatin1(LyricSrcEditListPage::route),
                             [](const QVariant &a) -> QWidget * { return new LyricSrcEditListPage(a); });
    ShellAutomation_c::addCommand(u"lyricmaker"_s, [](const QString &rest) {
        const QString verb = rest.section(u' ', 0, 0);
        const QString arg = rest.section(u' ', 1);
        if (verb == u"open"_s)
            makerAutoOpen(arg);
        else if (verb == u"add"_s)
            snvDetach(makerAutoAdd(arg), "LyricMakerAutomation.add");
        else if (verb == u"name"_s)
            makerAutoName(arg);
        else if (verb == u"key"_s)
            makerAutoKey(arg.trimmed());
        else if (verb == u"save"_s)
            snvDetach(makerAutoSave(), "LyricMakerAutomation.save");
        else if (verb == u"bind"_s)
            snvDetach(makerAutoBind(arg.trimmed().toLongLong()), "LyricMakerAutomation.bind");
        else if (verb == u"play"_s)
            makerAutoPlay();
        else if (verb == u"current"_s)
            makerAutoCurrent();
        else
            makerAutoState();
    });
}
