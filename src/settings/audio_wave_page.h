#pragma once
// The music animation plugin's page ("/plugins/audioWave"): the progress-bar spectrum switch and
// the list of animation types, each used with one tap (stored in row 1130026).

#include "shell/page_views.h"

class MySettingListItemData_c;

class AudioWavePage : public MyPageBaseVH
{
    Q_OBJECT
public:
    explicit AudioWavePage(QWidget *parent = nullptr);

    static QWidget *buildInfo();
    // A list that grows to its rows (`shrinkWrap`) scrolls with the view it lies in.
    static QWidget *buildList(bool shrinkWrap = false);
    // The switch row "音乐进度条频谱".
    static MySettingListItemData_c progressWaveRow();
    // Uses a type (the row's " 使用 " button).
    static void useType(int code);
};
