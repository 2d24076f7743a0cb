#pragma once
// The SVG files the icon views were asked to draw so far that were missing or unreadable (icons
// and pictures alike), for the program's self-checks.

#include <QStringList>

QStringList myMissingSvgPaths();
