#pragma once
// The fatal error screen: shown instead of the application when a start step fails.

#include <QWidget>

class MyErrorMain : public QWidget
{
    Q_OBJECT
public:
    MyErrorMain(QString step, QString error, QString stack, QWidget *parent = nullptr);
    const QString step;
    // The texts of the blocks, in order.
    QStringList blocks() const { return m_blocks; }
    // Shows the screen as a plain 960 by 540 window in the middle of the primary display.
    void showCentred();

private:
    QStringList m_blocks;
};
