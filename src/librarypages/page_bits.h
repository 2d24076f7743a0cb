#pragma once
// Small pieces the pages of this module share: a subscription that lives as long as a widget, a
// centred text line and a scrolling column of views.

#include "core/stream.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

class MyText;

// Holds a subscription for as long as its parent widget lives.
class LpSubHolder_c : public QObject
{
public:
    LpSubHolder_c(QObject *parent, StreamzqSubscription_c sub) : QObject(parent), m_sub(std::move(sub)) {}

private:
    StreamzqSubscription_c m_sub;
};

template<typename T>
void lpWatch(QWidget *owner, Streamzq_c<T> &stream, std::function<void(const T &)> fn)
{
    new LpSubHolder_c(owner, stream.watch(std::move(fn), false));
}

// A text line (main style) centred in its row.
MyText *lpCentredText(const QString &text, QWidget *parent = nullptr);
// The views one under the other (no scrolling).
QWidget *lpColumn(const QList<QWidget *> &views, int spacingUnits = 0);
// The views one under the other in a vertical scroll view.
QWidget *lpScrollColumn(const QList<QWidget *> &views);
