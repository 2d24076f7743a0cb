#pragma once
// Buttons: MyBtn (icon and label; raised, selected, flat and disabled looks; an asynchronous tap
// with a loading state), MyFullBtn (full width), the stepping row for numbers, the arrow marks and
// the card button. Looks are painted by MyBtnPainter, so lists and tests can draw a button too.

#include "kit/decoration.h"
#include "kit/rx_obj.h"
#include "kit/tap_area.h"
#include "kit/text_style.h"
#include "kit/theme_enums.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

struct MyBtnParams
{
    std::optional<QString> svgName;
    std::optional<QString> svgImg;
    std::optional<QString> text;
    std::function<void()> onTap;
    std::function<QCoro::Task<>()> onAsyncTap;
    std::shared_ptr<MyRxObj_c<bool>> isLoading;
    bool allowLoadingTextAndClick = false;
    bool selected = false;
    bool shadow = true;
    MyBoxShape_e shape = MyBoxShape_e::rectangle;
    bool isInContentBlock = false;
    std::optional<double> size;  // pixels; default MyBtn::defSize()
    std::optional<double> width; // pixels
    std::optional<QColor> color;
    bool useDisableColor = true;
    MyAnimatedLevel_e animatedLevel = MyAnimatedLevel_e::Medium;
};

class MyBtnPainter
{
public:
    MyBtnParams params;
    bool fullKind = false;   // MyFullBtn: plain 50 sp label with letter spacing
    int rLetterSpacing = 10;
    // Turns of the icon around its centre (0.25: a quarter turn clockwise), read at paint time.
    std::function<double()> iconTurns;
    // Replaces the decoration the theme gives (called only when it gives one), read at paint time.
    std::function<MyBoxDecoration_c(const MyBtnPainter &, MyBoxDecoration_c themes)> redecorate;

    double size() const;
    bool hasAction() const { return bool(params.onTap) || bool(params.onAsyncTap); }
    bool hasIcon() const { return params.svgName.has_value() || params.svgImg.has_value(); }
    bool isLoadingNow() const { return params.isLoading && params.isLoading->value().value_or(false); }
    QColor contentColor() const;
    // Width from icon and label: icon size (raised) or size/2 + 20 units (flat); size/2 per
    // UTF-16 unit of the label.
    double computedWidth() const;
    double width() const { return params.width.value_or(computedWidth()); }
    std::optional<MyBoxDecoration_c> decoration() const;
    // Room the decoration's shadows need around the button (at most 60 units).
    double shadowPad() const;
    MyTextStyle labelStyle() const;

    // Draws decoration and content in `box`; loadingT (0..1) cross-fades to the loading view.
    // With `shadowBounds`, the shadows shrink until they fade out inside it (the view's edges).
    void paint(QPainter &p, const QRectF &box, double loadingT = 0, const QRectF &shadowBounds = {}) const;
    void paintContent(QPainter &p, const QRectF &box) const;
    void paintLoading(QPainter &p, const QRectF &box) const;
};

class MyBtn : public MyGestureDetector
{
    Q_OBJECT
public:
    static double defSize() { return r(128); }
    static double defSimpleSize() { return r(72); }

    // The plain constructor: parameters as given.
    explicit MyBtn(MyBtnParams params, QWidget *parent = nullptr);
    // The named constructor: useDisableColor true, animatedLevel Medium, and an own loading flag
    // when onAsyncTap is given without one.
    static MyBtn *loading(MyBtnParams params, QWidget *parent = nullptr);
    // A raised "help" button labelled "使用帮助" that opens `url` in the browser.
    static MyBtn *build_help(const QUrl &url, bool isInContentBlock = false, QWidget *parent = nullptr);

    MyBtnPainter painter;
    const MyBtnParams &params() const { return painter.params; }

    bool hasAction() const override { return painter.hasAction(); }
    QRectF hitRect() const override { return buildDetail(); }
    // The asynchronous tap (see the loading flag rules in the header comment of the class).
    QCoro::Task<> onAsyncDo();
    // 0..1: how far the loading view has faded in.
    double loadingT() const { return m_loadingT.value(); }

    // With the room the shadows need around the box.
    QSize sizeHint() const override;
    // The box alone across: a row short of width takes the shadow room first.
    QSize minimumSizeHint() const override;

protected:
    void handleTap(const QPointF &pos) override;
    void paintEvent(QPaintEvent *) override;
    // The box the decorated content is drawn in (MyFullBtn: full width less its margin).
    virtual QRectF buildDetail() const;
    void syncLoading(bool animate);

private:
    MyAnimValue_c m_loadingT;
    StreamzqSubscription_c m_loadingSub;
};

class MyFullBtn : public MyBtn
{
    Q_OBJECT
public:
    // Plain: onTap; raised, 144 units high, rectangle, selected by default.
    MyFullBtn(std::function<void()> onTap, QString text, bool isInContentBlock = false,
              std::optional<MyEdgeInsets> margin = std::nullopt, bool selected = true, QWidget *parent = nullptr);
    static MyFullBtn *loading(std::function<QCoro::Task<>()> onAsyncTap, QString text, bool allowLoadingTextAndClick = false,
                              bool isInContentBlock = false, std::shared_ptr<MyRxObj_c<bool>> isLoading = nullptr,
                              std::optional<MyEdgeInsets> margin = std::nullopt, int rLetterSpacing = 10,
                              bool selected = true, QWidget *parent = nullptr);
    static MyFullBtn *inContent(std::function<void()> onTap, QString text, bool selected = true,
                                std::optional<QString> svgImg = std::nullopt, std::optional<QString> svgName = std::nullopt,
                                QWidget *parent = nullptr);

    MyEdgeInsets margin{30, 30, 50, 50};

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QRectF buildDetail() const override;
    void resizeEvent(QResizeEvent *e) override;

private:
    MyFullBtn(MyBtnParams params, QWidget *parent);
};

struct MySetBtnsOptions
{
    double interval = 1;
    bool isInContentBlock = false;
    std::optional<double> littleInterval = 0.1; // none removes the fine steps
    std::optional<double> lower;
    std::optional<double> upper;
    std::optional<QString> svgImg;
    std::optional<QString> svgName = QStringLiteral("speed"); // none removes the middle icon
};

class MyCtrlBtns
{
public:
    // A step: value ± step clamped into [lower, upper].
    static double step(double value, double delta, const MySetBtnsOptions &o);
    // "subtract", "subtract_circle", middle, "add_circle_d", "addtion" (three without fine steps)
    // in a centred horizontally scrolling row 200 units high. onChange(none) asks for the default.
    // Each press steps from value() as it is then and the middle label follows it, so one row
    // serves any number of presses.
    static QWidget *buildSetBtns(std::function<void(std::optional<double>)> onChange, std::function<QString(double)> label,
                                 std::function<double()> value, MySetBtnsOptions options = {}, QWidget *parent = nullptr);
    // The same from a fixed value, for a row its owner builds again on every change.
    static QWidget *buildSetBtns(std::function<void(std::optional<double>)> onChange, std::function<QString(double)> label,
                                 double value, MySetBtnsOptions options = {}, QWidget *parent = nullptr);
};

// Arrow marks: 64 units in btnColor, no taps.
class MySimpleBtn_pointRight : public QWidget
{
    Q_OBJECT
public:
    explicit MySimpleBtn_pointRight(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    QString m_icon = QStringLiteral("pointRight");
};

class MySimpleBtn_right : public MySimpleBtn_pointRight
{
    Q_OBJECT
public:
    explicit MySimpleBtn_right(QWidget *parent = nullptr) : MySimpleBtn_pointRight(parent) { m_icon = QStringLiteral("right"); }
};

// A card filling its space: margin 50/20 units, padding 30 left and right, corners 50, in the
// content-button colour (translucent while a page background image is set).
class MyContentButton : public QWidget
{
    Q_OBJECT
public:
    explicit MyContentButton(QWidget *child, QWidget *parent = nullptr);
    QColor color() const;
    QRectF cardRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QWidget *m_child;
};
