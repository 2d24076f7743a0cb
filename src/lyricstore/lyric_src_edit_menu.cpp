// The lyric maker page's list menu (batch offset, LRC export, download, reload, key help), its
// empty view with the help sheet, and the help text.
#include "lyricstore/lyric_src_edit_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/markdown_view.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "lyrics/lrc_codec.h"
#include "lyricstore/lyric_src_edit_list.h"
#include "lyricstore/lyric_src_edit_stamp.h"
#include "lyricstore/lyric_store.h"
#include "shell/global_store.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// `icon` and `img` fill two separate fields, and the rows here set at most one of them: the time
// row passes an icon, the download row an image, the key help row neither. The tap handler drops
// the list, row and index it receives, so an action has to capture what it needs.
MySettingListItemData_c makerMenuRow(std::optional<QString> icon, std::optional<QString> img, QString title,
                                     std::optional<QString> info, std::function<void()> action)
{
    MySettingListItemData_c row;
    row.leaderSvgName = std::move(icon);
    row.leaderSvgImg = std::move(img);
    row.title = std::move(title);
    row.infoCross = std::move(info);
    // Reads `row.infoCross` and not `info`, which has been moved from by now.
    row.longInfo = MySettingListItemData_c::isLongInfo(row.infoCross);
    row.normalAction = [] { return new MySimpleBtn_right; };
    row.onItemTap = [action](MySettingList *, const MySettingListItemData_c &, int) { action(); };
    return row;
}

// The batch offset sheet's body: the direction word over the step buttons; the value is kept in
// `value` and the body rebuilds its parts on each change.
class MakerOffsetBody : public QWidget
{
public:
    // The value is shared with the confirm handler in batchOffset(), which reads the last number
    // set here, so the body has to write into this object and never replace it.
    explicit MakerOffsetBody(std::shared_ptr<qint64> value) : m_value(std::move(value))
    {
        setObjectName(u"offsetBody"_s);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(int(r(30)), int(r(10)), int(r(30)), int(r(10)));
        rebuild();
    }

private:
    void rebuild()
    {
        // takeAt() hands over the layout item only. The widget inside belongs to the body and
        // needs its own deletion, or the old row would stay visible under the new one.
        while (QLayoutItem *it = m_layout->takeAt(0)) {
            if (QWidget *w = it->widget())
                w->deleteLater();
            delete it;
        }
        auto *dir = new MyTextMain(LyricSrcEditStamp_c::offsetDirection(*m_value));
        dir->align = Qt::AlignCenter;
        dir->setObjectName(u"offsetDirection"_s);
        dir->setMinimumHeight(int(r(70)));
        m_layout->addWidget(dir);
        // Steps are in milliseconds, the unit of `m_value`: the large buttons move by 1000 (one
        // second), the small ones by 10.
        MySetBtnsOptions o;
        o.interval = 1000;
        o.littleInterval = 10;
        o.svgName = u"time"_s;
        QPointer<MakerOffsetBody> self(this);
        QWidget *btns = MyCtrlBtns::buildSetBtns(
            [self](std::optional<double> v) {
                // A missing value counts as 0, which batchOffset() refuses to apply.
                if (!self)
                    return;
                *self->m_value = v ? qint64(std::llround(*v)) : 0;
                // Queued because rebuild() replaces the very buttons this callback comes from;
                // their handler returns first. The second check covers a body that has gone before
                // the queued call runs.
                QMetaObject::invokeMethod(self, [self] { if (self) self->rebuild(); }, Qt::QueuedConnection);
            },
            [](double v) { return LyricSrcEditStamp_c::offsetValueText(qint64(std::llround(v))); }, double(*m_value), o);
        btns->setObjectName(u"offsetBtns"_s);
        m_layout->addWidget(btns);
    }

    std::shared_ptr<qint64> m_value;
    QVBoxLayout *m_layout;
};

// The page pointer is a parameter, so the coroutine frame keeps its own copy while the add action
// waits for the user. The page may be closed by then, hence the second check before the title is
// filled from the new text.
QCoro::Task<> makerEmptyAdd(QPointer<LyricSrcEditListPage> page)
{
    if (!page || !page->editList())
        co_return;
    auto add = page->editList()->onAddTapDo();
    co_await std::move(add);
    if (page)
        page->tryUpdateTitle();
}

// A free coroutine and not a capturing lambda: captures live in the lambda object and would dangle
// once that is destroyed, while parameters live in the frame.
QCoro::Task<std::optional<MyListCtrlBehavior_e>> makerPasteAction(QPointer<LyricSrcEditListPage> page)
{
    if (!page)
        co_return std::nullopt;
    auto paste = page->paste();
    co_return co_await std::move(paste);
}

// Runs the paste under the controller's autoSave, which gets the behaviour that paste() answers.
// The local `ctrl` shares ownership, so the controller stays alive even if the page closes during
// the wait.
QCoro::Task<> makerEmptyPaste(QPointer<LyricSrcEditListPage> page)
{
    if (!page || !page->editList())
        co_return;
    std::shared_ptr<MyListControllerBase> ctrl = page->editList()->typedController;
    auto run = MyListControllerBase::autoSave(ctrl, [page]() { return makerPasteAction(page); });
    co_await std::move(run);
}

} // namespace

// Puts the maker's own rows around the standard ones: offset, export, download and reload before
// them, key help last. Each action checks the page again, since a tap may come after it has
// closed.
QList<MySettingListItemData_c> LyricSrcEditListPage::menuRows(QList<MySettingListItemData_c> standard, bool isEdit)
{
    QPointer<LyricSrcEditListPage> self(this);
    QList<MySettingListItemData_c> rows;
    rows << makerMenuRow(u"time"_s, std::nullopt, u"批量偏移时间"_s, u"如果未选择歌词，则默认全选"_s, [self] {
        if (self)
            snvDetach(self->batchOffset(), "LyricSrcEditListPage.offset");
    });
    rows << makerMenuRow(u"upload"_s, std::nullopt, u"导出 LRC"_s, u"输出为 LRC 展示，方便复制和检查"_s, [self] {
        if (self)
            snvDetach(self->exportLrc(), "LyricSrcEditListPage.export");
    });
    rows << makerMenuRow(std::nullopt, u"download"_s, SnvTranslationExtension::xtr(u"btn_download"_s), std::nullopt, [self] {
        if (self)
            snvDetach(self->download(), "LyricSrcEditListPage.download");
    });
    // Edit mode leaves this row out, as reloading would replace the lines being edited with the
    // stored ones.
    if (!isEdit && editList())
        rows << editList()->reloadMenuRow();
    rows += standard;
    rows << makerMenuRow(std::nullopt, std::nullopt, SnvTranslationExtension::xtr(u"btn_defaultKeyboard"_s), u"更轻松快捷的制作体验"_s,
                         [self] {
                             if (self)
                                 snvDetach(self->showKeyHelp(), "LyricSrcEditListPage.keys");
                         });
    return rows;
}

// Shifts the checked lines, or all lines when none is checked, and then saves the list.
// offsetTime() gets seconds, so 1500 ms goes in as 1.5.
void LyricSrcEditListPage::applyOffset(qint64 ms)
{
    LyricSrcEditList *list = editList();
    if (!list)
        return;
    QList<LyricSrcItemEntity_c> &lines = list->lines();
    // A copy, so sorting and thinning it leaves the controller's own check list alone.
    QList<int> checked = list->typedController->checkIndexList;
    int count = 0;
    if (checked.isEmpty()) {
        Lyriczq_c::offsetTime(lines, double(ms) / 1000.0);
        count = int(lines.size());
    } else {
        std::sort(checked.begin(), checked.end());
        checked.erase(std::unique(checked.begin(), checked.end()), checked.end());
        for (int i : std::as_const(checked)) {
            // An index that no longer fits the list is skipped and not counted in the toast.
            if (i < 0 || i >= lines.size())
                continue;
            // offsetTime() works on a whole list, so the line goes through a list of one and is
            // written back.
            QList<LyricSrcItemEntity_c> one{lines[i]};
            Lyriczq_c::offsetTime(one, double(ms) / 1000.0);
            lines[i] = one.first();
            ++count;
        }
    }
    MyPopup::showEasyToast(u"已调整 "_s + QString::number(count) + u" 行歌词时间"_s);
    isChanged.notify(true);
    list->clearLyricWordIndex(true);
    snvDetach(list->onEditSaveDo(), "LyricSrcEditListPage.offsetSave");
}

// Closes the menu, opens the list's edit mode and asks for the offset. The number starts at 0 and
// is shared by the sheet's body and the confirm handler.
QCoro::Task<> LyricSrcEditListPage::batchOffset()
{
    MyPopup::closeTop();
    QPointer<LyricSrcEditListPage> self(this);
    if (LyricSrcEditList *list = editList())
        list->typedController->ensureEditOpen();
    auto value = std::make_shared<qint64>(0);
    MyBottomSheetOptions_c o;
    o.depict = u"• 1 秒 = 1000 毫秒"_s;
    o.onConfirm = [self, value] {
        // Zero would change nothing: the toast explains it and the early return leaves the sheet
        // open for another try.
        if (*value == 0) {
            MyPopup::showEasyToast(u"请设置偏移时间"_s);
            return;
        }
        MyPopup::closeTop();
        if (self)
            self->applyOffset(*value);
    };
    auto show = MyPopup::showBottomSheet([value] { return new MakerOffsetBody(value); }, u"批量偏移时间"_s, o);
    co_await std::move(show);
}

// Encodes the controller's current lines and not `lyric->src`, so edits that have not been
// committed are exported too. Without a list the encoder gets no lines.
QString LyricSrcEditListPage::exportText() const
{
    const QList<LyricSrcItemEntity_c> lines = m_list ? m_list->typedController->list : QList<LyricSrcItemEntity_c>();
    return Lyriczq_c::encodeLrcString(lines, Lyriczq_c::defEncodeInfo());
}

QCoro::Task<> LyricSrcEditListPage::exportLrc()
{
    MyPopup::closeTop();
    // The text is taken once; the label and the copy button both use this snapshot, so what is
    // copied equals what is shown, even if the page has closed.
    const QString text = exportText();
    auto *label = new QLabel(text);
    label->setObjectName(u"exportText"_s);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    MyAlertOptions_c o;
    o.content = label;
    o.textConfirm = u" 复制 "_s;
    o.onConfirm = [text] {
        if (QClipboard *c = QApplication::clipboard())
            c->setText(text);
        MyPopup::showEasyToast(u"已复制"_s);
        MyPopup::closeTop();
        return QVariant();
    };
    auto show = MyPopup::showAlert(u"导出 LRC 歌词"_s, o);
    co_await std::move(show);
}

// Name and lines are copied before the wait, and after it only locals are used, so the page may
// close while the file is written.
QCoro::Task<> LyricSrcEditListPage::download()
{
    MyPopup::closeTop();
    QPointer<LyricStore> store = LyricStore::to();
    if (!store || !m_list)
        co_return;
    const QString name = LyricSrcEditStamp_c::downloadName(lyric->name, lyric->artist);
    const QList<LyricSrcItemEntity_c> lines = m_list->typedController->list;
    auto save = store->saveLyricToFile(lines, name);
    const std::optional<QString> path = co_await std::move(save);
    // No path means no file was written; the coroutine ends without the success alert.
    if (!path)
        co_return;
    // Made absolute for display and for the folder button, which strips the file name:
    // `/music/a.lrc` opens `/music`.
    const QString abs = QFileInfo(*path).absoluteFilePath();
    MyAlertOptions_c o;
    o.contentStr = u"歌词文件位置："_s + abs;
    o.textConfirm = u"打开文件夹"_s;
    o.onConfirm = [abs] {
        snvDetach(GlobalStore::openDirectory(QFileInfo(abs).absolutePath()), "LyricSrcEditListPage.openDir");
        MyPopup::closeTop();
        return QVariant();
    };
    auto show = MyPopup::showAlert(u"歌词下载成功"_s, o);
    co_await std::move(show);
}

// Mirrors the key map in handleKey() by hand: a key added or changed there needs its row here, and
// the five seconds stand for the 5000 ms of the shiftCurrent methods.
QList<QPair<QString, QString>> LyricSrcEditListPage::keyHelpRows()
{
    return {
        {u"回车键 Enter"_s, u"按[行]敲入时间给当前高亮歌词"_s},
        {u"按键 ' \" (引号)"_s, u"[按键引号]一般在回车键（Enter）的左边，按[字]敲入时间给当前高亮歌词"_s},
        {u"按键 \\ | (反斜杠和竖杠)"_s, u"[按键反斜杠]一般在回车键（Enter）的上边，复制上一行的时间给当前高亮歌词"_s},
        {u"按键 - _ (减号和下划线)"_s, u"[按键减号]一般在删除键（Back）的左边，重置当前高亮行的逐字时间"_s},
        {u"空格键 Space"_s, u"从当前高亮歌词的时间开始播放"_s},
        {u"方向键上 ^ 或 按键 W"_s, u"歌词高亮位置向上移动"_s},
        {u"方向键下 v 或 按键 S"_s, u"歌词高亮位置向下移动"_s},
        {u"方向键左 < 或 按键 A"_s, u"音乐播放回退5秒"_s},
        {u"方向键右 > 或 按键 D"_s, u"音乐播放前进5秒"_s},
    };
}

QCoro::Task<> LyricSrcEditListPage::showKeyHelp()
{
    MyPopup::closeTop();
    QList<MySettingListItemData_c> rows;
    // The range-for keeps the returned temporary list alive for the whole loop. The rows get no
    // tap action; they are there to be read.
    for (const auto &[title, info] : keyHelpRows()) {
        MySettingListItemData_c row;
        row.title = title;
        row.infoCross = info;
        row.longInfo = MySettingListItemData_c::isLongInfo(row.infoCross);
        rows << row;
    }
    MySelectOptions_c o;
    o.data = rows;
    auto show = MyPopup::showSelect(u"应用内键盘快捷键"_s, o);
    co_await std::move(show);
}

// Each entry becomes one Markdown line. The text quotes button labels from buildBtns(), such as
// 敲行, 敲字 and 保存, so a renamed label has to be changed here too.
QString LyricSrcEditListPage::helpMarkdown()
{
    return QStringList{
        u"* 这里可以自制歌词。"_s,
        u"## 操作"_s,
        u"* 让当前正在播放的歌曲为希望制作的歌词对应的歌曲。"_s,
        u"* 点击`添加歌词内容`，将希望制作的歌曲的歌词复制并添加进来，将看到歌词被按行分为一个列表。"_s,
        u"* 当听到歌曲播放到当前高亮的歌词行时，点击`敲行`或`敲字`即可，随后将自动向下滚动，重复这一操作。"_s,
        u"* 全部歌词行的时间完成后点击`保存`完成。"_s,
        u"- 键盘快捷键请点击`歌词列表右上角三个点`查看"_s,
        u"## 翻译歌词"_s,
        u"- 如果正在制作的是包含翻译的歌词，当移动到翻译歌词时点击`复制上一行歌词`，让翻译歌词的时间和原文时间一致。"_s,
        u"## 逐字歌词"_s,
        u"- 制作逐字歌词（K歌歌词）操作也是差不多的，但速度更快更难"_s,
        u"- 点击`敲字`按字打入时间，如果希望在某一行重来，可点击这一行右边的`定位`按钮"_s,
        u"- `敲行`会清空这一行的逐字时间"_s,
        u"- 降低播放速度：您可以在`播放页面-左滑两次-降低播放速度`再制作"_s,
    }.join(u'\n');
}

// Offers help and adding text, plus a paste button when the clipboard held something usable. The
// list calls it through the emptyBuilder set in buildList().
QWidget *LyricSrcEditListPage::buildEmpty()
{
    QPointer<LyricSrcEditListPage> self(this);
    auto *col = new QWidget;
    col->setObjectName(u"makerEmpty"_s);
    auto *l = new QVBoxLayout(col);
    l->setContentsMargins(0, int(r(20)), 0, int(r(20)));
    l->setSpacing(int(r(50)));
    const QString help = SnvTranslationExtension::xtr(u"btn_help"_s);
    MyBtnParams hp;
    hp.svgName = u"help"_s;
    hp.text = u" "_s + help + u" "_s;
    // Captures only the title string, so the help sheet does not depend on the page.
    hp.onTap = [help] {
        snvDetach(MyPopup::showBottomSheet([]() -> QWidget * { return new MyMarkdown(helpMarkdown(), std::nullopt, false); }, help),
                  "LyricSrcEditListPage.help");
    };
    auto *helpBtn = new MyBtn(hp);
    helpBtn->setObjectName(u"makerHelp"_s);
    l->addWidget(helpBtn, 0, Qt::AlignHCenter);

    MyBtnParams ap;
    ap.svgName = u"add_circle_l"_s;
    ap.text = u"添加歌词内容"_s;
    ap.selected = true;
    ap.onAsyncTap = [self]() { return makerEmptyAdd(self); };
    auto *addBtn = MyBtn::loading(ap);
    addBtn->setObjectName(u"makerAdd"_s);
    l->addWidget(addBtn, 0, Qt::AlignHCenter);

    // analyseClipBoard() keeps multi-line text only, and paste() clears it, so the button is not
    // offered again for text already taken.
    if (!clipboardText.value().isEmpty()) {
        MyBtnParams pp;
        pp.svgName = u"page"_s;
        pp.text = LyricSrcEditStamp_c::pasteLabel(clipboardText.value());
        pp.selected = true;
        pp.onAsyncTap = [self]() { return makerEmptyPaste(self); };
        auto *pasteBtn = MyBtn::loading(pp);
        pasteBtn->setObjectName(u"makerPaste"_s);
        l->addWidget(pasteBtn, 0, Qt::AlignHCenter);
    }
    return col;
}
