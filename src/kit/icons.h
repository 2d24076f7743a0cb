#pragma once
// Icons drawn from the packaged SVG folders: tinted icons (source-in) and coloured pictures that
// are dimmed at night (source-atop); the two animation gates; cache-or-network loading; the
// underline painter of section titles.

#include "kit/design_units.h"
#include "kit/theme_enums.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QPainter;

class MySvg : public QWidget
{
    Q_OBJECT
public:
    static inline const QColor defColor = QColor::fromRgba(0xFFA3B4CE);

    // size in logical pixels; no colour draws in 0xFFA3B4CE.
    MySvg(QString leaderSvgName, double size, std::optional<QColor> color = std::nullopt,
          MyBoxFit_e fit = MyBoxFit_e::contain, QWidget *parent = nullptr);

    QString leaderSvgName;
    double size;
    std::optional<QColor> color;
    MyBoxFit_e fit;

    // Folder of the tinted icons (":/kit/icons"); set once by the shell, a second set is refused.
    static bool setSvgBaseDir(const QString &dir);
    static QString svgBaseDir();
    static QString pathOf(const QString &name);
    static bool exists(const QString &name);

    // Draws the icon into `box`, its colours replaced by `tint`.
    static void paint(QPainter &p, const QRectF &box, const QString &name, const QColor &tint,
                      MyBoxFit_e fit = MyBoxFit_e::contain);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
};

class MySvgImage : public QWidget
{
    Q_OBJECT
public:
    MySvgImage(QString leaderSvgImg, std::optional<double> size = std::nullopt, MyBoxFit_e fit = MyBoxFit_e::contain,
               std::optional<bool> nightDim = std::nullopt, QWidget *parent = nullptr);

    QString leaderSvgImg;
    std::optional<double> size;
    MyBoxFit_e fit;
    std::optional<bool> nightDim;

    // Folder of the pictures (":/kit/icons/img"); set once.
    static bool setSvgImgBaseDir(const QString &dir);
    static QString svgImgBaseDir();
    static QString pathOf(const QString &name);

    // The colour laid over the picture now, or none (light theme, or dimming off).
    static std::optional<QColor> dimColor(std::optional<bool> nightDim);
    static void paint(QPainter &p, const QRectF &box, const QString &name, MyBoxFit_e fit = MyBoxFit_e::contain,
                      std::optional<bool> nightDim = std::nullopt);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
};

class MyAnimated
{
public:
    // The child alone when the store's level or the asked level is Disable, or the store's level
    // is below the asked one; else builder(child).
    template<typename V>
    static V MyAnimatedSimpleBuilder(const std::function<V(V)> &builder, V child,
                                     MyAnimatedLevel_e level = MyAnimatedLevel_e::Medium)
    {
        return simpleAllows(level) ? builder(std::move(child)) : std::move(child);
    }
    // Undefined/Disable: the child; Low/Medium: reduced(child); High/Max: full(child).
    template<typename V>
    static V MyAnimatedSwitchBuilder(V child, const std::function<V(V)> &full, const std::function<V(V)> &reduced)
    {
        switch (switchKind()) {
        case 0: return std::move(child);
        case 1: return reduced(std::move(child));
        default: return full(std::move(child));
        }
    }
    static bool simpleAllows(MyAnimatedLevel_e level);
    // 0 none, 1 reduced, 2 full.
    static int switchKind();
};

enum class MyLoadPlain_e { OnlyCache, OnlyNet, CacheOrNet, NetOrCache };
enum class MyLoadPlainNetResult_e { Success, Faild, UseCache };

class MyLoadPlain_c
{
public:
    using CacheLoader = std::function<QCoro::Task<bool>()>;
    // The holder (may be null) lets the loader allow falling back to the cache.
    using NetLoader = std::function<QCoro::Task<MyLoadPlainNetResult_e>(bool *allowCache)>;

    static QCoro::Task<bool> inline_load(CacheLoader cache, NetLoader net, MyLoadPlain_e plain);
    static QString toText(MyLoadPlain_e e);
    static QString toText(MyLoadPlainNetResult_e e);
};

// The highlight bar behind section titles: one line across the width, 16 units above the bottom,
// 40 units thick with round ends, in the theme's innerLineColor.
class MyLinePainter
{
public:
    static void paint(QPainter &p, const QRectF &rect);
};
