#pragma once
// The mini lyric: only the current line (and, for a translation, the line it translates) in a
// small space, changing with a short fade-and-shrink, wrapping a long line at a separator or
// scrolling it as a marquee, with karaoke progress when word timing exists.
//
// The line picker (defGetLyricLine) is also what the lyric store writes into the media
// notification. The creator calls refresh() when the shown line changes.

#include "core/stream.h"
#include "lyrics/lyric_curves.h"
#include "lyrics/lyric_src_entity.h"
#include "lyrics/lyric_view_style.h"
#include "lyrics/word_lyric_painter.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class WordLyricController;

// (shown index, line, translation line)
struct MiniLyricLine_c
{
    int index = -1;
    std::optional<LyricSrcItemEntity_c> line;
    std::optional<LyricSrcItemEntity_c> trLine;
};

enum class MiniLyricAutoType_e { Auto, Mini, Scroll };

class MiniLyricAuto
{
public:
    static QString toName(MiniLyricAutoType_e t);
    static QString toDepict(MiniLyricAutoType_e t);
    // 3 x fontSize and 2 x fontSize, in scaled font units (pixels).
    static double defLimitNormalHeight(double fontSize);
    static double defLimitMiniHeight(double fontSize);
};

class MiniLyric : public QWidget
{
    Q_OBJECT
public:
    MiniLyric(WordLyricController *wordController, bool multiLine, double scale,
              std::function<MiniLyricLine_c()> getLyricLine, std::function<LyricViewStyle_c()> getStyle,
              QWidget *parent = nullptr);
    ~MiniLyric() override;

    // The factor of the font size; none: `scale`.
    std::function<std::optional<double>()> getScale;
    std::optional<double> velocity; // marquee, design units per second (100)

    // Reads the line again (animates to a new index).
    void refresh();
    const MiniLyricLine_c &current() const { return m_cur.line; }

    // The triple for a lyric and its shown line index.
    static MiniLyricLine_c defGetLyricLine(const LyricSrcEntity_c *lyric, int index, bool showTrLyric);
    // A separator of the wrap (white space, closing brackets, slashes, ASCII and full-width marks).
    static bool isSliceChar(QChar c);
    // The wrapped text of a line: a line break after the last separator inside the text without
    // its first 3 and last 4 code units, for texts longer than 8 units.
    static QString autoSlice(const QString &text);

    QSize sizeHint() const override { return QSize(600, 200); }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    struct Part
    {
        LyricSrcItemEntity_c line;
        bool isTranslation = false;
        bool karaoke = false;
        WordLyricPainter_c painter;
    };
    struct Content
    {
        MiniLyricLine_c line;
        QList<std::shared_ptr<Part>> parts;
        LyricTimedValue_c in{1};
        qint64 shownAt = 0;
        // The content drawn once at the entrance's largest scale: the shrinking entrance scales
        // this picture instead of laying out and rasterising its text at a new size per frame.
        QImage picture;
        QString pictureKey;
    };
    void build(Content &c);
    void paintContent(QPainter &p, Content &c, double opacity, double scale);
    // Whether `c` is drawn from its picture while it scales: plain lines that fit.
    bool scalesAsPicture(const Content &c) const;
    double factor() const;
    void onWordPosition();

    QPointer<WordLyricController> m_word;
    bool m_multiLine;
    double m_scale;
    std::function<MiniLyricLine_c()> m_getLine;
    std::function<LyricViewStyle_c()> m_getStyle;
    Content m_cur;
    std::optional<Content> m_old;
    LyricTimedValue_c m_out{0};
    StreamzqSubscription_c m_wordListener;
};
