#pragma once
// The side pane of the music tab's row layout, laid out from the height it gets: the current song
// line when there is room, the lyric (the scrolling list, the one-line mini lyric or none, by the
// room left against the scrolling lyric's font size) and the control row with the play button.

#include "core/stream.h"

#include <QWidget>

#include <memory>

class MyAnimatedHeight;

class MusicRowControl : public QWidget
{
    Q_OBJECT
public:
    enum class Lyric_e { None, Mini, List };
    struct Form_c
    {
        bool songLine = false;
        Lyric_e lyric = Lyric_e::None;
        double lyricHeight = 0; // pixels
        bool operator==(const Form_c &) const = default;
    };
    // The form for an inner height and the scrolling lyric's font height limits (pixels).
    static Form_c formFor(double height, double normalLimit, double miniLimit);

    explicit MusicRowControl(QWidget *parent = nullptr);
    ~MusicRowControl() override;

    const Form_c &form() const { return m_form; }
    // Whether a lyric view is shown now (the store holds lines and the tab shows the lyric).
    bool lyricShown() const;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void relayout(bool force);
    void rebuildLyric();

    QWidget *m_song = nullptr;
    MyAnimatedHeight *m_lyricBox = nullptr;
    QWidget *m_lyric = nullptr;
    Form_c m_form;
    bool m_built = false;
    struct Subs;
    std::unique_ptr<Subs> m_subs;
};
