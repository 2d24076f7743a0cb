#pragma once
// The release calls of the maker's server ("/api/procedure") beside the settings store's update
// checks: publishing a release (administrator only on the server) and the client download list.

#include "shell/update_entities.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

// The deployment's addresses the administration and download pages use (empty until a
// deployment supplies them).
struct ServerAdminLinks_c
{
    // Where release files are placed: the version form pre-fills its links with it.
    static inline QString fileHost;
    // The maker's download page, sent as a release's "link" and opened by the download page.
    static inline QUrl downloadPage;
    // The help page on choosing a branch, on the maker's help site.
    static QUrl selectBranchHelp();
    // The footer line of the download page's help block.
    static inline QString notice{QStringLiteral("© Sonvia developers · GPL-3.0-or-later")};
};

class ServerProcedureCalls_c
{
public:
    // POST /api/procedure/add/version; true when the server accepted the release.
    static QCoro::Task<bool> postAddVersion(ProcedureUpdateEntity_c release);
    // GET /api/procedure/get/download/list?application=Sonvia; the releases sorted for the
    // download page (Main first, then by platform), or none.
    static QCoro::Task<std::optional<QList<ProcedureUpdateEntity_c>>> getDownloadList();

    // The query and form of a release post, in their order (tests read them).
    static QList<QPair<QString, QString>> versionQuery(const ProcedureUpdateEntity_c &release);
    static QList<QPair<QString, QString>> versionForm(const ProcedureUpdateEntity_c &release);
};
