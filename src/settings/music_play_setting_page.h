#pragma once
// The playback settings page ("/setting/musicplay"): the quality choice, the playback behaviours
// and the player engine's options. The page keeps no setting: every row shows a store's value and
// calls that store's setter, which writes its settings row.

#include "data/audio_quality.h"
#include "shell/page_views.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class MySettingList;
class MySettingListItemData_c;

class MusicPlaySettingPage : public MyPageBaseVH
{
    Q_OBJECT
public:
    explicit MusicPlaySettingPage(QWidget *parent = nullptr);

    // The play-mode row, usable in any settings list.
    static MySettingListItemData_c createSelectPlayMode();
    // The video row's description: the restart line while the stored setting differs from the
    // player's, then the explanation.
    static QString createVideoEnableTip();

    static QWidget *buildQuilityBlock();
    static QWidget *buildSettingList();
    static QWidget *buildLibmkSettingList();
    static QList<MySettingListItemData_c> settingRows();
    static QList<MySettingListItemData_c> libmkRows();

    // The quality values in the dropdown's order, and the explanation of one (none: empty).
    static QList<MyAudioQuality_e> qualityValues();
    static QString qualityDepict(MyAudioQuality_e quality);
    // The video fit shown: the stored code when it is one of 0..6, else contain (0).
    static int videoFit();
    static QString videoFitName(int code);
    // "不启用" below 1, else the number.
    static QString samplerateName(int hz);

    // The rows' actions that ask first.
    static QCoro::Task<> toggleVideo(QPointer<MySettingList> list, int index);
    static QCoro::Task<> toggleBiliMV();
    static QCoro::Task<> toggleAudioExclusive();
};
