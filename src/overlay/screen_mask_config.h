#pragma once
// The eye-care screen mask's configuration: on or off, its colour and opacity, and whether the
// system media controls offer a button for it. Stored as JSON in a settings row.
//
//   ScreenMaskConfig_c c = ScreenMaskConfig_c::fromJsonStr(rowText);   // never fails
//   c.setOpacity(0.9);                                                // kept at 0.7

#include "core/json_node.h"

#include <QColor>

class ScreenMaskConfig_c
{
public:
    bool enable = false;
    QColor color = QColor(0, 0, 0);
    double opacity = 0.5;
    bool showNotifyButton = true;

    // 0.7 for 0.7 and more, 0 for 0 and less (and for NaN).
    void setOpacity(double v);

    // {"enable", "color" ("#aarrggbb"), "opacity", "showNotifyButton"}.
    JsonNode_c toJson() const;
    QString toJsonStr() const { return toJson().toJsonText(); }
    // Throws JsonTypeError_c on a value of the wrong type; a colour that does not read is black.
    static ScreenMaskConfig_c fromJson(const JsonNode_c &map);
    // Never fails: the default configuration (and a severe log record) when the text does not read.
    static ScreenMaskConfig_c fromJsonStr(const QString &text);

    bool operator==(const ScreenMaskConfig_c &o) const { return toJson() == o.toJson(); }
};
