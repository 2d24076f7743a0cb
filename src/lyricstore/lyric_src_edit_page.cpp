/*
 * Builds the page on which a lyric's name and lines are edited and timed against the running
 * player, and sends the result to the store. Stamp buttons and keys meet in insertTime(), which
 * passes the player's position and the list's line and word cursors to LyricSrcEditStamp_c and
 * moves the list by the outcome. The lines under edit live in the list controller; commit() copies
 * them into `lyric->src`, and save() runs that commit before it creates or updates the record and
 * uploads the text. Callbacks hold the page by QPointer, as it can close while they wait.
 */
#include "lyricstore/lyric_src_edit_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/parsezq.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/inputs.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "lyrics/lrc_codec.h"
#include "lyrics/lyric_src_binding.h"
#include "lyricstore/lyric_maker_asks.h"
#include "lyricstore/lyric_src_edit_list.h"
#include "lyricstore/lyric_src_edit_stamp.h"
#include "lyricstore/lyric_store.h"
#include "playback/my_media_player.h"
#include "shell/page_frame.h"
#include "shell/snv_route.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QKeyEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A button of the page's button block: it fills the width its row gives it.
class LyricMakerBtn : public MyBtn
{
public:
    explicit LyricMakerBtn(MyBtnParams params) : MyBtn(std::move(params))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // The shadow is painted inside the widget, so both dimensions grow by a pad on each side:
        // a size of 40 with a pad of 4 gives a height of 48.
        const double pad = 2 * painter.shadowPad();
        return QSize(int(r(160) + pad), int(std::ceil(painter.size() + pad)));
    }
    // Equal to the hint, so a narrow row cannot squeeze a button below its 160 units and its
    // shadow.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The button's body: the full width less the shadow pads, centred vertically. With a widget of
    // 300 x 48, a size of 40 and a pad of 4 it is 292 x 40 at (4, 4). The max() keeps the width
    // from going negative before the first layout.
    QRectF buildDetail() const override
    {
        const double pad = painter.shadowPad();
        const double h = painter.size();
        return QRectF(pad, (height() - h) / 2, std::max(0.0, width() - 2 * pad), h);
    }
};

// The button has no parent yet; it gets one when lyricPageBtnRow() puts it into a layout.
MyBtn *lyricPageBtn(const QString &name, std::optional<QString> text, std::optional<QString> icon, std::function<void()> onTap)
{
    MyBtnParams p;
    p.text = std::move(text);
    p.svgName = std::move(icon);
    p.onTap = std::move(onTap);
    p.isInContentBlock = true;
    auto *b = new LyricMakerBtn(p);
    b->setObjectName(name);
    return b;
}

QWidget *lyricPageBtnRow(QList<QWidget *> btns)
{
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(int(r(20)));
    // The same stretch for each button shares the row's width evenly.
    for (QWidget *b : btns)
        l->addWidget(b, 1);
    return row;
}

// May answer null, so each use in this file checks the pointer or falls back to defaults.
MyMediaPlayer_c *lyricPagePlayer() { return MyMediaPlayer_c::to(); }

QCoro::Task<> lyricPageSaveTap(QPointer<LyricSrcEditListPage> page)
{
    if (!page)
        co_return;
    auto save = page->save();
    co_await std::move(save);
}

QCoro::Task<> lyricPagePlayOrPause()
{
    QPointer<MyMediaPlayer_c> p = lyricPagePlayer();
    if (!p)
        co_return;
    auto toggle = p->playOrPause(true);
    co_await std::move(toggle);
}

// Loads the stored text of an opened lyric into the list (half a second after it arrives).
QCoro::Task<> lyricPageLoadSrc(QPointer<LyricSrcEditListPage> page, std::shared_ptr<MyListController<LyricSrcItemEntity_c>> ctrl)
{
    QPointer<LyricStore> store = LyricStore::to();
    // Nothing can be loaded, so the placeholder rows are switched off here; otherwise they would
    // stay.
    if (!page || !store) {
        ctrl->setIsAllShimmer(false);
        co_return;
    }
    // A copy, so the load does not read the page's lyric while the page may be closing.
    const LyricEntity_c record = *page->lyric;
    auto load = store->load_lyric_src(record);
    const LyricLoaded_c loaded = co_await std::move(load);
    // The page is checked after the load and again after the pause, because it can close during
    // either wait.
    if (page && loaded.lyric) {
        co_await LoopSleep_c(std::chrono::milliseconds(500));
        if (page) {
            page->lyric->src = std::make_shared<LyricSrcRef_c>(*loaded.lyric);
            page->lyric->srcAvailable = true;
            ctrl->list = loaded.lyric->lrc;
            if (LyricSrcEditList *list = page->editList())
                list->clearLyricWordIndex(true);
        }
    }
    // Reached whether or not the store had a text and even if the page is gone. `ctrl` is a shared
    // pointer held by this frame, so it is still valid.
    ctrl->isReflushing = false;
    ctrl->setIsAllShimmer(false);
}

QCoro::Task<std::optional<MyList::MenuRows>> lyricPageMenu(QPointer<LyricSrcEditListPage> page, MyList::MenuRows rows, bool isEdit)
{
    if (!page)
        co_return std::nullopt;
    co_return page->menuRows(std::move(rows), isEdit);
}

} // namespace

// Leaves `lrcid` at the entity's default; save() creates a record only while that number is
// negative.
LyricEntity_c LyricSrcEditListPage::newLyric()
{
    LyricEntity_c l;
    l.access = 200;
    l.copyright = 10;
    l.from_action = 200;
    return l;
}

// The lyric and its name are set first, since the builders below read them: buildTitle() the name
// and id, buildList() the lines through controller(). arrange() comes after all three parts exist.
LyricSrcEditListPage::LyricSrcEditListPage(const QVariant &argument, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"LyricSrcEditListPage"_s);
    // Has to exist before buildBtns(), which hands it to the save button as its loading state;
    // isSaving() reads the same object.
    m_saving = std::make_shared<MyRxObj_c<bool>>(false);
    listFocus = new MyFocusNode_c(this);
    nameFocus = new MyFocusNode_c(this);
    closeSaved = [] { SnvRoute_c::back(QVariant(true)); };
    // Only an argument of exactly this type opens an existing lyric; anything else, an empty
    // QVariant included, starts a new one.
    if (argument.metaType() == QMetaType::fromType<LyricEntity_c>()) {
        lyric = std::make_shared<LyricEntity_c>(argument.value<LyricEntity_c>());
        nameText.notify(lyric->name);
    } else {
        lyric = std::make_shared<LyricEntity_c>(newLyric());
        // A new lyric counts as changed from the start. No watcher is attached yet, but
        // refreshBtns(), called at the end of buildBtns(), reads the value and marks the save
        // button.
        isChanged.notify(true);
        analyseClipBoard();
    }

    m_body = new QWidget;
    m_name = static_cast<MyInput *>(buildTitle());
    m_listArea = buildList();
    m_btns = buildBtns();
    auto *frame = new MyPageBase(SnvTranslationExtension::xtr(u"labelText_editLyricContent"_s), m_body, true, this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(frame);
    arrange();

    QPointer<LyricSrcEditListPage> self(this);
    // Speed, play state and position reach the buttons only through these watchers; no handler
    // updates a button's text itself.
    if (MyMediaPlayer_c *p = lyricPagePlayer()) {
        auto refresh = [self] {
            if (self)
                self->refreshBtns();
        };
        m_subs << p->state.watch([refresh](const SnvPlayState_e &) { refresh(); });
        m_subs << p->position.watch([refresh](const qint64 &) { refresh(); });
        m_subs << p->speedEvent.watch([refresh](const double &) { refresh(); });
    }
    m_subs << isChanged.watch([self](const bool &) {
        if (self)
            self->refreshBtns();
    });
    // The empty view's paste button depends on this text, so the list is refreshed when it
    // changes.
    m_subs << clipboardText.watch([self](const QString &) {
        if (self && self->m_list)
            self->m_list->refreshList();
    });
    // buildList() has given the focus to the list area; half a second later the name field takes
    // it.
    m_focusTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [self] {
        if (self)
            self->nameFocus->requestFocus();
    });
}

LyricSrcEditListPage::~LyricSrcEditListPage() = default;

LyricSrcEditList *LyricSrcEditListPage::editList() const { return m_list.data(); }

bool LyricSrcEditListPage::isWord(const QString &c) { return LyricSrcEditStamp_c::isWord(c); }

// Creates the controller on the first call, which comes from buildList(), and returns the same one
// afterwards, so save() commits the lines the list shows.
std::shared_ptr<MyListController<LyricSrcItemEntity_c>> LyricSrcEditListPage::controller()
{
    if (m_ctrl)
        return m_ctrl;
    const QList<LyricSrcItemEntity_c> lines = lyric->src ? LyricSrcRef_c::lyricOf(*lyric->src).lrc : QList<LyricSrcItemEntity_c>();
    MyListControllerOptions_c o;
    o.layoutType = MyListLayoutType_e::ListBox;
    m_ctrl = MyListController<LyricSrcItemEntity_c>::make(lines, o);
    m_ctrl->initialize();
    QPointer<LyricSrcEditListPage> self(this);
    // Three cases: the text is already at hand and only the word cursor is reset after 700 ms; a
    // stored lyric without text is loaded; a new one, with a negative id, starts empty.
    if (lyric->srcAvailable) {
        m_loadTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(700), [self] {
            if (self && self->m_list)
                self->m_list->clearLyricWordIndex(true);
        });
    } else if (lyric->lrcid >= 0) {
        // Both flags go up before the load starts. A QCoro task runs at once up to its first wait,
        // and its early exit switches the shimmer off; set afterwards, the shimmer would stay on.
        m_ctrl->isReflushing = true;
        m_ctrl->setIsAllShimmer(true, false);
        snvDetach(lyricPageLoadSrc(self, m_ctrl), "LyricSrcEditListPage.load");
    }
    return m_ctrl;
}

QWidget *LyricSrcEditListPage::buildTitle()
{
    MyInputParams p;
    // The input gets a string of its own. Typing carries changes to `nameText` through onChanged;
    // the other direction is done by hand in tryUpdateTitle().
    p.value = std::make_shared<QString>(nameText.value());
    QString label = u"* "_s + SnvTranslationExtension::xtr(u"labelText_lyric_name"_s);
    // Ids from 1 up are shown after the label, for example ": 42"; zero and negative ones are not.
    if (lyric->lrcid >= 1)
        label += u": "_s + QString::number(lyric->lrcid);
    p.label = label;
    p.hintText = u"限制1 ~ 255个字符"_s;
    p.countMaxLimit = 255;
    p.focusNode = nameFocus;
    QPointer<LyricSrcEditListPage> self(this);
    p.onChanged = [self](const QString &text) {
        if (!self)
            return;
        self->nameText.notify(text);
        self->isChanged.notify(true);
    };
    auto *input = new MyInput(p);
    input->setObjectName(u"lyricNameInput"_s);
    return input;
}

// Three rows: playback, line stamps, then save and word stamp. The first texts of the speed and
// play buttons are replaced by refreshBtns() before the block is returned.
QWidget *LyricSrcEditListPage::buildBtns()
{
    QPointer<LyricSrcEditListPage> self(this);
    auto *block = new QWidget;
    block->setObjectName(u"lyricMakerBtns"_s);
    auto *l = new QVBoxLayout(block);
    l->setContentsMargins(int(r(20)), 0, int(r(20)), 0);
    l->setSpacing(int(r(20)));

    m_speedBtn = lyricPageBtn(u"speedBtn"_s, LyricSrcEditStamp_c::speedText(1.0), std::nullopt, [self] {
        if (self)
            self->nextSpeed();
    });
    m_speedBtn->onLongPress = [] { LyricMakerAsks::showSpeedSheet(); };
    m_speedBtn->onSecondaryTap = [] { LyricMakerAsks::showSpeedSheet(); };
    MyBtnParams pp;
    pp.svgName = u"playMedia"_s;
    pp.text = u"00:00"_s;
    pp.isInContentBlock = true;
    pp.onTap = [] { snvDetach(lyricPagePlayOrPause(), "LyricSrcEditListPage.play"); };
    m_playBtn = new LyricMakerBtn(pp);
    m_playBtn->setObjectName(u"playBtn"_s);
    l->addWidget(lyricPageBtnRow({lyricPageBtn(u"backBtn"_s, u"-5 秒"_s, std::nullopt, [self] { if (self) self->shiftCurrent_sub(); }),
                                  m_speedBtn, m_playBtn,
                                  lyricPageBtn(u"forwardBtn"_s, u"+5 秒"_s, std::nullopt, [self] { if (self) self->shiftCurrent_add(); })}));
    l->addWidget(lyricPageBtnRow({lyricPageBtn(u"copyTimeBtn"_s, u"复制上一行时间"_s, std::nullopt, [self] { if (self) self->insertTime(true, false); }),
                                  lyricPageBtn(u"stampLineBtn"_s, u"敲行"_s, std::nullopt, [self] { if (self) self->insertTime(); })}));
    MyBtnParams sp;
    sp.text = u"保存"_s;
    sp.svgName = u"page"_s;
    sp.isInContentBlock = true;
    sp.isLoading = m_saving;
    sp.onAsyncTap = [self]() { return lyricPageSaveTap(self); };
    m_saveBtn = new LyricMakerBtn(sp);
    m_saveBtn->setObjectName(u"saveBtn"_s);
    l->addWidget(lyricPageBtnRow({m_saveBtn, lyricPageBtn(u"stampWordBtn"_s, u"敲字"_s, std::nullopt, [self] {
                                      if (self)
                                          self->insertTime(false, true);
                                  })}));
    refreshBtns();
    return block;
}

// Runs on each position change of the player, so it only alters paint parameters and asks for a
// repaint. Without a player it shows speed 1.0, time 0 and the play icon.
void LyricSrcEditListPage::refreshBtns()
{
    MyMediaPlayer_c *p = lyricPagePlayer();
    if (m_speedBtn) {
        m_speedBtn->painter.params.text = LyricSrcEditStamp_c::speedText(p ? p->speedEvent.value() : 1.0);
        m_speedBtn->update();
    }
    if (m_playBtn) {
        const bool playing = p && p->state.value() == SnvPlayState_e::Play;
        m_playBtn->painter.params.svgName = playing ? u"pauseMedia"_s : u"playMedia"_s;
        m_playBtn->painter.params.selected = playing;
        m_playBtn->painter.params.text = Parsezq_c::formatDurationToStr(std::chrono::milliseconds(p ? p->position.value() : 0));
        m_playBtn->update();
    }
    if (m_saveBtn) {
        m_saveBtn->painter.params.selected = isChanged.value();
        m_saveBtn->update();
    }
}

QWidget *LyricSrcEditListPage::buildList()
{
    QPointer<LyricSrcEditListPage> self(this);
    LyricSrcEditListArgs_c a;
    // The list may ask for its empty view, menu or commit when the page is already going away, so
    // each callback checks the pointer first.
    a.emptyBuilder = [self]() -> QWidget * { return self ? self->buildEmpty() : nullptr; };
    a.onMenuTap = [self](MyList::MenuRows rows, bool isEdit) { return lyricPageMenu(self, std::move(rows), isEdit); };
    a.onEditSave = [self](const QList<LyricSrcItemEntity_c> &lines, bool isChange) -> QCoro::Task<bool> {
        // With the page gone there is nothing left to commit to, and the answer is true. The
        // handler in save() answers false in the same case.
        if (!self)
            return []() -> QCoro::Task<bool> { co_return true; }();
        return self->commit(lines, isChange);
    };
    m_list = new LyricSrcEditList(controller(), lyric, std::move(a));
    auto *area = new QWidget;
    area->setObjectName(u"lyricListArea"_s);
    // The area has to accept focus by click or Tab, or key presses would not arrive at its event
    // filter.
    area->setFocusPolicy(Qt::StrongFocus);
    auto *l = new QVBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_list);
    listFocus->widget = area;
    // The filter sits on the area, the list and its viewport, so the shortcuts work whichever of
    // them has the focus. The name input has none: W, S or Space typed there remain text.
    area->installEventFilter(this);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    area->setFocus();
    return area;
}

void LyricSrcEditListPage::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    arrange();
}

// Moves the same three parts between a single column and two halves. They are never rebuilt, so
// the typed name, the list's state and the button pointers survive a resize.
void LyricSrcEditListPage::arrange()
{
    // One column also where two columns of the design do not fit the page.
    const bool column = MyAdaptiveLayout::isColumn() || !MyAdaptiveLayout::twoColumnsFit(width());
    // Resizing calls this constantly; the work is done only when the mode flips.
    if (m_column == column)
        return;
    m_column = column;
    // The parts must leave `m_side` before it is deleted below, since a widget deletes its
    // children with it.
    for (QWidget *w : {static_cast<QWidget *>(m_name), m_listArea, m_btns})
        w->setParent(m_body);
    // A widget holds one layout at a time: the old one has to go before a new one can be installed
    // on `m_body`.
    delete m_layout;
    if (m_side) {
        delete m_side;
        m_side = nullptr;
    }
    if (column) {
        // The list takes the free height; a window too low for the list's first rows and the
        // buttons scrolls the column.
        auto *col = new QWidget;
        auto *c = new QVBoxLayout(col);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(int(r(10)));
        c->addWidget(m_name);
        c->addWidget(m_listArea, 1);
        c->addWidget(m_btns);
        c->addSpacing(int(r(10)));
        m_listArea->setMinimumHeight(int(r(600)));
        m_side = myFillOrScroll(col);
        auto *l = new QVBoxLayout(m_body);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(m_side);
        m_layout = l;
    } else {
        // Undoes the minimum height of the column mode, where it makes a low window scroll instead
        // of crushing the list.
        m_listArea->setMinimumHeight(0);
        auto *l = new QHBoxLayout(m_body);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(m_listArea, 1);
        m_side = new QWidget;
        auto *s = new QVBoxLayout(m_side);
        s->addStretch(1);
        s->addWidget(m_name);
        s->addWidget(m_btns);
        s->addStretch(1);
        l->addWidget(m_side, 1);
        m_layout = l;
    }
    // setParent() hides a widget, so the moved parts have to be shown again.
    for (QWidget *w : {static_cast<QWidget *>(m_name), m_listArea, m_btns})
        w->show();
}

// Answering true stops a handled key here, so an arrow key does not also scroll the list.
bool LyricSrcEditListPage::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (handleKey(k->key(), k->modifiers()))
            return true;
    }
    return QWidget::eventFilter(o, e);
}

bool LyricSrcEditListPage::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift is ignored because the double quote, bar and underscore need it on many layouts, the
    // keypad flag because the keypad's Enter carries it. Ctrl, Alt or Meta remain and reject the
    // key: Ctrl+S does not move the line.
    const Qt::KeyboardModifiers mods = modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::NoModifier || !m_list)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: insertTime(); return true;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: insertTime(false, true); return true;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: insertTime(true, false); return true;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        // The line index keeps its value; setting it again and sending 0 puts the word preview
        // back to the start of the line.
        m_list->setLyricLineIndex(m_list->lyricLineIndex);
        m_list->wordPosition.notify(0);
        return true;
    case Qt::Key_Space: snvDetach(m_list->setCurrent(m_list->lyricLineIndex), "LyricSrcEditListPage.space"); return true;
    case Qt::Key_Up:
    case Qt::Key_W: m_list->lyricLineIndex_sub(); return true;
    case Qt::Key_Down:
    case Qt::Key_S: m_list->lyricLineIndex_add(); return true;
    case Qt::Key_Left:
    case Qt::Key_A: shiftCurrent_sub(); return true;
    case Qt::Key_Right:
    case Qt::Key_D: shiftCurrent_add(); return true;
    default: return false;
    }
}

// One entry for three stamps: no flag stamps the whole line, `isLastLineTime` copies the time of
// the line before, `isWordTime` stamps the next word.
void LyricSrcEditListPage::insertTime(bool isLastLineTime, bool isWordTime)
{
    if (!m_list || m_list->lines().isEmpty()) {
        MyPopup::showEasyToast(u"请先添加歌词内容"_s);
        return;
    }
    if (m_list->lyricLineIndex < 0)
        m_list->lyricLineIndex = 0;
    // Kept from before the stamp; the step to the next line and the scroll target both count from
    // it.
    const int a = m_list->lyricLineIndex;
    MyMediaPlayer_c *p = lyricPagePlayer();
    // Without a player the stamp is made with position and duration 0.
    const qint64 position = p ? p->position.value() : 0;
    const qint64 duration = p ? p->duration.value() : 0;
    const LyricStampOutcome_c out = LyricSrcEditStamp_c::insertTime(m_list->lines(), m_list->lyricLineIndex, m_list->lyricWordIndex,
                                                                    position, duration, {isLastLineTime, isWordTime});
    if (out.wordPositionMs)
        m_list->wordPosition.notify(*out.wordPositionMs);
    // After the last line this sets the index to the line count, the state for "every line is
    // done".
    if (out.finished)
        m_list->setLyricLineIndex(a + 1);
    isChanged.notify(true);
    m_list->refreshList();
    // The list follows once its rows show the new state.
    if (out.finished) {
        auto ctrl = m_list->typedController;
        if (a + 1 < m_list->lines().size())
            snvDetach(ctrl->scrollToIndex(a + 1, -1), "LyricSrcEditListPage.scroll");
        else
            snvDetach(ctrl->scrollToEnd(), "LyricSrcEditListPage.scrollEnd");
    }
}

void LyricSrcEditListPage::shiftCurrent_add()
{
    if (MyMediaPlayer_c *p = lyricPagePlayer())
        p->shiftCurrent(5000);
}

void LyricSrcEditListPage::shiftCurrent_sub()
{
    MyMediaPlayer_c *p = lyricPagePlayer();
    if (!p)
        return;
    // A step back that would pass the start goes to 0 instead: from 3200 ms to 0, from 8000 ms to
    // 3000.
    if (p->position.value() - 5000 < 0)
        p->setCurrent(0);
    else
        p->shiftCurrent(-5000);
}

void LyricSrcEditListPage::nextSpeed()
{
    if (MyMediaPlayer_c *p = lyricPagePlayer())
        p->setSpeed(LyricSrcEditStamp_c::nextSpeed(p->speedEvent.value()));
}

// Fills an empty name from the title and artist in the lyric's text; a name that is already there
// is never overwritten.
void LyricSrcEditListPage::tryUpdateTitle()
{
    if (!nameText.value().isEmpty())
        return;
    const LyricSrcEntity_c src = lyric->src ? LyricSrcRef_c::lyricOf(*lyric->src) : LyricSrcEntity_c();
    const QString title = src.info_title_Artist().value_or(QString());
    if (title.isEmpty())
        return;
    // Both copies of the name are set: `nameText`, which save() reads, and the input's own string,
    // which is what the user sees.
    nameText.notify(title);
    if (m_name && m_name->base()) {
        *m_name->base()->params().value = title;
        m_name->base()->refresh();
    }
}

// Text of a single line is stored as an empty string, so it offers no paste button.
void LyricSrcEditListPage::analyseClipBoard()
{
    const QString text = QApplication::clipboard() ? QApplication::clipboard()->text() : QString();
    clipboardText.notify(LyricSrcEditStamp_c::isMultiLine(text) ? text : QString());
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> LyricSrcEditListPage::paste()
{
    const LyricSrcEntity_c decoded = Lyriczq_c::decodeLrcString(clipboardText.value());
    if (m_list) {
        m_list->lines() = decoded.lrc;
        // Starts from the present text, so fields other than `info` and `lrc` are kept. The result
        // has to be in `lyric->src` before tryUpdateTitle(), which looks for the title there.
        LyricSrcEntity_c src = lyric->src ? LyricSrcRef_c::lyricOf(*lyric->src) : LyricSrcEntity_c();
        src.info = decoded.info;
        src.lrc = decoded.lrc;
        lyric->src = std::make_shared<LyricSrcRef_c>(std::move(src));
    }
    tryUpdateTitle();
    if (!m_list || m_list->lines().isEmpty())
        MyPopup::showEasyToast(u"粘贴内容解析完成"_s);
    // Cleared only after decoding. The watcher then refreshes the list, which already holds the
    // new lines.
    clipboardText.notify(QString());
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

// Updates the page's lyric in memory; nothing goes to the store here. `lines` is a reference and
// is safe to read because the body has no wait: a co_await placed before the copy would let the
// caller's list go away first.
QCoro::Task<bool> LyricSrcEditListPage::commit(const QList<LyricSrcItemEntity_c> &lines, bool isChange)
{
    LyricSrcEntity_c src = lyric->src ? LyricSrcRef_c::lyricOf(*lyric->src) : LyricSrcEntity_c();
    src.lrc = lines;
    lyric->src = std::make_shared<LyricSrcRef_c>(std::move(src));
    lyric->srcAvailable = true;
    lyric->updateTimeType(true);
    // Only ever raises the flag; a commit without a change leaves earlier changes marked.
    if (isChange)
        isChanged.notify(true);
    co_return true;
}

bool LyricSrcEditListPage::isSaving() const { return m_saving->value().value_or(false); }

// Checks the name, commits the lines, creates or updates the record, uploads the text and closes
// the page. A failing step answers false and leaves the page open. After the first wait the page
// is reached only through `self`, while `record` keeps the lyric alive, so a save goes on even if
// the page is closed.
QCoro::Task<bool> LyricSrcEditListPage::save()
{
    QPointer<LyricSrcEditListPage> self(this);
    const QString name = nameText.value();
    if (!LyricStore::isValidLyricName(name)) {
        MyPopup::showEasyToast(u"歌词名称 不符合要求, 限制1 ~ 255个字符"_s);
        nameFocus->requestFocus();
        co_return false;
    }
    lyric->name = name;
    std::shared_ptr<LyricEntity_c> record = lyric;
    auto ctrl = controller();
    auto commitNow = ctrl->editSave(true, [self](const QList<LyricSrcItemEntity_c> &lines, bool isChange) -> QCoro::Task<bool> {
        if (!self)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return self->commit(lines, isChange);
    });
    co_await std::move(commitNow);
    QPointer<LyricStore> store = LyricStore::to();
    if (!store)
        co_return false;
    // A negative id means the store has no record of this lyric yet.
    if (record->lrcid < 0) {
        const LyricEntity_c toCreate = *record;
        auto create = store->post_add_create_lyric(toCreate);
        const std::optional<qint64> id = co_await std::move(create);
        if (!id || *id < 0 || !store)
            co_return false;
        // Kept at once: if a later step fails, the next save finds an id and updates this record
        // instead of creating a second one.
        record->lrcid = *id;
        auto reload = store->load_created();
        co_await std::move(reload);
        if (!store)
            co_return false;
    } else {
        const LyricEntity_c toUpdate = *record;
        auto setInfo = store->post_set_create_info(toUpdate);
        const bool ok = co_await std::move(setInfo);
        if (!ok || !store)
            co_return false;
    }
    const LyricSrcEntity_c src = record->src ? LyricSrcRef_c::lyricOf(*record->src) : LyricSrcEntity_c();
    // The cache takes the new text before the upload, whatever the upload answers.
    store->lrcSrcCache.set(record->lrcid, src);
    // If this lyric is the one the store currently shows, it is set again with the new text,
    // keeping its source binding, info and type.
    if (const auto current = store->slyric.value(); current && current->lrcid == record->lrcid) {
        const std::optional<MySrc_c> binding = store->slyricSrc.value();
        store->setSlyric_bySrc(src, record->lrcid, store->slyricType, binding, current->src_info, current->type);
    }
    const LyricEntity_c toUpload = *record;
    auto upload = store->post_set_create_src(toUpload);
    const bool uploaded = co_await std::move(upload);
    // Also false when the upload went through but the page has closed meanwhile, as there is no
    // page left to close.
    if (!uploaded || !self)
        co_return false;
    if (self->closeSaved)
        self->closeSaved();
    co_return true;
}
