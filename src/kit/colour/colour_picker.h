#pragma once
// The kit's colour picker: two kinds, primary swatches with their shades ("推荐") and a colour
// wheel ("自定义"), an opacity bar, the current colour with its code, and the recent colours (the
// given ones first, then each finished pick, at most five). Every change sets the colour and
// reports it at once.

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>

class MyColorChip;
class MyColorOpacityBar;
class MyColorWheel;
class MySwitchText;
class MyText;

class MyColorPicker : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxRecent = 5;
    static constexpr int swatchUnits = 200;
    static constexpr int swatchRadiusUnits = 50;
    static constexpr int swatchSpacing = 4;
    static constexpr int kindLabelUnits = 45;

    MyColorPicker(QColor initial, QList<QColor> recent, std::function<void(QColor)> onChange, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // 0: the swatches, 1: the wheel.
    int kind() const { return m_kind; }
    QList<QColor> recent() const { return m_recent; }
    // The primary whose shades are shown (-1: none yet).
    int shownPrimary() const { return m_shownPrimary; }

private:
    enum class From { Swatch, Wheel, Opacity, Recent };
    void setKind(int kind);
    // Sets the colour, brings every view to it (but the one it came from) and reports it.
    void pick(QColor c, From from);
    // A finished pick joins the recent colours.
    void remember(QColor c);
    void showShadesOf(int primary);
    void syncMarks();
    void rebuildRecent();
    QWidget *chipRow(const QList<MyColorChip *> &chips);

    std::function<void(QColor)> m_onChange;
    QColor m_color;
    int m_kind = 0;
    int m_shownPrimary = -1;
    QList<QColor> m_recent;

    MyColorChip *m_preview = nullptr;
    MyText *m_code = nullptr;
    MySwitchText *m_kinds = nullptr;
    QWidget *m_swatchPage = nullptr;
    QWidget *m_wheelPage = nullptr;
    QWidget *m_shadeRow = nullptr;
    QList<MyColorChip *> m_primaries;
    QList<MyColorChip *> m_shades;
    MyColorWheel *m_wheel = nullptr;
    MyColorOpacityBar *m_opacity = nullptr;
    QWidget *m_recentBlock = nullptr;
    QWidget *m_recentRow = nullptr;
    QList<MyColorChip *> m_recentChips;
};
