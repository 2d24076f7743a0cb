#pragma once
// The screen mask's page ("/plugins/screenMask"): the mask's switch, its colour and the way back
// to black, and its opacity (at most 0.7). Every control changes the mask through
// SnvScreenMask_c::setScreenMaskConfig; the page rebuilds on every change and keeps no copy.
//
//   SnvRoute_c::open(u"/plugins/screenMask"_s);

#include <QString>

class QWidget;

class ScreenMaskPage
{
public:
    static QWidget *build();
    static void registerRoute();

    // The colour row's trailing text while the colour is black (or nothing is held).
    static QString defaultColorText() { return QStringLiteral("默认"); }
};
