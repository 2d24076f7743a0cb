#pragma once
// The window frame around every page (background, the desktop title bar with logo and window
// buttons) and the page frame (header with back button and title, body).

#include <QWidget>

#include "core/stream.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

class MyWindowBase : public QWidget
{
    Q_OBJECT
public:
    explicit MyWindowBase(QWidget *child, bool useBackgroundImage = true, std::optional<QColor> color = std::nullopt,
                          QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }
    QWidget *titleBar() const { return m_title; }
    bool useBackgroundImage;
    std::optional<QColor> color;

    // Whether the window buttons show in full-screen mode (the pointer is over the top strip).
    static Streamzq_c<bool> &fullScreenShowHeader();
    QWidget *fullScreenStrip() const { return m_strip; }

    // The close button's action by the stored behaviour (ask, close, hide).
    static void onCloseTap();
    // The exit dialog: quit, or keep playing in the background; optionally remembered.
    static QCoro::Task<> showExitDialog();

protected:
    void paintEvent(QPaintEvent *) override;
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void relayout();
    QWidget *m_child;
    QWidget *m_title;
    QWidget *m_strip;
    QVBoxLayout *m_layout;
};

class MyPageBase : public QWidget
{
    Q_OBJECT
public:
    // Where the page's small player goes: a left bar, a footer under a simple header, or inside
    // the full header.
    enum class Frame_e { LeftBar, BottomBar, FullHeader };

    MyPageBase(QString title, QWidget *body, bool useBackgroundImage = true, QWidget *parent = nullptr);
    static double appBarHeight();        // 200 units
    static double appBarSimpleHeight();  // 130 units
    // The frame for the current window (the theme store's bars; full header without one).
    static Frame_e frameNow();
    // The footer's previous and next buttons by the usable window width.
    static bool footerShowsPrev();
    static bool footerShowsNext();
    Frame_e frame() const { return m_frame; }
    QString title;
    QWidget *body() const { return m_body; }

private:
    QWidget *m_body;
    Frame_e m_frame;
};
