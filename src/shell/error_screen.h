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

private:
    QStringList m_blocks;
};
