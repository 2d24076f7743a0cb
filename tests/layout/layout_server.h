#pragma once
// The maker's server of the layout check: a loopback stub that holds one account ("ada") and
// answers what the pages and sheets ask as the server does: the account and playlist routes, the
// release queries (a version log of several long entries), the object storage the log upload sends
// to, the music cloud, the assistant catalogue with the download list, and the plugin catalogue.
// A request it has no answer for gets 404 and is kept until taken (the check notes it on its case).

#include <QByteArray>
#include <QMutex>
#include <QStringList>

#include <memory>

namespace sonvia::test {
class MakerServerStub;
struct StubRequest;
struct StubResponse;
struct MakerCloudState;
struct MakerOrvexState;
struct MakerUpdatesState;
}

class LayoutServer_c
{
public:
    LayoutServer_c();
    ~LayoutServer_c();
    LayoutServer_c(const LayoutServer_c &) = delete;
    LayoutServer_c &operator=(const LayoutServer_c &) = delete;

    static const QString accountName;
    static const QString accountPassword;
    static constexpr qint64 accountUid = 12;
    static qint64 favouritesPid();

    // The value of settings row 1200007 that points the program at this server.
    QString serverRow() const;
    // The requests answered 404 since the last call ("GET /api/..."), taken.
    QStringList takeUnanswered();
    // From now on the plugin catalogue is answered, its names in the language the program has
    // loaded (once it runs).
    void answerPluginCatalogue();

private:
    sonvia::test::StubResponse unanswered(const sonvia::test::StubRequest &r); // under m_mutex

    QMutex m_mutex;
    QStringList m_unanswered;
    QByteArray m_catalogue;
    std::unique_ptr<sonvia::test::MakerUpdatesState> m_updates;
    std::unique_ptr<sonvia::test::MakerCloudState> m_cloud;
    std::unique_ptr<sonvia::test::MakerOrvexState> m_orvex;
    std::unique_ptr<sonvia::test::MakerServerStub> m_maker; // last: its thread reads the members above
};
