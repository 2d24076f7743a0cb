#pragma once
// The part of a card that the card's own plain colour covers wholly, held by a child of the card
// under its content that paints that colour and tells the widget system it is opaque: a repaint
// inside it (a moving child's frame) then paints nothing under it, neither the card nor the page
// frame. It is see-through and paints nothing while the colour lets through what lies under it,
// off whole pixels, or while a widget above it draws through an effect (a fade blends it with
// what lies under).

#include <QWidget>

#include <functional>

class QGraphicsEffect;

// Sets `w`'s graphics effect (nullptr: none, the old one deleted) and has the faces below it look
// again at what is above them: every effect is set through it.
void mySetGraphicsEffect(QWidget *w, QGraphicsEffect *effect);

class MyOpaqueFace : public QWidget
{
    Q_OBJECT
public:
    // `colour`: the card's colour as it paints it now (read at each paint).
    MyOpaqueFace(QWidget *card, std::function<QColor()> colour);
    // The wholly covered part in the card's coordinates (empty: none).
    void setFace(const QRect &part);
    // Faces below `root` look again at the effects above them.
    static void syncUnder(QWidget *root);

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    // Whether the face can be opaque now; sets the attribute to it, and when it stops, has what
    // lies under it painted.
    bool sync();
    std::function<QColor()> m_colour;
};
