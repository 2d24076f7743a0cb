#pragma once
// The music-cloud song picker ("选择音乐云盘歌曲"): its state while the sheet is open (the chosen
// songs in choosing order, the chosen file ids, the search history of row 1120004) and its views.
// MusicCloudBottomSheet::showSelectMusicCloudSong opens it.

#ifndef Q_MOC_RUN
#include "kit/search_history.h"
#include "lists/song_bottom_sheet.h"
#include "musiccloud/music_cloud_list.h"
#endif

#include <QPointer>
#include <QSet>

#include <memory>

class MyBtn;
class MyTextCross;

class MusicCloudPicker_c
{
public:
    using Row = MusicCloudListItem_c;

    QList<SongEntity_c> chosen;
    QSet<QString> marks; // file ids of the chosen rows
    std::shared_ptr<MySearchHistory> history = std::make_shared<MySearchHistory>(MySearchHistory::songRow);
    bool confirmed = false;
    MusicCloudCtrlPtr ctrl;
    QPointer<MusicCloudList> list;
    QPointer<MyTextCross> count;
    QPointer<MyBtn> toggle;
    std::weak_ptr<MyListController<SongEntity_c>> chosenCtrl;

    bool isChosen(const Row &row) const { return row.file && marks.contains(row.file->fileNameId); }
    // Chooses or unchooses a file row; a row without a file id or song gets "不可选择这一项".
    void tapRow(const Row &row);
    // Every shown row chosen (there is one): the button clears; else all file rows chosen.
    bool allChosen() const;
    void selectAll();
    // Takes a song out of the choice (the chosen-songs sheet's minus button).
    void removeChosen(const SongEntity_c &song);
    void clear();
    // Rows of the loaded root folder for the keyword: all for an empty one, else file rows whose
    // song name or artist matches.
    static QList<Row> searchRows(const QString &word);
    void search(const QString &word);
    // What the sheet answers.
    std::optional<QList<SongEntity_c>> result() const;
    // Count text, select-all button, both lists.
    void refresh();

    // The sheet's body and the chosen-songs sheet's body (tests render them).
    static QWidget *buildBody(std::shared_ptr<MusicCloudPicker_c> st);
    static QWidget *buildChosenBody(std::shared_ptr<MusicCloudPicker_c> st);
    static QCoro::Task<> showChosen(std::shared_ptr<MusicCloudPicker_c> st);
    // The list's first load: the loaded folder's rows at once, else shimmer, a load, 500 ms, rows.
    static QCoro::Task<> firstLoad(std::weak_ptr<MusicCloudCtrl> weak);
};
