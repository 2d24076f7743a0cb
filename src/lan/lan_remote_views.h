#pragma once
// The parts of the remote-control page: the info block (turning cover ring, song, progress), the
// progress bar over the mirrored position, the lyric tab and the control block.

#include "core/stream.h"
#include "kit/decoration.h"
#include "kit/ticker.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class LanServerCtrlpage;
class LoopTimer_c;
class MyProgressBar;
class MyProgressBase;
class MyText;
class LyricListBase;
class MiniLyric;

// The cover ring: a rounded square outline that turns once every 15 s while the peer plays and
// goes back to rest (700 ms) otherwise; its scale is 1.0 while playing and 0.8 otherwise.
class LanRemoteCoverRing : public QWidget
{
    Q_OBJECT
public:
    explicit LanRemoteCoverRing(LanServerCtrlpage *page, QWidget *parent = nullptr);
    ~LanRemoteCoverRing() override;
    double turn() const;
    double ringScale() const { return m_scale.value(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void follow();
    QPointer<LanServerCtrlpage> m_page;
    MyAnimValue_c m_scale{0.8};
    MyAnimValue_c m_back{0};
    qint64 m_playStart = -1;
    double m_turnBase = 0;
    StreamzqSubscription_c m_sub;
};

// `_AudioProgressBase`: the mirrored position as a bar; drags preview and seek on the peer.
class _AudioProgressBase : public QWidget
{
    Q_OBJECT
public:
    explicit _AudioProgressBase(LanServerCtrlpage *page, QWidget *parent = nullptr);
    ~_AudioProgressBase() override;

    // The fill of the remote page's bars (position, app volume): light on both themes' cards.
    static MyLinearGradient_c fillGradient();
    // The drag preview of every bar (-1: none), reset 300 ms after the last move.
    static Streamzq_c<double> &viewValue();
    // The drag bubble: the duration times the fraction, as hh:mm:ss.
    static QString defBuildOnChangeViewStr(qint64 durationMs, double fraction);

    double shownValue() const;
    MyProgressBase *base() const { return m_base; }

private:
    void refresh();
    QPointer<LanServerCtrlpage> m_page;
    MyProgressBase *m_base = nullptr;
    MyProgressBar *m_value = nullptr;
    StreamzqSubscriptions_c m_subs;
};

class LanRemoteInfoBlock : public QWidget
{
    Q_OBJECT
public:
    explicit LanRemoteInfoBlock(LanServerCtrlpage *page, QWidget *parent = nullptr);

private:
    void rebuildUpper();
    QPointer<LanServerCtrlpage> m_page;
    QWidget *m_upper = nullptr;
    MyText *m_current = nullptr;
    MyText *m_duration = nullptr;
    StreamzqSubscriptions_c m_subs;
};

// The lyric tab: "『暂无歌词』" without lines, else the peer's lyric list following its line.
class LanRemoteLyricTab : public QWidget
{
    Q_OBJECT
public:
    explicit LanRemoteLyricTab(LanServerCtrlpage *page, QWidget *parent = nullptr);
    LyricListBase *list() const { return m_listView ? m_list : nullptr; }

private:
    void rebuild();
    QPointer<LanServerCtrlpage> m_page;
    QPointer<QWidget> m_listView;
    LyricListBase *m_list = nullptr;
    StreamzqSubscriptions_c m_subs;
};

// The control block: the mini lyric (while the song list tab shows) and the button row.
class LanRemoteCtrlBlock : public QWidget
{
    Q_OBJECT
public:
    explicit LanRemoteCtrlBlock(LanServerCtrlpage *page, QWidget *parent = nullptr);
    QList<QWidget *> buttons() const { return m_buttons; }

private:
    QPointer<LanServerCtrlpage> m_page;
    QList<QWidget *> m_buttons;
    MiniLyric *m_mini = nullptr;
    StreamzqSubscriptions_c m_subs;
};
