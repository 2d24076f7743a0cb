#pragma once
// The full-screen video page's "更多" sheet and its frame-step panel.

#include "core/stream.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class MySettingListItemData_c;
class FsvFramePlayBtn;

class FullScreenVideoMore
{
public:
    // The rows of the "更多" sheet, in order.
    static QList<MySettingListItemData_c> moreRows();
    static QCoro::Task<> showMoreList();
    // The rows of the gestures and keys sheets: (title, note).
    static QList<std::pair<QString, QString>> gestureRows();
    static QList<std::pair<QString, QString>> keyRows();
    // One frame back or forward, then the loading flag cleared and the controls shown.
    static void frameStep(bool forward);
};

// The dark panel of frame stepping: back, play or pause, forward.
class FsvMorePanel : public QWidget
{
    Q_OBJECT
public:
    explicit FsvMorePanel(QWidget *parent = nullptr);
    ~FsvMorePanel() override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    FsvFramePlayBtn *m_play = nullptr;
    StreamzqSubscriptions_c m_subs;
};
