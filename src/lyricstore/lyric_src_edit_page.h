#pragma once
// The lyric maker's page ("/lyric/srcEditList"): the name input, the line list with its keyboard
// shortcuts, the playback and stamping buttons, the list menu (batch offset, LRC export, download,
// reload, key help), the empty view with help, add and paste, and saving the lyric to the maker's
// server as one of the user's lyrics. Opened with a LyricEntity_c to edit, or with nothing to make
// a new one; closes with the result true after a successful save.
//
//   SnvRoute_c::registerPage(u"/lyric/srcEditList"_s, [](const QVariant &a) { return new LyricSrcEditListPage(a); });

#include "core/stream.h"
#include "data/lyric_entity.h"
#include "kit/list/list_controller.h"
#include "kit/rx_obj.h"
#include "lyrics/lyric_src_entity.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class LyricSrcEditList;
class MyBtn;
class MyFocusNode_c;
class MyInput;
class QBoxLayout;
class LoopTimer_c;

class LyricSrcEditListPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *route = "/lyric/srcEditList";

    explicit LyricSrcEditListPage(const QVariant &argument, QWidget *parent = nullptr);
    ~LyricSrcEditListPage() override;

    // A never saved lyric: access 200, copyright 10, from_action 200.
    static LyricEntity_c newLyric();

    std::shared_ptr<LyricEntity_c> lyric;
    std::shared_ptr<MyListController<LyricSrcItemEntity_c>> controller();
    Streamzq_c<QString> nameText{QString()};
    Streamzq_c<bool> isChanged{false, true};
    Streamzq_c<QString> clipboardText{QString()};
    MyFocusNode_c *listFocus = nullptr;
    MyFocusNode_c *nameFocus = nullptr;
    LyricSrcEditList *editList() const;
    MyInput *nameInput() const { return m_name; }
    QWidget *listArea() const { return m_listArea; }

    // Stamping (Enter, the quote key and the backslash key).
    void insertTime(bool isLastLineTime = false, bool isWordTime = false);
    static bool isWord(const QString &c);
    void shiftCurrent_add();
    void shiftCurrent_sub();
    // The speed button: the next speed of the cycle.
    void nextSpeed();
    void tryUpdateTitle();
    void analyseClipBoard();
    // The paste button's action (a list action).
    QCoro::Task<std::optional<MyListCtrlBehavior_e>> paste();
    // The save button: false when a step stopped it.
    QCoro::Task<bool> save();
    bool isSaving() const;
    // The list's commit: its lines into the lyric, the timing kind, the changed flag.
    QCoro::Task<bool> commit(const QList<LyricSrcItemEntity_c> &lines, bool isChange);
    // A key of the list area; true when it is one of the shortcuts.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    // Closes the page after a successful save (tests replace it).
    std::function<void()> closeSaved;

    // The list menu's rows around the standard ones (batch offset, export, download, reload,
    // key help), the menu's actions, the empty view and the help text: lyric_src_edit_menu.cpp.
    QList<MySettingListItemData_c> menuRows(QList<MySettingListItemData_c> standard, bool isEdit);
    QCoro::Task<> batchOffset();
    void applyOffset(qint64 ms);
    QString exportText() const;
    QCoro::Task<> exportLrc();
    QCoro::Task<> download();
    QCoro::Task<> showKeyHelp();
    QWidget *buildEmpty();
    static QString helpMarkdown();
    // The key help's nine rows (title, explanation).
    static QList<QPair<QString, QString>> keyHelpRows();

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *buildTitle();
    QWidget *buildBtns();
    QWidget *buildList();
    void arrange();
    void refreshBtns();

    std::shared_ptr<MyListController<LyricSrcItemEntity_c>> m_ctrl;
    QPointer<LyricSrcEditList> m_list;
    QWidget *m_body = nullptr;
    QWidget *m_listArea = nullptr;
    MyInput *m_name = nullptr;
    QWidget *m_btns = nullptr;
    QWidget *m_side = nullptr; // the side column of the row layout, or the scrolling column
    QBoxLayout *m_layout = nullptr;
    std::optional<bool> m_column;
    QPointer<MyBtn> m_speedBtn;
    QPointer<MyBtn> m_playBtn;
    QPointer<MyBtn> m_saveBtn;
    std::shared_ptr<MyRxObj_c<bool>> m_saving;
    StreamzqSubscriptions_c m_subs;
    std::unique_ptr<LoopTimer_c> m_focusTimer;
    std::unique_ptr<LoopTimer_c> m_loadTimer;
};
