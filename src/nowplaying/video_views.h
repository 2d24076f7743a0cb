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

class MyVideoLoading : public QWidget
{
    Q_OBJECT
public:
    explicit MyVideoLoading(double spinnerSize, QWidget *parent = nullptr);
    ~MyVideoLoading() override;
    // The cover loading flag: the player's loading flag through a 700 ms debounce both ways.
    static Streamzq_c<bool> &isLoading();
    static void followPlayer();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double m_size;
    StreamzqSubscription_c m_sub;
};
