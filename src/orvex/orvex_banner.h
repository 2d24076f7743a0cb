#pragma once
// The banner of a catalogue model over its songs: the picture fitted to the height and centred,
// faded out at the left and right tenth, darkened towards the edges on a dark ground, with the
// caption near the bottom.

#include "core/media_src/my_src.h"

#include <QImage>
#include <QWidget>

#include <optional>

class OrvexBanner : public QWidget
{
    Q_OBJECT
public:
    OrvexBanner(MySrcImage_c image, std::optional<QString> caption, double height, QWidget *parent = nullptr);
    const QImage &picture() const { return m_picture; }
    std::optional<QString> caption() const { return m_caption; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_picture;
    std::optional<QString> m_caption;
    double m_height;
};
