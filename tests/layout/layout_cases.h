#pragma once
// What the layout check opens: one case per route of the route table (with the argument its
// callers pass, over the seeded data), the kit's toasts, snack bars, alerts and sheets with long
// texts, and each sheet and menu the program opens, over the same data. A finding the program is
// meant to show is allowed by a commented entry.

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class LayoutApp_c;
struct LayoutFinding_c;

struct LayoutRouteCase_c
{
    QString route;
    std::function<QVariant(const LayoutApp_c &)> argument;  // none: no argument
    QString label;  // a second case of the same route ("" for the first)
    bool signedIn = false;  // opened by the stub server's signed-in user
};

struct LayoutPopupCase_c
{
    QString name;
    std::function<void(const LayoutApp_c &)> show;
    int settleMs = 450;  // how long the popup takes to fill in (sheets that read data take longer)
};

const QList<LayoutRouteCase_c> &layoutRouteCases();
const QList<LayoutPopupCase_c> &layoutPopupCases();

// Whether `finding`, seen on `caseName`, is in the allow-list.
bool layoutAllowed(const QString &caseName, const LayoutFinding_c &finding);
