#pragma once
// The audio-effect plugin's page ("/plugins/audioEffect"): the preset effects 1 to 5, each with a
// button that uses it, or cancels it while it is the audio store's effect. The effect itself and
// its row (1130027) belong to the audio store.

#include "shell/page_views.h"

#include <QList>
#include <QString>

#include <optional>

class AudioEffectPage : public MyPageBaseVH
{
    Q_OBJECT
public:
    explicit AudioEffectPage(QWidget *parent = nullptr);

    // The codes the page offers, in order.
    static QList<int> codes() { return {1, 2, 3, 4, 5}; }
    // Name and description line of a code ("『未知』" and none for unknown codes).
    static QString effectName(int code);
    static std::optional<QString> effectDepict(int code);

    static QWidget *buildInfo();
    // A list that grows to its rows (`shrinkWrap`) scrolls with the view it lies in.
    static QWidget *buildList(bool shrinkWrap = false);
};
