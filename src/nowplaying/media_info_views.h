#pragma once
// The current song's title (a one-line marquee) and artist (one secondary line), rebuilt on the
// playlist store's "SongInfo" and "CurrentSong" updates.

#include "core/stream.h"

#include <QWidget>

#include <optional>

class MyTextMarquee;
class MyText;

class MeidaInfoName : public QWidget
{
    Q_OBJECT
public:
    explicit MeidaInfoName(std::optional<int> fontSize = std::nullopt, Qt::Alignment align = Qt::AlignLeft,
                           QWidget *parent = nullptr);
    // The current song's name, else the default text.
    static QString currentText();
    MyTextMarquee *marquee() const { return m_view; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void rebuild();
    int m_size;
    Qt::Alignment m_align;
    MyTextMarquee *m_view = nullptr;
    StreamzqSubscriptions_c m_subs;
};

class MeidaInfoArtist : public QWidget
{
    Q_OBJECT
public:
    explicit MeidaInfoArtist(QWidget *parent = nullptr);
    // The current song's artist, else the default text.
    static QString currentText();
    MyText *textView() const { return m_view; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void rebuild();
    MyText *m_view = nullptr;
    StreamzqSubscriptions_c m_subs;
};
