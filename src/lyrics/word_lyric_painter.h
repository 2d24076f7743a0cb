#pragma once
// The karaoke text of one line: one text layout, laid out once per width, with one box per UTF-16
// code unit; painted in the base colour, then in the highlight colour clipped to the sung part.
// Shared by the karaoke line widget and the lyric list's current line.

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

class QPainter;

class WordLyricPainter_c
{
public:
    // The most UTF-16 units of a text laid out; a longer text is cut there and ends in "…".
    static constexpr int maxLaidOutUnits = 1000;
    // The text as laid out: `text`, cut at `maxLaidOutUnits` (never inside a surrogate pair).
    static QString laidOutText(const QString &text);
    // `maxWidth` none: one unbounded line. `multiLine` false keeps one line.
    void layout(const QString &text, const QFont &font, Qt::Alignment align, bool multiLine,
                std::optional<double> maxWidth);
    // The size `layout` would give, without keeping the layout or the boxes; `inkWidth`: what
    // `inkWidth()` would give.
    static QSizeF measure(const QString &text, const QFont &font, bool multiLine, std::optional<double> maxWidth,
                          double *inkWidth = nullptr);
    bool isLaidOut() const { return m_layout != nullptr; }
    // The laid-out text (see `laidOutText`).
    const QString &text() const { return m_text; }
    // (content width, height) of the layout.
    QSizeF textSize() const { return m_size; }
    // The width of the widest line's own text (wrapped lines fill less than the width they are
    // aligned in).
    double inkWidth() const { return m_inkWidth; }
    const QList<QRectF> &charRects() const { return m_charRects; }

    // Paints at `origin`: the whole text in `base`, the part up to `value` (0..1) in `highlight`.
    void paint(QPainter &p, QPointF origin, const QColor &base, const QColor &highlight, double value) const;
    // The clip path of the sung part (exposed for tests).
    QPainterPath sungPath(double value) const;

private:
    void calculateCharRects();

    QString m_text;
    std::unique_ptr<QTextLayout> m_layout;
    QSizeF m_size;
    double m_inkWidth = 0;
    QList<QRectF> m_charRects;
};
