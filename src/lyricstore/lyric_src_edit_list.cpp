/*
 * Shows the lines of a lyric as an editable list, where a tap changes a line's time or text and
 * buttons locate, play or remove it. The lines live in the list controller; lyricLineIndex picks
 * the current one, which is drawn as a karaoke line following wordPosition. Edits change the
 * controller's lines first, then save or redraw the list. Dialogs, saves and loads suspend, and
 * the widget may be destroyed meanwhile, so callbacks and coroutines hold it by QPointer and test
 * it before touching it again.
 */
#include "lyricstore/lyric_src_edit_list.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "lyrics/lrc_codec.h"
#include "lyrics/lyric_src_binding.h"
#include "lyrics/word_lyric_controller.h"
#include "lyrics/word_lyric_line.h"
#include "lyricstore/lyric_src_edit_stamp.h"
#include "lyricstore/lyric_store.h"
#include "lyricstore/lyric_time_editor.h"
#include "playback/my_media_player.h"
#include "shell/global_pages.h"
#include "shell/global_store.h"
#include "shell/snv_route.h"
#include "core/i18n/snv_langs.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor kEditLineBox = QColor::fromRgba(0xFF66CCFF);

// A tappable part of a line: its child on an optional rounded box.
class LyricEditBox : public MyGestureDetector
{
public:
    // Without a box the child gets no side padding and nothing is painted behind it, so the same
    // class serves both current and ordinary lines.
    LyricEditBox(QWidget *child, std::optional<QColor> box, double radiusUnits, std::function<void()> onTap, double padUnits)
        : MyGestureDetector(nullptr, std::move(onTap)), m_box(box), m_radius(radiusUnits)
    {
        auto *inner = new QWidget;
        auto *l = new QHBoxLayout(inner);
        const int pad = box ? int(r(padUnits)) : 0;
        l->setContentsMargins(pad, 0, pad, 0);
        l->addWidget(child, 1);
        setChild(inner);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_box)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(*m_box);
        // The box stops 10 units short of the widget's top and bottom, which leaves a gap between
        // the boxes of neighbouring rows while the whole height stays tappable.
        const QRectF box = QRectF(rect()).adjusted(0, r(10), 0, -r(10));
        p.drawRoundedRect(box, r(m_radius), r(m_radius));
    }

private:
    std::optional<QColor> m_box;
    double m_radius;
};

// The text input page: confirm runs `accept`, which closes it when it answers true.
QCoro::Task<std::optional<QString>> lyricEditAskTextPage(QString title, QString tip, QString text,
                                                         std::function<bool(const QString &)> accept)
{
    // Shared with the confirm callback, which is copied into the route's argument. It stays empty
    // when the page is closed without confirming, and that is how callers tell cancelling from an
    // empty text.
    auto accepted = std::make_shared<std::optional<QString>>();
    TextInputPageArg_c arg;
    arg.title = title;
    arg.tip = tip;
    arg.bindStr->setValue(text);
    arg.onConfirm = [accepted, accept](TextInputPageArg_c &a) {
        const QString value = a.bindStr->value().value_or(QString());
        // A refused value keeps the page open, and the text can be corrected and confirmed again.
        if (!accept(value))
            return;
        *accepted = value;
        SnvRoute_c::back();
    };
    auto open = SnvRoute_c::toNamedRaw(u"/global/textInput"_s, QVariant::fromValue(arg));
    co_await std::move(open);
    co_return *accepted;
}

// These helpers are free coroutines because their parameters are copied into the coroutine frame,
// whereas the captures of a coroutine lambda die with the lambda object. The list's hooks return
// small lambdas that only call them.
QCoro::Task<std::optional<MyListCtrlBehavior_e>> lyricEditRemove(QPointer<LyricSrcEditList> self, QList<int> checked)
{
    if (!self)
        co_return std::nullopt;
    std::sort(checked.begin(), checked.end());
    QList<LyricSrcItemEntity_c> &lines = self->lines();
    for (int k = int(checked.size()) - 1; k >= 0; --k)
        if (checked[k] >= 0 && checked[k] < lines.size() && (k == checked.size() - 1 || checked[k] != checked[k + 1]))
            lines.removeAt(checked[k]);
    // The checked indexes refer to the lines before the removal, so they would now point at
    // others.
    self->typedController->checkIndexList.clear();
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

QCoro::Task<> lyricEditRemoveOne(QPointer<LyricSrcEditList> self, int i)
{
    // The index was captured when the row was built, and the list may have become shorter since.
    if (!self || i < 0 || i >= self->lines().size())
        co_return;
    self->lines().removeAt(i);
    auto ctrl = self->typedController;
    ctrl->checkIndexList.clear();
    // Marks the list as changed before editSave runs, because this path saves directly instead of
    // returning SaveAndUpdate. An empty function stands in when the list was given no save hook.
    ctrl->isChange = true;
    auto save = ctrl->editSave(false, self->o.onEditSave ? self->o.onEditSave->fun : MyListController<LyricSrcItemEntity_c>::OnEditSave());
    co_await std::move(save);
    if (self)
        self->refreshList();
}


QCoro::Task<std::optional<MyListCtrlBehavior_e>> lyricEditAdd(QPointer<LyricSrcEditList> self)
{
    if (!self)
        co_return std::nullopt;
    auto add = self->addText();
    co_return co_await std::move(add);
}

QCoro::Task<> lyricEditAddTap(QPointer<LyricSrcEditList> self)
{
    if (self)
        co_await self->onAddTapDo();
}

QCoro::Task<std::optional<MyList::MenuRows>> lyricEditMenu(QPointer<LyricSrcEditList> self, MyList::MenuRows rows, bool isEdit)
{
    if (!self)
        co_return std::nullopt;
    // In edit mode the rows stay as they are; otherwise the reload row is put on top.
    if (isEdit)
        co_return rows;
    MyList::MenuRows out;
    out << self->reloadMenuRow();
    out += rows;
    co_return out;
}

} // namespace

// The options lambda runs while the base is being built, before the members. It therefore copies
// args.onEditSave, and args is moved into m_args only afterwards.
LyricSrcEditList::LyricSrcEditList(LyricLineCtrl_c controller, std::shared_ptr<LyricEntity_c> lyric, LyricSrcEditListArgs_c args,
                                   QWidget *parent)
    : MyListWidget<LyricSrcItemEntity_c>(controller, {},
                                         [&args] {
                                             Options o;
                                             o.onEditSave = MyListCtrlBtn_c<Options::EditSaveFun>(MyListCtrlBtnState_e::Show,
                                                                                                   args.onEditSave);
                                             o.base.isFixedSize = true;
                                             return o;
                                         }(),
                                         parent),
      lyric(std::move(lyric)), m_args(std::move(args))
{
    setObjectName(u"lyricSrcEditList"_s);
}

LyricSrcEditList::~LyricSrcEditList() = default;

// One replaceable function for all lists of this kind. Assigning through the reference changes how
// editText and addText ask for their text.
LyricSrcEditList::AskText &LyricSrcEditList::askText()
{
    static AskText ask = &lyricEditAskTextPage;
    return ask;
}

WordLyricController *LyricSrcEditList::wordController()
{
    // Built on first use and then kept, so rebuilt karaoke lines share one controller, which
    // follows wordPosition.
    if (!m_word) {
        m_word = std::make_unique<WordLyricController>([] { return 0.0; });
        m_word->bind(&wordPosition);
    }
    return m_word.get();
}

void LyricSrcEditList::refreshList() { typedController->update(); }

void LyricSrcEditList::setLyricLineIndex(int i)
{
    lyricLineIndex = i;
    // Must follow the assignment, because the preview position is computed from the line at the
    // new index.
    clearLyricWordIndex();
    refreshList();
}

void LyricSrcEditList::clearLyricWordIndex(bool update)
{
    lyricWordIndex = 0;
    // Moves the karaoke line to the preview position of the current line, so a changed time or
    // line shows at once.
    wordPosition.notify(LyricSrcEditStamp_c::previewMs(getLine(lyricLineIndex)));
    if (update)
        refreshList();
}

void LyricSrcEditList::lyricLineIndex_add()
{
    // The index may reach one past the last line: with 5 lines it stops at 5, where getLine gives
    // null and no row is current. Text added there is appended.
    setLyricLineIndex(std::min(lyricLineIndex + 1, int(lines().size())));
    scrollToLineIndex();
}

void LyricSrcEditList::lyricLineIndex_sub()
{
    setLyricLineIndex(std::max(lyricLineIndex - 1, 0));
    scrollToLineIndex();
}

void LyricSrcEditList::scrollToLineIndex()
{
    snvDetach(typedController->scrollToIndex(lyricLineIndex), "LyricSrcEditList.scroll");
}

// The pointer refers into the controller's list and is valid only until the list changes. Don't
// keep it over a co_await; fetch the line again by index, as the editing functions do.
const LyricSrcItemEntity_c *LyricSrcEditList::getLine(int i) const
{
    const auto &l = typedController->list;
    return i >= 0 && i < l.size() ? &l[i] : nullptr;
}

QCoro::Task<> LyricSrcEditList::setCurrent(int i)
{
    const LyricSrcItemEntity_c *line = getLine(i);
    QPointer<MyMediaPlayer_c> p = MyMediaPlayer_c::to();
    if (!line || !p)
        co_return;
    // Line times are seconds and the player takes milliseconds: 12.5 becomes 12500. A time of zero
    // or below seeks to the start.
    const qint64 ms = line->time > 0 ? qint64(std::trunc(line->time * 1000.0)) : 0;
    p->setCurrent(ms);
    // Gives the event loop one turn between the seek and the play call. The player may be gone
    // afterwards, hence the second test of p.
    co_await LoopSleep_c(std::chrono::milliseconds(0));
    if (p && p->state.value() != SnvPlayState_e::Play) {
        auto play = p->play();
        co_await std::move(play);
    }
}

void LyricSrcEditList::editTime(int i)
{
    const LyricSrcItemEntity_c *line = getLine(i);
    if (!line)
        return;
    const qint64 v = qint64(std::trunc(line->time * 1000.0));
    QPointer<LyricSrcEditList> self(this);
    snvDetach(LyricTimeEditor::showSelectLyricTime(v,
                                                   [self, i](qint64 chosen) {
                                                       // The callback runs when the dialog confirms, so the
                                                       // line is looked up again by index. getLine above
                                                       // already ruled out a negative index.
                                                       if (!self || i >= self->lines().size())
                                                           return;
                                                       LyricSrcItemEntity_c &l = self->lines()[i];
                                                       // Milliseconds back to seconds: 83500 becomes 83.5.
                                                       // The entries of timelist are dropped together with
                                                       // the old time.
                                                       l.time = double(chosen) / 1000.0;
                                                       l.timelist.clear();
                                                       // The current line goes through setLyricLineIndex so
                                                       // that the preview position is computed again from
                                                       // the new time; another line needs only a redraw.
                                                       if (i == self->lyricLineIndex)
                                                           self->setLyricLineIndex(i);
                                                       else
                                                           self->refreshList();
                                                       MyPopup::closeTop();
                                                   }),
              "LyricSrcEditList.editTime");
}

QCoro::Task<> LyricSrcEditList::editText(int i)
{
    const LyricSrcItemEntity_c *line = getLine(i);
    if (!line)
        co_return;
    QPointer<LyricSrcEditList> self(this);
    // The line's text is read before suspending, and `line` isn't used after it. Any text is
    // accepted, also an empty one.
    auto ask = askText()(u"修改歌词"_s, QString(), line->content, [](const QString &) { return true; });
    const std::optional<QString> text = co_await std::move(ask);
    if (!self || !text || i >= self->lines().size())
        co_return;
    LyricSrcItemEntity_c &l = self->lines()[i];
    // Lengths are compared in UTF-16 units. Changing "love" to "live" leaves timelist as it is.
    const bool sameLength = l.content.size() == text->size();
    l.content = *text;
    const bool current = i == self->lyricLineIndex;
    if (!sameLength) {
        if (current)
            self->setLyricLineIndex(i);
        else
            l.timelist.clear();
    }
    auto ctrl = self->typedController;
    ctrl->isChange = true;
    auto save = ctrl->editSave(true, self->o.onEditSave ? self->o.onEditSave->fun : MyListController<LyricSrcItemEntity_c>::OnEditSave());
    co_await std::move(save);
    if (!self || !current)
        co_return;
    // The karaoke line is rebuilt with the new text.
    self->lyricLineIndex = -1;
    self->refreshList();
    co_await LoopSleep_c(std::chrono::milliseconds(300));
    if (!self)
        co_return;
    self->lyricLineIndex = i;
    self->refreshList();
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> LyricSrcEditList::addText()
{
    QPointer<LyricSrcEditList> self(this);
    const QString tip = SnvTranslationExtension::xtr(u"tip_editLyric_add"_s);
    auto ask = askText()(SnvTranslationExtension::xtr(u"labelText_editLyric_add"_s), tip, QString(),
                         [](const QString &) { return true; });
    const std::optional<QString> text = co_await std::move(ask);
    // None tells the list controller that nothing was added, so cancelling causes no save.
    if (!self || !text)
        co_return MyListCtrlBehavior_e::None;
    // The input is decoded as LRC text, so one entry can bring several lines with their times.
    const LyricSrcEntity_c decoded = Lyriczq_c::decodeLrcString(*text);
    // Builds a new source record from the present one, or from an empty one, and replaces the
    // pointer. The old record isn't changed in place, so others that share it keep what they had.
    LyricSrcEntity_c src = self->lyric->src ? LyricSrcRef_c::lyricOf(*self->lyric->src) : LyricSrcEntity_c();
    src.info = decoded.info;
    self->lyric->src = std::make_shared<LyricSrcRef_c>(std::move(src));
    QList<LyricSrcItemEntity_c> &l = self->lines();
    if (l.isEmpty()) {
        l = decoded.lrc;
    } else {
        // New lines go in after the current one, in their own order: with index 2 of 10 lines, two
        // new ones land at 3 and 4. The clamp covers an index already past the end.
        int at = std::clamp(self->lyricLineIndex + 1, 0, int(l.size()));
        for (const LyricSrcItemEntity_c &line : decoded.lrc)
            l.insert(at++, line);
    }
    self->scrollToLineIndex();
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

QCoro::Task<> LyricSrcEditList::reload()
{
    QPointer<LyricSrcEditList> self(this);
    QPointer<LyricStore> store = LyricStore::to();
    if (!store)
        co_return;
    // The record is copied, so the load doesn't depend on the widget staying alive.
    LyricEntity_c record = *lyric;
    // The store's answer is read under the list's saving indicator.
    auto flag = editSaveLoading;
    if (flag)
        flag->setValue(true);
    auto load = store->load_lyric_src(record);
    const LyricLoaded_c loaded = co_await std::move(load);
    // Reset before the checks below, so the saving indicator ends also when the load fails or the
    // list is gone.
    if (flag)
        flag->setValue(false);
    // A failed load returns before anything is replaced, which keeps the present edits.
    if (!self || !loaded.lyric)
        co_return;
    self->lyric->src = std::make_shared<LyricSrcRef_c>(*loaded.lyric);
    self->lyric->srcAvailable = true;
    // Replaces the lines being edited; unsaved changes are lost, as the menu row warns.
    self->typedController->update_list(loaded.lyric->lrc);
    MyPopup::showEasyToast(u"已刷新"_s);
}

MySettingListItemData_c LyricSrcEditList::reloadMenuRow()
{
    MySettingListItemData_c row;
    row.leaderSvgImg = u"reload"_s;
    row.title = u"刷新"_s;
    row.infoCross = u"放弃当前的修改，重新加载歌词内容"_s;
    row.normalAction = [] { return new MySimpleBtn_right; };
    QPointer<LyricSrcEditList> self(this);
    row.onItemTap = [self](MySettingList *, const MySettingListItemData_c &, int) {
        // Closes the menu first, so that the reload doesn't run behind it.
        MyPopup::closeTop();
        if (self)
            snvDetach(self->reload(), "LyricSrcEditList.reload");
    };
    return row;
}

// ---- list hooks

QWidget *LyricSrcEditList::buildItemLeading(int index)
{
    const LyricSrcItemEntity_c *line = getLine(index);
    if (!line)
        return nullptr;
    const bool current = index == lyricLineIndex;
    auto *text = new MyText(Lyriczq_c::formatLyricTimeStr(line->time),
                            MyTextStyle::main(42, current ? std::optional<QColor>(Qt::white) : std::nullopt));
    text->align = Qt::AlignCenter;
    text->setObjectName(u"lineTime"_s);
    QPointer<LyricSrcEditList> self(this);
    // The box colour is given only for the current line, whose time is also drawn in white to be
    // readable on it.
    auto *box = new LyricEditBox(text, current ? std::optional<QColor>(kEditLineBox) : std::nullopt, 15,
                                 [self, index] {
                                     if (self)
                                         self->editTime(index);
                                 },
                                 10);
    box->setObjectName(u"lineTimeBox"_s);
    // A shared minimum width keeps the texts of the rows aligned, whatever the length of the time.
    box->setMinimumWidth(int(r(260)));
    return box;
}

// The index must be valid when it is the current one, as the line is dereferenced; buildItemInfo
// checks it first.
QWidget *LyricSrcEditList::lineWidget(int index)
{
    const LyricSrcItemEntity_c *line = getLine(index);
    if (index == lyricLineIndex) {
        QFont font;
        // Keeps the size at 8 pixels or more, since QFont needs a pixel size above zero and the
        // scaled value may be tiny.
        font.setPixelSize(std::max(8, int(sp(45))));
        auto *w = new WordLyricLine(*line, wordController(), font, Qt::white, Qt::black, false, false, true, Qt::AlignLeft);
        w->setObjectName(u"currentLine"_s);
        return w;
    }
    auto *t = new MyText(line->content, MyTextStyle::main(45));
    t->setObjectName(u"lineText"_s);
    return t;
}

QWidget *LyricSrcEditList::buildItemInfo(int index)
{
    if (!getLine(index))
        return nullptr;
    const bool current = index == lyricLineIndex;
    QPointer<LyricSrcEditList> self(this);
    auto *box = new LyricEditBox(lineWidget(index), current ? std::optional<QColor>(kEditLineBox) : std::nullopt, 20,
                                 [self, index] {
                                     if (self)
                                         snvDetach(self->editText(index), "LyricSrcEditList.editText");
                                 },
                                 30);
    box->setObjectName(u"lineTextBox"_s);
    return box;
}

QWidget *LyricSrcEditList::buildItemActions(int index)
{
    QPointer<LyricSrcEditList> self(this);
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    auto button = [](QString icon, QString name, std::function<void()> onTap) {
        MyBtnParams p;
        p.svgName = std::move(icon);
        p.onTap = std::move(onTap);
        p.shadow = false;
        p.size = MyBtn::defSimpleSize();
        auto *b = new MyBtn(p);
        b->setObjectName(name);
        return b;
    };
    // Edit mode offers only removal; the locate and play buttons belong to normal viewing.
    if (typedController->isEdit()) {
        l->addWidget(button(u"subtract"_s, u"lineRemove"_s, [self, index] {
            if (self)
                snvDetach(lyricEditRemoveOne(self, index), "LyricSrcEditList.removeOne");
        }));
        return row;
    }
    l->addWidget(button(u"location"_s, u"lineLocate"_s, [self, index] {
        if (!self)
            return;
        // Read before the index changes. The first tap on a row makes it current at its preview
        // position; a second tap on the same row sets the position to 0 instead.
        const bool was = self->lyricLineIndex == index;
        self->setLyricLineIndex(index);
        if (was)
            self->wordPosition.notify(0);
    }));
    l->addWidget(button(u"playMedia_hollow"_s, u"linePlay"_s, [self, index] {
        if (self)
            snvDetach(self->setCurrent(index), "LyricSrcEditList.play");
    }));
    return row;
}

QWidget *LyricSrcEditList::buildEmpty()
{
    // A caller's own empty view replaces the default add button completely.
    if (m_args.emptyBuilder)
        return m_args.emptyBuilder();
    QPointer<LyricSrcEditList> self(this);
    auto *area = new QWidget;
    area->setMinimumHeight(int(r(400)));
    auto *l = new QHBoxLayout(area);
    MyBtnParams p;
    p.svgName = u"addition"_s;
    p.text = u"添加歌词内容"_s;
    p.onAsyncTap = [self]() { return lyricEditAddTap(self); };
    l->addWidget(MyBtn::loading(p), 0, Qt::AlignCenter);
    return area;
}

MyListBase::IndexTest LyricSrcEditList::selectedFun()
{
    // Captures the list itself without a guard, so the function may be called only while the list
    // lives. It reads the index at each call and needs no renewal when the current line moves.
    return [this](int i) { return i == lyricLineIndex; };
}

MyListCtrlBtn_c<MyList::BehaviorAction> LyricSrcEditList::onAddTapFun()
{
    QPointer<LyricSrcEditList> self(this);
    return MyListCtrlBtn_c<BehaviorAction>(MyListCtrlBtnState_e::Show, [self]() { return lyricEditAdd(self); });
}

MyListCtrlBtn_c<MyList::RemoveDoFun> LyricSrcEditList::onRemoveDoFun()
{
    QPointer<LyricSrcEditList> self(this);
    return MyListCtrlBtn_c<RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                        [self](QList<int> checked) { return lyricEditRemove(self, std::move(checked)); });
}

std::function<QString(int)> LyricSrcEditList::onRemoveDoItemTipFun()
{
    return [this](int i) {
        const LyricSrcItemEntity_c *line = getLine(i);
        // The text shown for a line about to be removed; empty when the index no longer exists.
        return line ? line->content : QString();
    };
}

MyListCtrlBtn_c<MyList::PositionFun> LyricSrcEditList::onPositionTapFun()
{
    QPointer<LyricSrcEditList> self(this);
    return MyListCtrlBtn_c<PositionFun>(MyListCtrlBtnState_e::Show, [self] {
        if (self)
            self->scrollToLineIndex();
    });
}

MyList::MenuTapFun LyricSrcEditList::onMenuTapFun()
{
    // A caller's menu hook takes over entirely, so the reload row appears only if that hook adds
    // it.
    if (m_args.onMenuTap)
        return m_args.onMenuTap;
    QPointer<LyricSrcEditList> self(this);
    return [self](MenuRows rows, bool isEdit) { return lyricEditMenu(self, std::move(rows), isEdit); };
}

MyListCtrlBtn_c<MyList::EditSaveFun> LyricSrcEditList::onEditSaveFun() { return MyListWidget<LyricSrcItemEntity_c>::onEditSaveFun(); }
