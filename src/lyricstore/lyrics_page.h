#pragma once
// The page of the signed-in user's own lyrics on the maker's server ("/lyrics"): the server lyric
// list over the lyric store's created lyrics, refreshed on every store update and sign-in change;
// opens the lyric maker to add or edit a lyric, removes lyrics on the server, and uploads local
// ".lrc" files from its menu.
//
//   SnvRoute_c::registerPage(u"/lyrics"_s, [](const QVariant &) { return LyricsPage::build(); });

#include "lyricstore/lyric_entity_list.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

class LyricsPage
{
public:
    static constexpr const char *route = "/lyrics";
    // The lyric maker's route (opened with a lyric to edit, or with nothing to create one).
    static constexpr const char *makerRoute = "/lyric/srcEditList";

    static QWidget *build(QWidget *parent = nullptr);
    // The controller of the page's list (the page widget or any child of it), or null.
    static LyricEntityCtrl_c controllerOf(QWidget *pageOrChild);
    // The list view the page shows now, or null.
    static MyListWidget<LyricEntity_c> *listOf(QWidget *page);

    // A new controller: no items under shimmer, the automatic layout without grid; its first load
    // takes the store's created lyrics and ends the shimmer.
    static LyricEntityCtrl_c newController();
    // The store's created lyrics into the controller (without a separate refresh when `notify`
    // is false); false when the store gives none.
    static QCoro::Task<bool> takeCreated(std::weak_ptr<MyListController<LyricEntity_c>> ctrl, bool notify = true);
    // The options the page gives the list; `signedIn` shows the edit-mode and empty-view add buttons.
    static LyricEntityListArgs_c listArgs(LyricEntityCtrl_c ctrl, bool signedIn);

    // Opens the maker on the lyric at `index`; when it closes saved (result true) the lyric's text
    // is read again from the server into the list.
    static QCoro::Task<> onItemTap(std::weak_ptr<MyListController<LyricEntity_c>> ctrl, LyricEntity_c lyric, int index);
    // Removes the checked lyrics on the server, the last checked first, one call after the other;
    // the checks are cleared and the store's list taken.
    static QCoro::Task<std::optional<MyListCtrlBehavior_e>> removeChecked(std::weak_ptr<MyListController<LyricEntity_c>> ctrl,
                                                                          QList<int> checked);
    // Removes one lyric on the server and takes the store's list; answers false (the list was
    // replaced here).
    static QCoro::Task<bool> removeOne(std::weak_ptr<MyListController<LyricEntity_c>> ctrl, LyricEntity_c lyric);
    // The menu entry: picks ".lrc" files and uploads the non-empty paths (nothing when cancelled).
    static QCoro::Task<> uploadLocalFiles();
    // The menu's own row ("上传本地歌词文件").
    static MySettingListItemData_c uploadMenuRow();

    // The file picker for several ".lrc" files: the chosen paths, empty when cancelled. Tests
    // replace it.
    static std::function<QCoro::Task<QStringList>()> &pickLyricFiles();
};
