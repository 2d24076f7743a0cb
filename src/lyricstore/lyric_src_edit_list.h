#pragma once
// The lyric maker's line list: the lines of the lyric under edit with the current line (drawn as
// a karaoke line following the maker's word preview), its time box (tap: the time editor), its
// text (tap: the text edit) and its buttons (make current, play from here; remove in edit mode);
// adding text (LRC, several lines), removing checked lines and reloading the stored text. The
// page hands it its controller, the lyric, its empty view, its menu and its commit.
//
//   auto *list = new LyricSrcEditList(ctrl, lyric, {.emptyBuilder = ..., .onMenuTap = ..., .onEditSave = commit});
//   list->setLyricLineIndex(2);

#include "core/stream.h"
#include "data/lyric_entity.h"
#include "kit/list/list_widget.h"
#include "lyrics/lyric_src_entity.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class WordLyricController;

using LyricLineCtrl_c = std::shared_ptr<MyListController<LyricSrcItemEntity_c>>;

struct LyricSrcEditListArgs_c
{
    using EditSaveFun = std::function<QCoro::Task<bool>(const QList<LyricSrcItemEntity_c> &, bool isChange)>;
    std::function<QWidget *()> emptyBuilder;
    MyList::MenuTapFun onMenuTap;
    EditSaveFun onEditSave;
};

class LyricSrcEditList : public MyListWidget<LyricSrcItemEntity_c>
{
public:
    LyricSrcEditList(LyricLineCtrl_c controller, std::shared_ptr<LyricEntity_c> lyric, LyricSrcEditListArgs_c args,
                     QWidget *parent = nullptr);
    ~LyricSrcEditList() override;

    const std::shared_ptr<LyricEntity_c> lyric;
    // The line the next stamp goes to; equal to the line count once every line is done.
    int lyricLineIndex = 0;
    // The word cursor of the current line.
    int lyricWordIndex = 0;
    // The word preview of the current line (milliseconds); set by the maker, never by the player.
    Streamzq_c<qint64> wordPosition{0};
    WordLyricController *wordController();

    QList<LyricSrcItemEntity_c> &lines() { return typedController->list; }
    void setLyricLineIndex(int i);
    void clearLyricWordIndex(bool update = false);
    void lyricLineIndex_add();
    void lyricLineIndex_sub();
    void scrollToLineIndex();
    const LyricSrcItemEntity_c *getLine(int i) const;
    // Plays from line i: seeks to its time (0 for an untimed line) and starts playback.
    QCoro::Task<> setCurrent(int i);
    // Redraws the rows.
    void refreshList();

    // Tapping a line's parts.
    void editTime(int i);
    QCoro::Task<> editText(int i);
    // The add action: LRC text after the current line (the whole list when empty).
    QCoro::Task<std::optional<MyListCtrlBehavior_e>> addText();
    // The reload entry: the stored text again (nothing when the store has none).
    QCoro::Task<> reload();
    // The reload menu row ("刷新").
    MySettingListItemData_c reloadMenuRow();

    // The text input page (title, tip, first text, accept): the accepted text, or none when the
    // page closed otherwise. `accept` answers false to keep the page open. Tests replace it.
    using AskText = std::function<QCoro::Task<std::optional<QString>>(QString title, QString tip, QString text,
                                                                      std::function<bool(const QString &)> accept)>;
    static AskText &askText();

    // --- list hooks
    QWidget *buildItemLeading(int index) override;
    QWidget *buildItemInfo(int index) override;
    QWidget *buildItemActions(int index) override;
    QWidget *buildEmpty() override;
    MyListBase::IndexTest selectedFun() override;
    MyListCtrlBtn_c<BehaviorAction> onAddTapFun() override;
    MyListCtrlBtn_c<RemoveDoFun> onRemoveDoFun() override;
    std::function<QString(int)> onRemoveDoItemTipFun() override;
    MyListCtrlBtn_c<PositionFun> onPositionTapFun() override;
    MenuTapFun onMenuTapFun() override;
    MyListCtrlBtn_c<EditSaveFun> onEditSaveFun() override;

private:
    QWidget *lineWidget(int index);
    LyricSrcEditListArgs_c m_args;
    std::unique_ptr<WordLyricController> m_word;
};
