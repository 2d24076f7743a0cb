#pragma once
// Rounded cards that setting pages, alerts and sheets put their content on.

#include "kit/decoration.h"

#include <QWidget>

#include <optional>

class MyOpaqueFace;
class QVBoxLayout;

struct MyContentBlockOptions_c
{
    std::optional<double> height; // design units; none: the content's size
    std::optional<double> width;  // design units; none: the content's (inContent: as wide as possible)
    MyEdgeInsets padding = MyEdgeInsets::all(50);
    MyEdgeInsets margin = MyEdgeInsets::all(50);
    std::optional<MyBorderRadius> borderRadius; // 50 units
    std::optional<MyBorder_c> border;
    std::optional<QColor> color;
    QList<MyBoxShadow> boxShadow;
    std::optional<bool> isTranslucent;
};

struct MyTitleBlockOptions_c
{
    QString info;
    int gap = 50;
    std::optional<double> height;
    std::optional<double> width;
    MyEdgeInsets padding = MyEdgeInsets::all(50);
    MyEdgeInsets margin{50, 50, 20, 20};
    std::optional<MyBorder_c> border;
    std::optional<QColor> color;
    QString titleSvgImg;
    std::optional<bool> isTranslucent;
};

class MySettingContentBlock : public QWidget
{
    Q_OBJECT
public:
    using Options = MyContentBlockOptions_c;

    explicit MySettingContentBlock(QWidget *child, Options options = {}, QWidget *parent = nullptr);
    // In a content card: the theme's surface colour (MyTheme_c::blockColor) whatever the image.
    static MySettingContentBlock *inContent(QWidget *child, std::optional<MyEdgeInsets> margin = std::nullopt,
                                            std::optional<MyEdgeInsets> padding = std::nullopt,
                                            std::optional<double> width = std::nullopt, QWidget *parent = nullptr);
    // A full-width button card: surface colour, corners 30, margin 15 on the right, padding 15.
    static MySettingContentBlock *btnInContent(QWidget *child, std::optional<double> height = std::nullopt,
                                               std::optional<MyEdgeInsets> margin = std::nullopt,
                                               std::optional<MyEdgeInsets> padding = std::nullopt, QWidget *parent = nullptr);

    Options options;
    // The colour drawn now: the given one; the theme's surface colour for the in-content forms;
    // else the block colour, or the translucent one when isTranslucent (absent: while a page
    // background image is set).
    QColor color() const;
    QRectF cardRect() const;
    QWidget *child() const { return m_child; }
    QVBoxLayout *contentLayout() const { return m_layout; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool event(QEvent *e) override;
    void applyMargins();
    bool m_surfaceColour = false;

private:
    MyBorderRadius radius() const;
    // The face under the content: the part of the card its colour covers wholly.
    void placeFace();
    MyOpaqueFace *m_face;
    QWidget *m_child;
    QVBoxLayout *m_layout;
};

class MySettingTitleContentBlock : public MySettingContentBlock
{
    Q_OBJECT
public:
    using TitleOptions = MyTitleBlockOptions_c;
    MySettingTitleContentBlock(QString title, QWidget *child = nullptr, TitleOptions options = {}, QWidget *parent = nullptr);
    QString title;
    // The column's widgets: title, then (gap, info) when info is non-empty, then (gap, child).
    QList<QWidget *> columnWidgets() const { return m_column; }

private:
    QList<QWidget *> m_column;
};
