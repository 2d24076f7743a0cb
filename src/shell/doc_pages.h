#pragma once
// The documents and help pages shipped with the program (resources/shell/docs/<locale>/<topic>.md):
// addressed as "sonvia-doc:/<topic>" (a final "/" or ".html" is ignored), shown in the program's
// own sheet (above any dialog that links to them) in the display language, else in simplified
// Chinese.

#include <QString>
#include <QUrl>

#include <optional>

struct SnvDocs_c
{
    static QString scheme() { return QStringLiteral("sonvia-doc"); }
    // The address of a topic ("about/privacyPolicy", "help/list/scanLocalSong").
    static QUrl url(const QString &topic);
    // The topic an address names, or nothing when it is not one of the program's documents.
    static std::optional<QString> topicOf(const QUrl &url);
    // The Markdown text of a topic in the display language; empty when there is none.
    static QString text(const QString &topic);
    // The title (the first heading) and the body of a document's text.
    static std::pair<QString, QString> split(const QString &markdown);
    // Shows the document of the address; false when the address is no shipped document.
    static bool open(const QUrl &url);
    // Lets the kit's link opener hand the documents' addresses to open().
    static void install();
};
