#pragma once
// The "更多" menu of the remote-control page and its sheets: the peer's lyric choice, another list
// to play, seek steps, volumes, speed, night mode, hide or show, close, reconnect and the peer's
// information. Every control acts on the peer.

#include "kit/setting_rows.h"

#include <QList>

#include <qcoro/qcorotask.h>

class LanServerCtrlpage;
class QWidget;

class LanRemoteMenu
{
public:
    // Builds the page's menuList the first time, then shows it.
    static void show(LanServerCtrlpage *page);
    static QList<MySettingListItemData_c> buildRows(LanServerCtrlpage *page);

    static QCoro::Task<> chooseLyric(LanServerCtrlpage *page);
    static QCoro::Task<> playOtherList(LanServerCtrlpage *page);
    static QCoro::Task<> reconnect(LanServerCtrlpage *page);
    static void showSeekSheet(LanServerCtrlpage *page);
    static void showVolumeSheet(LanServerCtrlpage *page);
    static void showSpeedSheet(LanServerCtrlpage *page);

    // The sheets' bodies (the sheets show them; tests render them).
    static QWidget *buildSeekBody(LanServerCtrlpage *page);
    static QWidget *buildVolumeBody(LanServerCtrlpage *page);
    static QWidget *buildSpeedBody(LanServerCtrlpage *page);

    // The commands of the sheets.
    static void sendAppVolume(LanServerCtrlpage *page, std::optional<double> value);
    static void sendSystemVolume(LanServerCtrlpage *page, std::optional<double> value);
    static void sendSpeed(LanServerCtrlpage *page, std::optional<double> value);
    static void sendNight(LanServerCtrlpage *page);
};
