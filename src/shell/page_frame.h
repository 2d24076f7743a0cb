#pragma once
// The window frame around every page (background, the desktop title bar with logo and window
// buttons) and the page frame (header with back button and title, body).

#include <QWidget>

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

    // The close button's action by the stored behaviour (ask, close, hide).
    static void onCloseTap();
    // The exit dialog: quit, or keep playing in the background; optionally remembered.
    static QCoro::Task<> showExitDialog();

protected:
    void paintEvent(QPaintEvent *) override;
    bool event(QEvent *e) override;

private:
    void relayout();
    QWidget *m_child;
    QWidget *m_title;
    QVBoxLayout *m_layout;
};

class MyPageBase : public QWidget
{
    Q_OBJECT
public:
    MyPageBase(QString title, QWidget *body, bool useBackgroundImage = true, QWidget *parent = nullptr);
    static double appBarHeight();        // 200 units
    static double appBarSimpleHeight();  // 130 units
    QString title;
    QWidget *body() const { return m_body; }

private:
    QWidget *m_body;
};
