#pragma once
// The smaller views of the now-playing screen: the seek bar with its time labels, the queue
// page over the current list, and the lyric page (the lyric store's scrolling list; without it
// the no-lyric text).

#include "core/stream.h"

#include <QListWidget>
#include <QWidget>

#include <functional>

class WarpSeekBar : public QWidget
{
    Q_OBJECT
public:
    explicit WarpSeekBar(QColor labelColor = QColor(), QWidget *parent = nullptr);
    ~WarpSeekBar() override;
    // The fraction of a press at x over the track.
    double fractionAt(double x) const;
    QRectF trackRect() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    QSize sizeHint() const override;

private:
    std::optional<double> m_drag;
    QColor m_label;
    StreamzqSubscriptions_c m_subs;
};

class ListWarp : public QListWidget
{
    Q_OBJECT
public:
    explicit ListWarp(QWidget *parent = nullptr);
    ~ListWarp() override;
    void refresh();

private:
    StreamzqSubscriptions_c m_subs;
};

class LyricWarp
{
public:
    // The lyric page (SnvLyricViewAsks::lyricPageBuilder), else the placeholder.
    static QWidget *build();
};
