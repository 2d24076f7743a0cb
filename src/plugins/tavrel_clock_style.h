#pragma once
// The clock plugin's look (light and night styles of the raised dial, face and time chip) and its
// time logic: the hands' angles, the digital time and the date line.

#include "kit/decoration.h"

#include <QColor>
#include <QDateTime>
#include <QString>

class MyTavrelClockStyle_c
{
public:
    QColor pageColor;
    QColor markColor;
    MyBoxDecoration_c dialDecoration;
    MyBoxDecoration_c faceDecoration;
    MyBoxDecoration_c timeDecoration;
    QColor textColor;
    bool isLight = false;

    static MyTavrelClockStyle_c defLightStyle();
    static MyTavrelClockStyle_c defNightStyle();
};

class TavrelClockTime_c
{
public:
    // Hour and minute in two digits each, joined by " : " (24-hour clock: "09 : 05").
    static QString formatTimeStr(const QDateTime &time);
    // A number below 10 with a leading "0".
    static QString twoDigits(int v);
    // "3月7日  周六": month and day without leading zeros, two spaces before 周.
    static QString dateLine(const QDate &date);
    // Radians clockwise from 12 o'clock: hour of the day / 12 turns (minutes do not move it).
    static double hourAngle(const QDateTime &time);
    // minute / 60 turns.
    static double minuteAngle(const QDateTime &time);
    // Whole seconds since the epoch / 60: ever growing, so the hand always moves forward.
    static double secondTurns(const QDateTime &time);
};
