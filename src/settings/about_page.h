#pragma once
// The about page ("/setting/about"): the logo card (a long press opens the hidden settings), the
// update check and the version history, the open-source pages, the maker's pages and contacts,
// and the footer with the maker's notices.

#include "shell/page_views.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class MySettingListItemData_c;

class AboutPage : public MyPageBaseVH
{
    Q_OBJECT
public:
    explicit AboutPage(QWidget *parent = nullptr);

    static QWidget *buildIconInfo();
    static QWidget *buildList();
    static QWidget *buildConnectList();
    static QWidget *buildBottom();
    static QList<MySettingListItemData_c> mainRows();
    static QList<MySettingListItemData_c> connectRows();
    // "Ver <version> - Public".
    static QString versionLine();

    // Main row 1: asks the server for a newer release (an ignored one too) under the loading
    // overlay; a newer one opens the update sheet, otherwise a toast one second later.
    static QCoro::Task<> checkUpdate();
    // Main row 2: the releases from build 5005 on in a sheet.
    static QCoro::Task<> showVersionLog();
    // Link row 4: the developer sheet.
    static QCoro::Task<> showDeveloper();
    // The footer's filing line: asks, then opens the filing authority's site.
    static QCoro::Task<> openFiling();
    // The first build whose release notes the history shows.
    static constexpr int versionLogFrom = 5005;
};
