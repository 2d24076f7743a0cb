/*
 * Shows the devices that the caller's function returns as tappable rows, or a text when there are
 * none. The constructor builds the first list, and each rebuild() takes a fresh copy into m_shown.
 * The rows and tapRenderer() both work from that copy, so a device found later is unknown here
 * until the next rebuild().
 */
#include "lan/dlna_client_list.h"
#include "lan/lan_rows_scroll.h"

#include "core/i18n/snv_langs.h"
#include "kit/design_units.h"
#include "kit/tap_area.h"
#include "kit/text_style.h"
#include "kit/text_views.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DLNAClientList::DLNAClientList(std::function<QList<MyDlnaDevice_c>()> items,
                               std::function<void(const MyDlnaDevice_c &)> onTap, QWidget *parent)
    : QWidget(parent), m_items(std::move(items)), m_onTap(std::move(onTap))
{
    setObjectName(u"dlnaClientList"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_rows = lanAddRowsScroll(outer);
    rebuild();
}

void DLNAClientList::rebuild()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // The layout item can go at once, but the widget waits for the event loop, so a rebuild
        // started from a row's own tap does not destroy the row while it is still handling it.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_shown = m_items ? m_items() : QList<MyDlnaDevice_c>();
    if (m_shown.isEmpty()) {
        auto *empty = new QWidget();
        empty->setObjectName(u"dlnaEmpty"_s);
        empty->setFixedHeight(int(r(400)));
        auto *v = new QVBoxLayout(empty);
        v->addWidget(new MyText(SnvLangs::tip_list_empty(), MyTextStyle::cross()), 0, Qt::AlignCenter);
        m_rows->addWidget(empty);
        m_rows->addStretch(1);
        return;
    }
    for (const MyDlnaDevice_c &d : std::as_const(m_shown)) {
        auto *row = new QWidget();
        auto *v = new QVBoxLayout(row);
        v->setContentsMargins(int(r(40)), int(r(24)), int(r(40)), int(r(24)));
        v->setSpacing(int(r(6)));
        auto *name = new MyText(d.friendlyName.isEmpty() ? d.udn : d.friendlyName, MyTextStyle::main());
        v->addWidget(name);
        if (!d.deviceType.isEmpty())
            v->addWidget(new MyText(d.deviceType, MyTextStyle::cross()));
        // The row keeps its own copies of handler and device, as the next rebuild() replaces
        // m_shown.
        const auto onTap = m_onTap;
        auto *well = new MyAutoInkWell(row, [onTap, d] {
            if (onTap)
                onTap(d);
        });
        well->setObjectName(u"dlna_"_s + d.udn);
        m_rows->addWidget(well);
    }
    m_rows->addStretch(1);
}

bool DLNAClientList::tapRenderer(const QString &nameOrUdn)
{
    // The first match wins when two devices share a name. True means that the device was found,
    // even without a handler to call.
    for (const MyDlnaDevice_c &d : std::as_const(m_shown))
        if (d.friendlyName == nameOrUdn || d.udn == nameOrUdn) {
            if (m_onTap)
                m_onTap(d);
            return true;
        }
    return false;
}
