/*
 * Keeps a small cloud drive in memory and answers HTTP requests from it. Requests reach api(),
 * which first handles downloads, QR pictures, uploads and QR states, then checks the token and
 * compares the path with each API route in turn. Tests fill and inspect the same state through the
 * public methods while handlers run on the server's thread, so both sides take m_mutex, and the
 * private lookup helpers expect it to be held already. Entries live in m_files by id and m_order
 * keeps their sequence, so both must change together. A new file passes through create, PUT and
 * complete before listings show it.
 */
#include "support/ali_drive_stub.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace sonvia::test {

namespace {

StubResponse aliStubJson(const QJsonObject &o, int status = 200)
{
    return StubResponse::json(QJsonDocument(o).toJson(QJsonDocument::Compact), status);
}

StubResponse aliStubError(int status, const QString &code)
{
    return aliStubJson(QJsonObject{{u"code"_s, code}, {u"message"_s, code}}, status);
}

// A category set on the entry wins, and a folder returns its own even when that is empty.
// Otherwise the ending of the lower-cased name decides: "Song.MP3" is audio, "clip.mkv" is video,
// "notes.txt" is others.
QString aliStubCategory(const AliStubFile &f)
{
    if (!f.category.isEmpty() || f.folder)
        return f.category;
    const QString lower = f.name.toLower();
    for (const char *ext : {".mp3", ".flac", ".m4a", ".wav", ".ogg"})
        if (lower.endsWith(QLatin1String(ext)))
            return u"audio"_s;
    for (const char *ext : {".mp4", ".mkv"})
        if (lower.endsWith(QLatin1String(ext)))
            return u"video"_s;
    return u"others"_s;
}

// What the drive refuses as a name: empty, ".", "..", or with a "/" or "\\".
bool aliStubValidName(const QString &name)
{
    // Trimming serves the emptiness test alone: a name made of blanks is refused, while " a.mp3"
    // passes and keeps its blank.
    return !name.trimmed().isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/') && !name.contains(u'\\');
}

} // namespace

AliDriveStub::AliDriveStub()
{
    // The handler captures this, so the stub has to stay at the address where it was built.
    m_http.otherwise([this](const StubRequest &r) { return api(r); });
}

// Members are destroyed in reverse order of declaration, so m_http goes first, while the mutex and
// maps its handlers use still exist.
AliDriveStub::~AliDriveStub() = default;

QString AliDriveStub::origin() const { return u"http://127.0.0.1:%1"_s.arg(m_http.port()); }

// An entry without an id gets the next serial padded to four digits, such as f0001; create draws
// from the same counter. A given id is used as it stands and leaves the counter alone. The entry
// counts as complete, so it can be listed and downloaded at once.
QString AliDriveStub::addFile(const QString &driveId, AliStubFile file)
{
    QMutexLocker l(&m_mutex);
    if (file.id.isEmpty())
        file.id = u"f%1"_s.arg(++m_serial, 4, 10, QLatin1Char('0'));
    Stored s;
    s.driveId = driveId;
    s.file = file;
    m_files.insert(file.id, s);
    m_order << file.id;
    return file.id;
}

// Direct children only, in insertion order. An upload that was created but not completed is
// included, although the list route leaves it out.
QStringList AliDriveStub::names(const QString &driveId, const QString &parent) const
{
    QMutexLocker l(&m_mutex);
    QStringList out;
    for (const QString &id : m_order)
        if (m_files.contains(id) && m_files[id].driveId == driveId && m_files[id].file.parent == parent)
            out << m_files[id].file.name;
    return out;
}

bool AliDriveStub::hasFile(const QString &driveId, const QString &fileId) const
{
    QMutexLocker l(&m_mutex);
    return m_files.contains(fileId) && m_files[fileId].driveId == driveId;
}

// An empty object can mean that no body was recorded for the path or that the last one held no
// JSON object; bodies() tells the two apart.
QJsonObject AliDriveStub::lastBody(const QString &path) const
{
    QMutexLocker l(&m_mutex);
    const auto list = m_bodies.value(path);
    return list.isEmpty() ? QJsonObject() : list.last();
}

QList<QJsonObject> AliDriveStub::bodies(const QString &path) const
{
    QMutexLocker l(&m_mutex);
    return m_bodies.value(path);
}

// Takes the bare token without "Bearer ", since api() looks up what follows that prefix.
void AliDriveStub::revoke(const QString &accessToken)
{
    QMutexLocker l(&m_mutex);
    m_revoked.insert(accessToken);
}

// Headers are recorded before the token check, so refused requests and those given a scripted
// failure are in the list too.
QStringList AliDriveStub::authorizations() const
{
    QMutexLocker l(&m_mutex);
    return m_auth;
}

// Replaces an earlier script of the same sid. The code is sent only along with the status
// LoginSuccess, and an empty code is left out.
void AliDriveStub::scriptQr(const QString &sid, QStringList statuses, const QString &authCode)
{
    QMutexLocker l(&m_mutex);
    m_qr.insert(sid, statuses);
    m_qrCodes.insert(sid, authCode);
}

QString AliDriveStub::nextSid()
{
    QMutexLocker l(&m_mutex);
    return u"sid-%1"_s.arg(++m_sids);
}

// Answers queue up per path and are used in the order given, one per request. Downloads, QR
// pictures, uploads and QR states return before api() looks at this queue, so it has no effect on
// them.
void AliDriveStub::failNext(const QString &path, int status, const QByteArray &body)
{
    QMutexLocker l(&m_mutex);
    m_fail[path] << StubResponse::json(body, status);
}

// Takes no lock: api() calls it with m_mutex held, and locking a non-recursive QMutex again would
// hang the server's thread. Names are compared exactly, including case.
QString AliDriveStub::sibling(const QString &driveId, const QString &parent, const QString &name) const
{
    for (const QString &id : m_order)
        if (m_files.contains(id) && m_files[id].driveId == driveId && m_files[id].file.parent == parent && m_files[id].file.name == name)
            return id;
    return QString();
}

// Builds the path from the entry upwards, putting each parent's name in front: a.mp3 in the folder
// Music under root becomes "root:/Music/a.mp3".
QString AliDriveStub::namePath(const Stored &s) const
{
    QStringList parts{s.file.name};
    QString parent = s.file.parent;
    // The climb ends at root or at a parent id that isn't stored. The limit of 50 steps keeps
    // folders that are each other's parent from looping forever.
    for (int guard = 0; parent != u"root"_s && m_files.contains(parent) && guard < 50; ++guard) {
        parts.prepend(m_files[parent].file.name);
        parent = m_files[parent].file.parent;
    }
    return u"root:/"_s + parts.join(u'/');
}

QJsonObject AliDriveStub::itemOf(const Stored &s) const
{
    QJsonObject o{{u"drive_id"_s, s.driveId},
                  {u"file_id"_s, s.file.id},
                  {u"parent_file_id"_s, s.file.parent},
                  {u"name"_s, s.file.name},
                  {u"type"_s, s.file.folder ? u"folder"_s : u"file"_s},
                  {u"created_at"_s, s.created},
                  {u"updated_at"_s, s.created},
                  {u"name_path"_s, namePath(s)}};
    if (!s.file.folder) {
        o.insert(u"size"_s, qint64(s.file.bytes.size()));
        o.insert(u"category"_s, aliStubCategory(s.file));
        o.insert(u"url"_s, QString(origin() + u"/download/"_s + s.file.id));
    }
    // Inserted last, so a key in extra replaces the built one of the same name; a test can thus
    // override size or category.
    for (auto it = s.file.extra.begin(); it != s.file.extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

StubResponse AliDriveStub::api(const StubRequest &r)
{
    // Bytes and pictures need no authorization (presigned addresses).
    if (r.method == "GET" && r.path.startsWith(u"/download/"_s)) {
        // Each early branch locks within its own block and returns from there. A lock spanning the
        // whole function would clash with these, as m_mutex can't be taken twice by one thread.
        QMutexLocker l(&m_mutex);
        const QString id = r.path.mid(10);
        // An upload that was not completed is answered like an unknown id.
        if (!m_files.contains(id) || !m_files[id].complete)
            return StubResponse::text("gone", 404);
        return serveBytes(r, m_files[id].file.bytes, "audio/mpeg");
    }
    // The sid in the path is not read: every request gets the same chequered picture, not a code
    // that could be scanned.
    if (r.method == "GET" && r.path.startsWith(u"/qr/"_s)) {
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(Qt::white);
        // Draws black squares of 8 pixels. Even rows start at x = 0 and odd rows at x = 8, and
        // each then skips every second square with the step of 16.
        for (int y = 0; y < 64; y += 8)
            for (int x = (y / 8) % 2 * 8; x < 64; x += 16)
                for (int dy = 0; dy < 8; ++dy)
                    for (int dx = 0; dx < 8; ++dx)
                        img.setPixel(x + dx, y + dy, qRgb(0, 0, 0));
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        StubResponse resp = StubResponse::text(png);
        // Replaces the headers set by text(), so that the bytes are announced as a PNG.
        resp.headers = {{QByteArray("Content-Type"), QByteArray("image/png")}};
        return resp;
    }
    if (r.method == "PUT" && r.path.startsWith(u"/upload/"_s)) {
        QMutexLocker l(&m_mutex);
        const QString id = r.path.mid(8);
        if (!m_files.contains(id))
            return StubResponse::text("no upload", 404);
        // The body replaces what was stored and is not appended. The file stays incomplete until
        // the complete route is called.
        m_files[id].file.bytes = r.body;
        return StubResponse::text("");
    }
    if (r.method == "GET" && r.path.startsWith(u"/oauth/qrcode/"_s) && r.path.endsWith(u"/status"_s)) {
        QMutexLocker l(&m_mutex);
        // Cuts the 14 characters of "/oauth/qrcode/" and the 7 of "/status":
        // "/oauth/qrcode/sid-1/status" leaves "sid-1".
        const QString sid = r.path.mid(14).chopped(7);
        // A reference into the map, so that takeFirst below moves the script on for the next poll.
        // An unknown sid gets an empty list here and answers WaitLogin.
        QStringList &steps = m_qr[sid];
        if (steps.isEmpty())
            return aliStubJson(QJsonObject{{u"status"_s, u"WaitLogin"_s}});
        // With the steps WaitLogin, LoginSuccess the first poll takes WaitLogin away, and every
        // later one reads LoginSuccess, which stays as the last step.
        const QString status = steps.size() > 1 ? steps.takeFirst() : steps.first();
        if (status == u"QRCodeExpired"_s)
            return aliStubJson(QJsonObject{{u"status"_s, status}}, 400);
        QJsonObject o{{u"status"_s, status}};
        if (status == u"LoginSuccess"_s && !m_qrCodes.value(sid).isEmpty())
            o.insert(u"authCode"_s, m_qrCodes.value(sid));
        return aliStubJson(o);
    }

    // Held until the answer is built, so an API call sees and changes the drive as one step.
    QMutexLocker l(&m_mutex);
    const QString auth = QString::fromUtf8(r.headers.value("authorization"));
    m_auth << auth;
    // Comes before the token check, so a scripted failure is sent whatever the token is. Such a
    // request leaves no entry in m_bodies.
    if (!m_fail.value(r.path).isEmpty())
        return m_fail[r.path].takeFirst();
    // "Bearer " has 7 characters, so a header of that length carries no token and is refused.
    if (!auth.startsWith(u"Bearer "_s) || auth.size() <= 7 || m_revoked.contains(auth.mid(7)))
        return aliStubError(401, u"AccessTokenInvalid"_s);
    if (r.method != "POST")
        return aliStubError(404, u"NotFound"_s);
    // A body that isn't a JSON object becomes an empty object, and its fields then read as empty
    // strings, zero or false.
    const QJsonObject b = QJsonDocument::fromJson(r.body).object();
    m_bodies[r.path] << b;
    const QString drive = b.value(u"drive_id"_s).toString();

    if (r.path == u"/adrive/v1.0/user/getDriveInfo"_s) {
        QJsonObject o{{u"name"_s, userName}, {u"avatar"_s, QString()}, {u"default_drive_id"_s, defaultDrive}};
        if (!backupDrive.isEmpty())
            o.insert(u"backup_drive_id"_s, backupDrive);
        if (!resourceDrive.isEmpty())
            o.insert(u"resource_drive_id"_s, resourceDrive);
        return aliStubJson(o);
    }
    if (r.path == u"/v1.0/user/getVipInfo"_s)
        return aliStubJson(vip);
    if (r.path == u"/adrive/v1.0/openFile/list"_s) {
        const QString parent = b.value(u"parent_file_id"_s).toString();
        const QString category = b.value(u"category"_s).toString();
        QList<QJsonObject> all;
        for (const QString &id : m_order) {
            const Stored &s = m_files[id];
            if (!m_files.contains(id) || s.driveId != drive || s.file.parent != parent || !s.complete)
                continue;
            // The filter is a comma-separated list such as "audio,video". Folders pass it whatever
            // it says, so they can still be browsed.
            if (!category.isEmpty() && !s.file.folder && !category.split(u',').contains(aliStubCategory(s.file)))
                continue;
            all << itemOf(s);
        }
        // The marker is the index of the first item to send, as text; an empty one converts to 0.
        // A missing limit means 50, and at least one item is sent per page so that paging moves
        // on.
        const int limit = std::max(1, b.value(u"limit"_s).toInt(50));
        const int start = b.value(u"marker"_s).toString().toInt();
        QJsonArray items;
        for (int i = start; i < all.size() && i < start + limit; ++i)
            items << all[i];
        // With 5 items and a limit of 2 the markers are "2", then "4", then empty, since 4 + 2
        // reaches past the end. An empty marker ends the paging.
        const QString next = start + limit < all.size() ? QString::number(start + limit) : QString();
        return aliStubJson(QJsonObject{{u"items"_s, items}, {u"next_marker"_s, next}});
    }
    if (r.path == u"/adrive/v1.0/openFile/get"_s) {
        const QString id = b.value(u"file_id"_s).toString();
        if (!m_files.contains(id) || m_files[id].driveId != drive)
            return aliStubError(404, u"NotFound.FileId"_s);
        return aliStubJson(itemOf(m_files[id]));
    }
    if (r.path == u"/adrive/v1.0/openFile/get_by_path"_s) {
        const QString path = b.value(u"file_path"_s).toString();
        // The request's path starts with a slash, so "/Music/a.mp3" is compared as
        // "root:/Music/a.mp3", the form namePath() builds.
        for (const QString &id : m_order)
            if (m_files.contains(id) && m_files[id].driveId == drive && namePath(m_files[id]) == u"root:"_s + path)
                return aliStubJson(itemOf(m_files[id]));
        return aliStubError(404, u"NotFound.File"_s);
    }
    if (r.path == u"/adrive/v1.0/openFile/getDownloadUrl"_s) {
        const QString id = b.value(u"file_id"_s).toString();
        if (!m_files.contains(id) || m_files[id].driveId != drive)
            return aliStubError(404, u"NotFound.FileId"_s);
        return aliStubJson(QJsonObject{{u"url"_s, QString(origin() + u"/download/"_s + id)},
                                       {u"expiration"_s, u"2099-01-01T00:00:00.000Z"_s},
                                       {u"method"_s, u"GET"_s}});
    }
    if (r.path == u"/adrive/v1.0/openFile/search"_s) {
        const QString query = b.value(u"query"_s).toString();
        const int at = query.indexOf(u"name match \""_s);
        // Skips the 12 characters of the clause's opening and drops the closing quote, so the name
        // clause has to end the query. Without the clause the text is empty, which every name
        // contains.
        const QString text = at >= 0 ? query.mid(at + 12).chopped(1) : QString();
        const bool mediaOnly = query.contains(u"category = 'audio'"_s);
        QJsonArray items;
        for (const QString &id : m_order) {
            const Stored &s = m_files[id];
            if (s.driveId != drive || !s.file.name.contains(text, Qt::CaseInsensitive))
                continue;
            // Folders stay in the result even when the query asks for media.
            if (mediaOnly && !s.file.folder && aliStubCategory(s.file) != u"audio"_s && aliStubCategory(s.file) != u"video"_s)
                continue;
            items << itemOf(s);
        }
        return aliStubJson(QJsonObject{{u"items"_s, items}, {u"next_marker"_s, QString()}});
    }
    if (r.path == u"/adrive/v1.0/openFile/delete"_s) {
        const QString id = b.value(u"file_id"_s).toString();
        if (!m_files.contains(id) || m_files[id].driveId != drive)
            return aliStubError(404, u"NotFound.FileId"_s);
        m_files.remove(id);
        // Removed along with the m_files entry, since the loops over m_order look each id up
        // there.
        m_order.removeAll(id);
        return StubResponse::text("", 204);
    }
    if (r.path == u"/adrive/v1.0/openFile/update"_s) {
        const QString id = b.value(u"file_id"_s).toString();
        if (!m_files.contains(id) || m_files[id].driveId != drive)
            return aliStubError(404, u"NotFound.FileId"_s);
        const QString name = b.value(u"name"_s).toString();
        if (!aliStubValidName(name))
            return aliStubError(400, u"InvalidParameter.Name"_s);
        const QString same = sibling(drive, m_files[id].file.parent, name);
        // Renaming an entry to the name it already has finds the entry itself and is allowed.
        if (!same.isEmpty() && same != id)
            return aliStubError(409, u"AlreadyExist.File"_s);
        m_files[id].file.name = name;
        return aliStubJson(itemOf(m_files[id]));
    }
    if (r.path == u"/adrive/v1.0/openFile/create"_s) {
        const QString name = b.value(u"name"_s).toString();
        const QString parent = b.value(u"parent_file_id"_s).toString();
        const bool folder = b.value(u"type"_s).toString() == u"folder"_s;
        if (!aliStubValidName(name))
            return aliStubError(400, u"InvalidParameter.Name"_s);
        if (b.value(u"check_name_mode"_s).toString() != u"refuse"_s)
            return aliStubError(400, u"InvalidParameter.CheckNameMode"_s);
        // "refuse": an existing name is answered with that entry, nothing is created.
        if (const QString same = sibling(drive, parent, name); !same.isEmpty()) {
            const Stored &s = m_files[same];
            return aliStubJson(QJsonObject{{u"drive_id"_s, drive}, {u"file_id"_s, same}, {u"file_name"_s, name},
                                           {u"parent_file_id"_s, parent}, {u"type"_s, s.file.folder ? u"folder"_s : u"file"_s},
                                           {u"exist"_s, true}});
        }
        const QString sha1 = b.value(u"content_hash"_s).toString();
        bool rapid = rapidUpload;
        // A content hash equal to the SHA-1 of a file stored in any drive makes the upload rapid,
        // even when rapidUpload is off. toHex gives lower case, so the request's hash is lowered
        // to match.
        if (!folder && !sha1.isEmpty())
            for (const Stored &s : std::as_const(m_files))
                if (!s.file.folder && QString::fromLatin1(QCryptographicHash::hash(s.file.bytes, QCryptographicHash::Sha1).toHex()) == sha1.toLower())
                    rapid = true;
        Stored s;
        s.driveId = drive;
        s.file.name = name;
        s.file.parent = parent;
        s.file.folder = folder;
        s.file.id = u"f%1"_s.arg(++m_serial, 4, 10, QLatin1Char('0'));
        s.uploadId = u"up-"_s + s.file.id;
        // A folder or a rapid upload is finished at once. Any other file stays out of listings and
        // downloads until complete is called with its upload id, such as "up-f0003" for f0003.
        s.complete = folder || rapid;
        m_files.insert(s.file.id, s);
        m_order << s.file.id;
        QJsonObject o{{u"drive_id"_s, drive}, {u"file_id"_s, s.file.id}, {u"file_name"_s, name}, {u"parent_file_id"_s, parent},
                      {u"type"_s, folder ? u"folder"_s : u"file"_s}};
        if (!folder) {
            o.insert(u"rapid_upload"_s, rapid);
            o.insert(u"upload_id"_s, s.uploadId);
            QJsonArray parts{QJsonObject{{u"part_number"_s, 1}, {u"upload_url"_s, QString(origin() + u"/upload/"_s + s.file.id)},
                                         {u"content_type"_s, QString()}}};
            // The second part names the same address as the first, so a PUT to either writes the
            // same entry.
            if (twoParts)
                parts << QJsonObject{{u"part_number"_s, 2}, {u"upload_url"_s, QString(origin() + u"/upload/"_s + s.file.id)}};
            o.insert(u"part_info_list"_s, parts);
        }
        return aliStubJson(o);
    }
    if (r.path == u"/adrive/v1.0/openFile/complete"_s) {
        const QString id = b.value(u"file_id"_s).toString();
        // Both ids must belong together; an upload id from another create is answered with 404.
        if (!m_files.contains(id) || m_files[id].uploadId != b.value(u"upload_id"_s).toString())
            return aliStubError(404, u"NotFound.UploadId"_s);
        m_files[id].complete = true;
        return aliStubJson(itemOf(m_files[id]));
    }
    return aliStubError(404, u"NotFound"_s);
}

void installAliDriveMakerRoutes(StubHttpServer &maker, AliDriveStub &ali)
{
    // The handler keeps a reference to ali, so the stub has to outlive the maker's use of this
    // route. Each request hands out a fresh sid: sid-1, then sid-2. A test can script these with
    // scriptQr beforehand.
    maker.on(u"/api/user/aliDrive/get/qrcode"_s, [&ali](const StubRequest &) {
        const QString sid = ali.nextSid();
        const QJsonObject data{{u"qrCodeUrl"_s, QString(ali.origin() + u"/qr/"_s + sid + u".png"_s)}, {u"sid"_s, sid}};
        return aliStubJson(QJsonObject{{u"code"_s, 2000}, {u"data"_s, data}, {u"tip"_s, QString()}});
    });
}

} // namespace sonvia::test
