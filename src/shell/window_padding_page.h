#pragma once
// The window scale and padding page ("/setting/ui/windowPadding"): a step control per value,
// every step stored at once and the whole app rebuilt.

#include "shell/page_views.h"

#include <functional>
#include <optional>

class WindowPaddingSettingPage : public MyPageBaseVH
{
    Q_OBJECT
public:
    explicit WindowPaddingSettingPage(QWidget *parent = nullptr);
    static QWidget *buildTip();
    static QWidget *buildSetScan();
    static QList<QWidget *> buildSetPadding();
    // The step row: minus, the value as a whole percentage, plus; apply(none) resets. `value`
    // answers the stored value, read again at every tap.
    static QWidget *buildSetSize(std::function<void(std::optional<double>)> apply, std::function<double()> value, double maxLimit = 0.4,
                                 double minLimit = 0);
    // The step rule: the new value, or none when it would pass the limit.
    static std::optional<double> stepValue(double v, bool plus, double maxLimit, double minLimit);
    static QString valueText(double v);  // "100 %"
};
