#pragma once
// The equaliser page ("/setting/musicplay/eq"): named presets of bands, the selected preset's
// bands with their gains, bulk input and export of bands, and the equaliser switch. Every band
// change goes through saveList: the player gets the bands at once (AudioStore::setEQlist), then
// rows 1130006, 1130015 and 1130014 are written in that order.

#include "core/stream.h"
#include "kit/list/list_types.h"
#include "settings/eq_config.h"
#include "shell/page_frame.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

template<typename T>
class MyListController;
class MyBtn;

class MusicEQSettingPage : public MyPageBase
{
    Q_OBJECT
public:
    explicit MusicEQSettingPage(QWidget *parent = nullptr);
    ~MusicEQSettingPage() override;

    QList<MyEQConfigPage_c> pageList = MyEQConfigPage_c::defaultPagelist();
    Streamzq_c<int> pageIndex{0};
    std::shared_ptr<MyListController<MyEQConfigItem_c>> controller;
    // True once the first load has put the stored presets in place.
    bool loaded = false;

    // The one write path of band edits (see the header comment).
    QCoro::Task<void> saveList(QList<MyEQConfigItem_c> bands);
    // The change step of one band: the band takes `band`, the list refreshes, then saveList.
    void changeBand(int index, MyEQConfigItem_c band);
    // The bulk input: merges the pairs of the confirmed text; SaveAndUpdate once text was
    // confirmed, None when the input page was left.
    QCoro::Task<std::optional<MyListCtrlBehavior_e>> onAddTap();
    // Merges bulk text into the band list (what a confirmed bulk input does).
    void mergeBulk(const QString &text);
    QCoro::Task<> editFrequency(int index);
    QCoro::Task<> showDetail(int index);
    QCoro::Task<> showSelectPage();
    void showExport();
    // The current bands as export text.
    QString exportText() const;
    // The selected preset (a valid index is kept by every path).
    const MyEQConfigPage_c &currentPage() const;
    // The sheet's end: the band list shows the selected preset, the player gets its bands, then
    // rows 1130015 and 1130006 are written.
    QCoro::Task<void> applySelectedPage();

    QWidget *presetBar() const { return m_bar; }
    QWidget *bandList() const { return m_list; }

signals:
    void loadedChanged();

private:
    QCoro::Task<void> firstLoad();
    QWidget *buildPresetBar();
    QWidget *buildList();
    QWidget *buildEmpty();
    QWidget *m_bar = nullptr;
    QWidget *m_list = nullptr;
    MyBtn *m_presetBtn = nullptr;
    StreamzqSubscriptions_c m_subs;
};
