#pragma once
// The entries of a WebDAV PROPFIND answer (a "207 Multi-Status" document): path relative to the
// connection's base, name, folder flag, size, content type and times. Outside input: a document
// that does not read gives nothing, an entry without a usable href is skipped.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct WebdavFile_c
{
    QString path;          // below the connection's base, starting with "/" (folders end without "/")
    QString name;
    bool isDir = false;
    qint64 size = 0;
    QString contentType;
    std::optional<QDateTime> created;
    std::optional<QDateTime> modified;
};

class WebdavMultistatus_c
{
public:
    // An href longer than this is no real path (file systems keep paths to 4096 bytes): such a
    // listing is refused rather than shown.
    static constexpr qsizetype maxHrefChars = 8192;

    // The entries of `xml`; `basePath` is the path of the connection's base URL ("/dav/"), whose
    // prefix is cut from every href. The folder `listedPath` itself is left out. Nothing when
    // the document does not read; the reason then goes to `error`.
    static std::optional<QList<WebdavFile_c>> parse(const QByteArray &xml, const QString &basePath,
                                                    const QString &listedPath, QString *error = nullptr);
    // "/a/b/" and "a/b" both give "/a/b"; "" and "/" give "/".
    static QString normalPath(const QString &path);
};
