#pragma once
// DownloadSrcPage ("/DownloadSrc"): the download queue with its start, pause and clear bar, each
// song with its state and the progress of the one being saved.

#include "core/stream.h"

#include <QWidget>

class DownloadSrcController;
class QHBoxLayout;

class DownloadSrcList : public QWidget
{
    Q_OBJECT
public:
    explicit DownloadSrcList(QWidget *parent = nullptr);
    Streamzq_c<double> progress{0.0, true};
    QSize sizeHint() const override;
    static double rowHeight();
    void refresh();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};

class DownloadSrcPage
{
public:
    static QWidget *build(QWidget *parent = nullptr);
    // The control bar's texts for the queue now (empty without items).
    static QStringList ctrlBarTexts();
};
