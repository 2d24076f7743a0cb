/*
 * Answers the two calls that change a created lyric by editing the entry in place in the state
 * shared with the created-lyric routes, so their later answers show the change. Both handlers
 * check method, then sign-in, then take the lyrics mutex, which guards the call counters too. A
 * forced failure is counted but changes nothing.
 */
#include "support/maker_stub_lyric_edits.h"

#include "support/maker_stub_updates.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace sonvia::test {

namespace {

StubResponse lyricEditsAnswer(int code) { return StubResponse::json(makerEnvelope({code, "null"})); }

// The pointer leads into s.created, so the caller must hold the mutex for as long as it uses it.
// An empty or non-numeric id gives nullptr, just like an unknown one.
MakerStubCreatedLyric *lyricEditsFind(MakerLyricsState &s, const QString &idText)
{
    bool ok = false;
    const qint64 id = idText.toLongLong(&ok);
    if (!ok)
        return nullptr;
    for (MakerStubCreatedLyric &c : s.created)
        if (c.lrcid == id)
            return &c;
    return nullptr;
}

} // namespace

void installLyricEditRoutes(StubHttpServer &server, MakerLyricsState &lyrics, MakerLyricEditsState &edits)
{
    server.on(u"/api/lyric/set/create/src"_s, [&lyrics, &edits](const StubRequest &r) {
        if (r.method != "POST")
            return StubResponse::text("method not allowed", 405);
        if (lyrics.authorized && !lyrics.authorized(r))
            return lyricEditsAnswer(4000);
        QMutexLocker lock(&lyrics.mutex);
        ++edits.srcCalls;
        if (edits.failSrc)
            return lyricEditsAnswer(edits.failSrc);
        MakerStubCreatedLyric *c = lyricEditsFind(lyrics, r.query(u"lrcid"_s));
        if (!c)
            return lyricEditsAnswer(4010);
        const QJsonDocument body = QJsonDocument::fromJson(r.body);
        if (!body.isObject())
            return lyricEditsAnswer(4011);
        // Stored compact, as a create stores it, because get/src puts this text straight into its
        // answer.
        c->src = body.toJson(QJsonDocument::Compact);
        c->query.insert(u"timeType"_s, r.query(u"timeType"_s));
        return lyricEditsAnswer(2000);
    });
    server.on(u"/api/lyric/set/create/info"_s, [&lyrics, &edits](const StubRequest &r) {
        if (r.method != "POST")
            return StubResponse::text("method not allowed", 405);
        if (lyrics.authorized && !lyrics.authorized(r))
            return lyricEditsAnswer(4000);
        QMutexLocker lock(&lyrics.mutex);
        ++edits.infoCalls;
        if (edits.failInfo)
            return lyricEditsAnswer(edits.failInfo);
        // A "+" in a form body is a blank.
        const QUrlQuery form(QString::fromUtf8(QByteArray(r.body).replace('+', "%20")));
        // A plus sent as %2B is untouched by the replacement above and decodes to a real plus
        // here.
        MakerStubCreatedLyric *c = lyricEditsFind(lyrics, form.queryItemValue(u"lrcid"_s, QUrl::FullyDecoded));
        if (!c)
            return lyricEditsAnswer(4010);
        // A field that was not sent keeps its old value; one sent empty is overwritten with an
        // empty text.
        for (const char *key : {"name", "artist", "copyright", "access", "depict"}) {
            const QString k = QLatin1StringView(key);
            if (form.hasQueryItem(k))
                c->query.insert(k, form.queryItemValue(k, QUrl::FullyDecoded));
        }
        return lyricEditsAnswer(2000);
    });
}

} // namespace sonvia::test
