#pragma once
// Text views: main and secondary texts, the section title with its highlight bar, the one-line
// scrolling text, tags, and the shadow styles of lyric texts.

#include "kit/text_style.h"

#include <QWidget>

#include <optional>

class MyTextPainter
{
public:
    // Draws `text` in `rect`; one line is cut with an ellipsis when `elide`; several lines wrap.
    static void paint(QPainter &p, const QRectF &rect, const QString &text, const MyTextStyle &style,
                      Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, int maxLines = 1, bool elide = true);
    // The size the text needs (one line: its advance; several: wrapped to `width`).
    static QSizeF measure(const QString &text, const MyTextStyle &style, int maxLines = 1, double width = 0);
    // The text as it is drawn on one line of `width`, cut with "…".
    static QString elided(const QString &text, const MyTextStyle &style, double width);
};

// A text view in a kit style (main for MyTextMain, secondary for MyTextCross).
class MyText : public QWidget
{
    Q_OBJECT
public:
    MyText(QString text, MyTextStyle style, QWidget *parent = nullptr);

    QString text;
    MyTextStyle style;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int maxLines = 1;      // 0: unlimited, never cut
    bool elide = true;

    void setText(const QString &t);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return maxLines != 1; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    // A wrapping text's height follows its width: a new width asks the layout again.
    void resizeEvent(QResizeEvent *e) override;
};

class MyTextMain : public MyText
{
    Q_OBJECT
public:
    explicit MyTextMain(QString text, std::optional<MyTextStyle> style = std::nullopt, QWidget *parent = nullptr)
        : MyText(std::move(text), style.value_or(MyTextStyle::main()), parent)
    {
    }
    static double defFontSize() { return sp(50); }
};

class MyTextCross : public MyText
{
    Q_OBJECT
public:
    explicit MyTextCross(QString text, std::optional<MyTextStyle> style = std::nullopt, QWidget *parent = nullptr)
        : MyText(std::move(text), style.value_or(MyTextStyle::cross()), parent)
    {
    }
    static double defFontSize() { return sp(42); }
    // The empty placeholder of lists: 400 units high, "『空空如也』" centred.
    static QWidget *buildDefEmpty(QWidget *parent = nullptr);
};

// Section title: a main text on a highlight bar, with an optional picture before it.
class MyTextInnerLine : public QWidget
{
    Q_OBJECT
public:
    MyTextInnerLine(QString text, int padding = 20, Qt::Alignment align = Qt::AlignLeft,
                    std::optional<MyTextStyle> style = std::nullopt, QString leadingSvgImg = {}, QWidget *parent = nullptr);

    std::optional<MyTextStyle> style;
    int padding;
    QString text;
    Qt::Alignment align;
    QString leadingSvgImg;
    // 1: one line, cut with "…"; 0: as many lines as the width needs (a card's title).
    int maxLines = 1;

    static double defFontSize() { return sp(60); }
    // Where the title content sits inside `rect` (it is as narrow as its content).
    QRectF contentRect(const QRectF &rect) const;
    void paintTo(QPainter &p, const QRectF &rect) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return maxLines != 1; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // The room the text has in a title `width` wide (less the padding and the leading image).
    double textWidthIn(double width) const;
    // 1 where the whole text fits `textWidth` on one line, else maxLines.
    int linesIn(double textWidth) const;
};

// A one-line text that runs around when it does not fit: 1 s before the first move, `pause`
// between rounds (3 s), `velocity` units per second (100), 10 spaces between end and next start,
// faded edges of 5 % each side while it runs.
class MyTextMarquee : public QWidget
{
    Q_OBJECT
public:
    MyTextMarquee(QString text, Qt::Alignment align = Qt::AlignLeft, std::optional<double> velocity = std::nullopt,
                  std::optional<MyTextStyle> style = std::nullopt, std::optional<int> pauseMs = std::nullopt,
                  QWidget *parent = nullptr);

    QString text;
    Qt::Alignment align;
    std::optional<double> velocity;
    std::optional<MyTextStyle> style;
    std::optional<int> pauseMs;

    MyTextStyle effectiveStyle() const { return style.value_or(MyTextStyle::cross()); }
    bool needsScroll() const;
    // The scroll offset in pixels `elapsedMs` after the text started.
    double offsetAt(qint64 elapsedMs) const;
    void restart();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void syncTicker();
    qint64 m_start = 0;
};

// A small label: optional leading view, text (34 units, white), background (0xFF66CCFF),
// corners 12 units, padding 10/5 units, margin (default 7 units on the right).
class MyTag : public QWidget
{
    Q_OBJECT
public:
    MyTag(QString text, std::optional<double> width = std::nullopt, QWidget *leading = nullptr,
          std::optional<QColor> textColor = std::nullopt, std::optional<QColor> bgColor = std::nullopt,
          std::optional<MyEdgeInsets> margin = std::nullopt, std::optional<int> fontSize = std::nullopt,
          QWidget *parent = nullptr);
    // A tag led by a white picture r(30) in size, 7 units before a non-empty text.
    static MyTag *leadSvg(const QString &svgName, const QString &text, QWidget *parent = nullptr);

    QString text;
    std::optional<double> width;
    QWidget *leading;
    std::optional<QColor> textColor;
    std::optional<QColor> bgColor;
    std::optional<MyEdgeInsets> margin;
    std::optional<int> fontSize;
    QString leadSvgName; // set by leadSvg: drawn by the tag itself

    MyEdgeInsets effectiveMargin() const { return margin.value_or(MyEdgeInsets{0, 7, 0, 0}); }
    double leadingGap() const;
    QRectF boxRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
};

// A label over images: a box of `width` pixels, corners 15 units, a centred one-line main text.
class MyTagContent : public QWidget
{
    Q_OBJECT
public:
    MyTagContent(QString text, QColor background, MyTextStyle style, MyEdgeInsets padding, MyEdgeInsets margin,
                 double width, QWidget *parent = nullptr);
    QString text;
    QColor background;
    MyTextStyle style;
    MyEdgeInsets padding;
    MyEdgeInsets margin;
    double width;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
};

enum class MyTextShadowStyle_e { None, BlackShadow, BlackShimmer, LightShadow, LightShimmer };

class MyTextShadowStyle_c
{
public:
    static int toCode(MyTextShadowStyle_e e);           // 1, 10, 11, 21, 20
    static std::optional<MyTextShadowStyle_e> toEnum(std::optional<int> code);
    static QString toName(MyTextShadowStyle_e e);        // chooser label
    static std::optional<MyShadow> toShadow(MyTextShadowStyle_e e);
    static const QList<MyTextShadowStyle_e> &values();
    // The chooser of the lyric style pages (widgets.h builds it).
    static QWidget *buildSetTextShadowStyle(MyTextShadowStyle_e current, std::function<void(MyTextShadowStyle_e)> onChange,
                                            QWidget *parent = nullptr);
};
