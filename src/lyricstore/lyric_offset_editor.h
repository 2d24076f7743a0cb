#pragma once
// The lyric offset control shared by the lyric settings page, the style pages and the time-adjust
// sheet: "提前" over a positive offset, "延后" over a negative one, then the kit's set buttons (±1,
// ±0.1, no bounds) around the value with one decimal and the seconds unit; tapping the value
// reports none (the setters read it as a reset).
//
//   page->addWidget(LyricOffsetEditor::build(0.5, [](std::optional<double> v) { apply(v); }));

#include <QString>

#include <functional>
#include <optional>

class QWidget;

class LyricOffsetEditor
{
public:
    static QWidget *build(double seconds, std::function<void(std::optional<double>)> onChange,
                          const QString &svgName = QStringLiteral("speed"));
    // "提前", "延后" or empty.
    static QString caption(double seconds);
    // The value label: one decimal, a blank and the seconds unit.
    static QString valueText(double seconds);
    // The lyric store's global offset, built again on every store update; changes go through
    // LyricStore::setOffSetTime (clamped to -700..700, settings row 1110004).
    static QWidget *buildStoreOffset();
};
