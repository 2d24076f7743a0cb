/*
 * A child widget paints the card's colour and keeps Qt's opaque-paint attribute true to whether it
 * really hides what is beneath. sync() decides this and runs when the face is set, shown or
 * painted, and when mySetGraphicsEffect() changes an effect above it.
 */
#include "kit/opaque_face.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// The search starts at the parent and ends after the window itself has been checked.
bool effectAbove(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p->graphicsEffect())
            return true;
        if (p->isWindow())
            break;
    }
    return false;
}

} // namespace

void mySetGraphicsEffect(QWidget *w, QGraphicsEffect *effect)
{
    w->setGraphicsEffect(effect);
    MyOpaqueFace::syncUnder(w);
}

MyOpaqueFace::MyOpaqueFace(QWidget *card, std::function<QColor()> colour) : QWidget(card), m_colour(std::move(colour))
{
    setObjectName(QStringLiteral("opaqueFace"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(QRect());
    lower();
}

void MyOpaqueFace::setFace(const QRect &part)
{
    if (part != geometry())
        setGeometry(part.isValid() ? part : QRect());
    sync();
}

void MyOpaqueFace::syncUnder(QWidget *root)
{
    if (!root)
        return;
    for (MyOpaqueFace *face : root->findChildren<MyOpaqueFace *>())
        face->sync();
}

bool MyOpaqueFace::sync()
{
    const qreal dpr = devicePixelRatioF();
    // A fractional pixel ratio rules opacity out: at 1.5 an edge at 1 falls on device pixel 1.5,
    // which the fill covers only partly.
    const bool opaque = !geometry().isEmpty() && m_colour().alpha() == 255 && dpr == std::round(dpr) && !effectAbove(this);
    if (opaque != testAttribute(Qt::WA_OpaquePaintEvent)) {
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
        // While the face was opaque nothing beneath it was painted, so the parent must now repaint
        // that area.
        if (!opaque && parentWidget())
            parentWidget()->update(geometry());
    }
    return opaque;
}

void MyOpaqueFace::showEvent(QShowEvent *) { sync(); }

void MyOpaqueFace::paintEvent(QPaintEvent *e)
{
    // The colour or what is above may have changed since the last look: when the face can no
    // longer stand for what is under it, the card paints that part again itself.
    if (!sync())
        return;
    QPainter p(this);
    p.fillRect(e->rect(), m_colour());
}
