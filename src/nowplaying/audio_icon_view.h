#pragma once
// The current song's cover in the page headers, footers and the side bar: the audio store's icon
// cut to its box (round when the corner radius is half the side), the placeholder picture while
// there is none, turning with the shared round rotation while playing. Taps go to the frame
// around it, which opens the now-playing screen.

#include "core/stream.h"

#include <QImage>
#include <QString>
#include <QWidget>

class AudioIconView : public QWidget
{
    Q_OBJECT
public:
    // Side and corner radius in design units.
    AudioIconView(double size, double radius, QWidget *parent = nullptr);
    ~AudioIconView() override;

    bool round() const { return m_radius * 2 >= m_size; }
    // The file shown now ("" for the placeholder).
    QString shownPath() const { return m_path; }
    // The cover turns now (round, the rotate setting on, the turn running or settling).
    bool turning() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
    bool event(QEvent *e) override;

private:
    void reload();
    void syncTicker();
    void applySize();

    double m_size;
    double m_radius;
    QString m_path;
    QImage m_picture;
    QImage m_face;
    StreamzqSubscriptions_c m_subs;
};
