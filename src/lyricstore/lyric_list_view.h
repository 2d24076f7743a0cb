#pragma once
// The lyric views bound to the lyric store: the scrolling list (LyricList) and the mini lyric of
// the play pages, with the scrolling-lyric style of the theme store.

#include "lyrics/lyric_view_style.h"

#include <QWidget>

#include <optional>

class LyricListBase;
class MiniLyric;
class MyLyricScrollStyle_c;

// The view style of the theme store's scrolling-lyric style (defaults without a theme store).
LyricViewStyle_c snvLyricViewStyle();
LyricViewStyle_c snvLyricViewStyle(const MyLyricScrollStyle_c &style);

class LyricList : public QWidget
{
    Q_OBJECT
public:
    explicit LyricList(std::optional<double> scale = std::nullopt, QWidget *parent = nullptr);
    ~LyricList() override;

    LyricListBase *list() const { return m_list; }
    // Reads the store again (its update ids "SLyricSrc" and "SlrcShowIndex" call it).
    void refresh();
    static bool isUseAnimated();
    // The app-animation plugin's mini lyric scale, or none.
    static std::optional<double> getDefMusicWarpMiniScale();

protected:
    void showEvent(QShowEvent *) override;

private:
    LyricListBase *m_list = nullptr;
    std::optional<double> m_scale;
    struct Subs;
    std::unique_ptr<Subs> m_subs;
};

// The mini lyric of the play pages bound to the lyric store: its factor is the plugin's mini
// lyric scale when set, else `scale`; its colour is the theme's.
MiniLyric *snvMakeMiniLyric(QWidget *parent, double scale, bool multiLine);
