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

signals:
    // The user closed the screen (the window's close, not a deletion).
    void closed();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QStringList m_blocks;
};
