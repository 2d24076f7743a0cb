#pragma once
// Fades a scroll area's content out towards an edge behind which more of it lies, so that a view
// cut by that edge reads as "more this way" and not as clipped. The fade follows scrolling and
// resizing and is gone when nothing lies beyond the edge.

class QAbstractScrollArea;

// `lengthPx`: how far from the edge the content fades in.
void myFadeScrollEdges(QAbstractScrollArea *area, double lengthPx);
