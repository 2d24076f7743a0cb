/*
 * Downloads an http or https address into a part file and renames it to the target only after a
 * complete, successful answer. An existing part is continued with a Range request if the server
 * answers 206, else rewritten. Ordinary requests let Qt follow redirects, while pinned hosts go
 * through the loop one hop at a time. The signal handlers and the code after the loop share the
 * file, offset and flags. After a network error the part stays for the next call; a failed write
 * or status 416 removes it.
 */
#include "playback/part_file_download.h"

#include "core/net/redirect_policy.h"
#include "core/net/target_address.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// When set, replaces the shared manager. It is not owned here, so it must outlive the downloads
// that use it; null restores the shared one.
QNetworkAccessManager *g_partNam = nullptr;

QNetworkAccessManager &partNam()
{
    if (g_partNam)
        return *g_partNam;
    // Never deleted, so it is not torn down during static destruction at exit.
    static QNetworkAccessManager *shared = new QNetworkAccessManager();
    return *shared;
}

} // namespace

void SnvPartFileDownload_c::setNetworkForTest(QNetworkAccessManager *nam) { g_partNam = nam; }

QCoro::Task<bool> SnvPartFileDownload_c::download(QString url, QString target, Httpzq_Header headers, Progress progress)
{
    const QUrl u(url);
    if (!u.isValid() || (u.scheme() != u"http"_s && u.scheme() != u"https"_s))
        co_return false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        co_return false;
    const QString part = partPath(target);
    auto file = std::make_shared<QFile>(part);
    // A missing and an empty part both give 0, which means no Range header and a fresh start.
    const qint64 have = QFileInfo::exists(part) ? QFileInfo(part).size() : 0;

    // A host that a peer's song named is resolved here once per hop and connected to at the
    // address judged, never inward; its redirects are followed here for the same reason.
    const bool pinned = SnvTargetAddress_c::isChosenElsewhere(u);
    QUrl at = u;
    QPointer<QNetworkReply> reply;
    // Shared pointers let the signal handlers hold these values themselves instead of pointing
    // into the coroutine's frame.
    auto offset = std::make_shared<qint64>(0);
    auto opened = std::make_shared<bool>(false);
    auto writeFailed = std::make_shared<bool>(false);
    // The first bytes decide whether the part is continued (206) or started again.
    auto openFor = [file, opened, offset, writeFailed, have](QNetworkReply *r) {
        if (*opened)
            return;
        *opened = true;
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // With 1000 bytes present, a 206 appends and sets the offset to 1000. A 200 carries the
        // whole file, so the part is truncated and the offset is 0.
        const bool resume = have > 0 && status == 206;
        *offset = resume ? have : 0;
        if (!file->open(resume ? (QIODevice::WriteOnly | QIODevice::Append) : (QIODevice::WriteOnly | QIODevice::Truncate)))
            *writeFailed = true;
    };
    for (int hop = 0;; ++hop) {
        QNetworkRequest req(at);
        for (const auto &[k, v] : headers.entries()) {
            const QString lower = k.toLower();
            // A Range from the caller would clash with the resume position below, and the other
            // two belong to the request actually sent.
            if (lower == u"range"_s || lower == u"host"_s || lower == u"content-length"_s)
                continue;
            req.setRawHeader(k.toUtf8(), v.toUtf8());
        }
        if (have > 0)
            req.setRawHeader("Range", "bytes=" + QByteArray::number(have) + '-');
        if (pinned) {
            auto pinning = SnvTargetAddress_c::pin(at, true);
            // Inside this block `target` is the judged address and hides the parameter that holds
            // the file path.
            const std::optional<SnvTargetAddress_c::Pinned> target = co_await std::move(pinning);
            if (!target || target->inner)
                co_return false;
            SnvTargetAddress_c::pinRequest(req, *target);
            req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        } else {
            // Credentials stay with the source's origin.
            req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             headers.entries().isEmpty() ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                         : QNetworkRequest::SameOriginRedirectPolicy);
            req.setMaximumRedirectsAllowed(8);
        }
        reply = partNam().get(req);
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file, openFor, writeFailed]() {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // The body of a redirect or error answer must not reach the part file.
            if (status < 200 || status > 299)
                return;
            openFor(reply);
            const QByteArray chunk = reply->readAll();
            if (!*writeFailed && file->write(chunk) != chunk.size())
                *writeFailed = true;
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [progress, offset](qint64 got, qint64 total) {
            // Counts from the start of the file: offset 1000 with 500 of 4000 received reports
            // 1500 of 5000. An unknown total is passed on unchanged.
            if (progress)
                progress(*offset + got, total > 0 ? *offset + total : total);
        });
        co_await qCoro(reply.data()).waitForFinished();
        if (!reply || !pinned)
            break;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!SnvRedirectPolicy_c::isRedirect(status))
            break;
        const std::optional<QUrl> next = SnvRedirectPolicy_c::nextUrl(at, reply->rawHeader("Location"));
        reply->deleteLater();
        // Hops 0 to 7 may redirect, so eight redirects are followed and a ninth fails, the same
        // limit as for requests Qt follows.
        if (!next || hop >= 8)
            co_return false;
        // The caller's headers are changed for all later hops, so what is dropped stays dropped
        // even if the chain returns to the first origin.
        if (!SnvRedirectPolicy_c::sameOrigin(at, *next))
            SnvRedirectPolicy_c::dropCrossOriginHeaders(headers);
        at = *next;
    }
    if (!reply)
        co_return false;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool httpOk = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
    if (httpOk) {
        // Opens the file when no readyRead did, so an empty successful answer still creates the
        // part; the remaining bytes are written next.
        openFor(reply);
        const QByteArray rest = reply->readAll();
        if (!*writeFailed && !rest.isEmpty() && file->write(rest) != rest.size())
            *writeFailed = true;
    }
    if (file->isOpen()) {
        file->flush();
        file->close();
    }
    // A failed write leaves a part of unknown content: it is not resumed.
    if (*writeFailed) {
        QFile::remove(part);
        co_return false;
    }
    // The range lies past what the server has: the part is no use for a resume.
    if (status == 416)
        QFile::remove(part);
    if (!httpOk || !QFileInfo::exists(part))
        co_return false;
    // QFile::rename does not overwrite, so an older target has to be removed first.
    QFile::remove(target);
    co_return QFile::rename(part, target);
}
