#pragma once
// A square cover of a list or a song in the forms: the picture of a local image source, else the
// default music picture, with rounded corners; a tap runs onTap.

#include "core/media_src/my_src.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class LpCoverView_c : public QWidget
{
    Q_OBJECT
public:
    explicit LpCoverView_c(QWidget *parent = nullptr);
    void setImage(const MySrcImage_c &image);
    std::function<void()> onTap;
    // Half of the smaller of the window's width and height; corners side / 7.
    static double side();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QPixmap m_pixmap;
};
