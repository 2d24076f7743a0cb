#pragma once
// Smaller views that pages put into the page frame: a two-layout page, a scrolling content
// list, centred content and a centred picture.

#include "kit/design_units.h"
#include "kit/layout_views.h"
#include "shell/page_frame.h"

#include <QList>
#include <QWidget>

#include <optional>

struct MyPageBaseVHParams_c
{
    QString title;
    std::optional<MyEdgeInsets> padding;
    double bodyRatio = 0.5;  // the split fraction of both layouts
    MyAdaptiveLayout::Builder columnBody;
    MyAdaptiveLayout::Builder rowBody;
    MyAdaptiveLayout::Builder rowSBody;  // optional side body of the row layout
    bool resizeToAvoidBottomInset = true;
    bool useBackgroundImage = true;
    std::optional<bool> enableAnimated;  // none: by animation level Medium
    // A row window too narrow for two columns shows the column body; off for a column body
    // that needs a tall window.
    bool columnWhenNarrow = true;
};

// A page frame whose body is the adaptive column/row layout; never width-limited.
class MyPageBaseVH : public MyPageBase
{
    Q_OBJECT
public:
    explicit MyPageBaseVH(MyPageBaseVHParams_c params, QWidget *parent = nullptr);
    MyAdaptiveLayout *adaptive() const { return m_adaptive; }

private:
    MyAdaptiveLayout *m_adaptive;
};

// The views in a vertical list that always scrolls, full width and height; a bottom view, when
// given, sits under the list, which takes the free height above it.
class MyPageContent : public QWidget
{
    Q_OBJECT
public:
    explicit MyPageContent(QList<QWidget *> views, std::optional<MyEdgeInsets> insets = std::nullopt,
                           QWidget *bottom = nullptr, QWidget *parent = nullptr);
    MyScrollView *scrollView() const { return m_scroll; }
    QWidget *bottomView() const { return m_bottom; }

private:
    MyScrollView *m_scroll;
    QWidget *m_bottom;
};

// The views centred in a vertical scroll view, full width and height.
class MyPageCenterContent : public MyScrollView
{
    Q_OBJECT
public:
    explicit MyPageCenterContent(QList<QWidget *> views, QWidget *parent = nullptr);
};

// A picture of the image folder centred on the page, in the default image frame.
class MyPageSvgImg : public QWidget
{
    Q_OBJECT
public:
    explicit MyPageSvgImg(QString svgName, QWidget *parent = nullptr);
    QString svgName;
    // min(page content width / 2, page content height) / 1.5, in pixels.
    static double side();
    // trunc(side / 7).
    static double cornerRadius();
    // The frame (centred; its side is side(), or the widget's smaller side where that is less,
    // with corners of a seventh of it) and the picture inside it, 30 units from its edges.
    QRectF frameRect() const;
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent *) override;
};
