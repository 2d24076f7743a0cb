#pragma once
// The video of the current song where the screen shows it: the player's video output (nothing
// when video playback is off) and the loading overlay over it.

#include <QColor>
#include <QWidget>

#include <optional>

#include "core/stream.h"

class SnvMpvVideoView_c;

class MyVideoBase : public QWidget
{
    Q_OBJECT
public:
    explicit MyVideoBase(std::optional<QColor> fill = std::nullopt, QWidget *parent = nullptr);
    SnvMpvVideoView_c *view() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    SnvMpvVideoView_c *m_view = nullptr;
};

// The loading veil over a cover or a video while AudioIcon::isLoading is set: the shape (a
// circle when round) in 0xFF656D78 at half opacity with a white spinner of the given size, an
// ink drop on round covers and four turning dots otherwise. Pointer events pass through.
class MyVideoLoading : public QWidget
{
    Q_OBJECT
public:
    explicit MyVideoLoading(double spinnerSize, bool round = false, QWidget *parent = nullptr);
    ~MyVideoLoading() override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double m_size;
    bool m_round;
    StreamzqSubscription_c m_sub;
};
