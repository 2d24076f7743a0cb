#pragma once
// The list of DLNA renderers of the share sheet: name and device type per row, the tap handler,
// and the kit's empty text when there are none.

#include "lan/dlna_control_point.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

class DLNAClientList : public QWidget
{
    Q_OBJECT
public:
    DLNAClientList(std::function<QList<MyDlnaDevice_c>()> items, std::function<void(const MyDlnaDevice_c &)> onTap,
                   QWidget *parent = nullptr);
    // Takes the current renderers from the function again.
    void rebuild();
    QList<MyDlnaDevice_c> shown() const { return m_shown; }
    bool tapRenderer(const QString &nameOrUdn);

private:
    std::function<QList<MyDlnaDevice_c>()> m_items;
    std::function<void(const MyDlnaDevice_c &)> m_onTap;
    QVBoxLayout *m_rows = nullptr;
    QList<MyDlnaDevice_c> m_shown;
};
