/*
 * Maps document addresses to Markdown resources and shows them in a bottom sheet. open() takes the
 * address through topicOf(), text() and split(), and install() hands it to the kit as a link
 * opener. No state is kept here: each call reads the resource again.
 */
#include "shell/doc_pages.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/kit_env.h"
#include "kit/markdown_view.h"
#include "kit/popup/my_popup.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

QUrl SnvDocs_c::url(const QString &topic)
{
    QUrl u;
    u.setScheme(scheme());
    u.setPath(u'/' + topic);
    return u;
}

std::optional<QString> SnvDocs_c::topicOf(const QUrl &url)
{
    if (url.scheme().compare(scheme(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QString path = url.path();
    // The suffix goes before the slashes: "/help/list/scanLocalSong.html" ends as
    // "help/list/scanLocalSong".
    if (path.endsWith(u".html"_s))
        path.chop(5);
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    while (path.endsWith(u'/'))
        path.chop(1);
    // The site's root is its start page.
    if (path.isEmpty())
        path = u"index"_s;
    // Only letters, digits and single inner slashes pass, so a topic such as "../x" never becomes
    // part of a resource path. A topic without text is refused as well.
    static const QRegularExpression plain(u"^[A-Za-z0-9]+(/[A-Za-z0-9]+)*$"_s);
    if (!plain.match(path).hasMatch() || text(path).isEmpty())
        return std::nullopt;
    return path;
}

QString SnvDocs_c::text(const QString &topic)
{
    const QStringList locales{SnvViewStr_e::localeStr, u"zh_Hans"_s};
    for (const QString &locale : locales) {
        QFile f(u":/shell/docs/"_s + locale + u'/' + topic + u".md"_s);
        // The first file that opens wins, even an empty one.
        if (f.open(QIODevice::ReadOnly))
            return QString::fromUtf8(f.readAll());
    }
    return {};
}

bool SnvDocs_c::open(const QUrl &url)
{
    const std::optional<QString> topic = topicOf(url);
    if (!topic)
        return false;
    const std::pair<QString, QString> doc = split(text(*topic));
    const QString body = doc.second;
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxHeightLimitWidth(h); };
    snvDetach(MyPopup::showBottomSheet(
                  [body] {
                      // The builder holds its own copy of the body, so it doesn't depend on open()
                      // still running.
                      auto *md = new MyMarkdown(body);
                      md->setObjectName(u"docMarkdown"_s);
                      return md;
                  },
                  doc.first, o),
              "SnvDocs.open");
    return true;
}

void SnvDocs_c::install()
{
    MyKit_c::setOwnPageOpener([](const QUrl &url) { return open(url); });
}

std::pair<QString, QString> SnvDocs_c::split(const QString &markdown)
{
    const qsizetype end = markdown.indexOf(u'\n');
    const QString first = end < 0 ? markdown : markdown.left(end);
    // "# Title\n\nBody" gives "Title" and "Body"; text starting with "## " has no title and comes
    // back whole and untrimmed.
    if (!first.startsWith(u"# "_s))
        return {QString(), markdown};
    return {first.mid(2).trimmed(), end < 0 ? QString() : markdown.mid(end + 1).trimmed()};
}
