#pragma once
// A karaoke line: the text of one lyric line in the base colour with the sung part in the
// highlight colour, following a WordLyricController. The layout is built once per width, content
// and font; a frame only rebuilds the clip path up to the sung character.

#include "core/stream.h"
#include "lyrics/lyric_src_entity.h"
#include "lyrics/word_lyric_painter.h"

#include <QPointer>
#include <QWidget>

class WordLyricController;

class WordLyricLine : public QWidget
{
    Q_OBJECT
public:
    WordLyricLine(LyricSrcItemEntity_c content, WordLyricController *controller, QFont font, QColor baseColor,
                  QColor highlightColor, bool isTranslate, bool multiLine, bool scrollable,
                  Qt::AlignmentFlag textAlign, QWidget *parent = nullptr);
    ~WordLyricLine() override;

    const LyricSrcItemEntity_c &content() const { return m_content; }
    // Lays out again only when something changed.
    void setLook(QFont font, QColor baseColor, QColor highlightColor);
    // The sung fraction painted now.
    double paintedValue() const;
    const WordLyricPainter_c &painter() const { return m_painter; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return m_multiLine; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void onUpdate(std::optional<bool> reset);
    void relayout();
    std::optional<double> wantedWidth() const;

    LyricSrcItemEntity_c m_content;
    QPointer<WordLyricController> m_controller;
    QFont m_font;
    QColor m_base;
    QColor m_highlight;
    bool m_isTranslate;
    bool m_multiLine;
    bool m_scrollable;
    Qt::AlignmentFlag m_align;
    WordLyricPainter_c m_painter;
    std::optional<double> m_layoutWidth;
    bool m_laidOut = false;
    StreamzqSubscription_c m_positionListener;
};
