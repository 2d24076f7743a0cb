/*
 * Builds lyric records and backs three server endpoints with one list, so a removal shows up in
 * the next load. entityRecord() makes the entities and entityJson() turns them into the stub's
 * answers. The handlers look at the fixture's lists when a request arrives, and waitFor() drives
 * the event loop in which those requests, the popups and the deferred deletes run.
 */
#pragma once
// The server lyric list's tests: lyric records, the signed-in user's created lyrics on the stub
// server (order, records and removals), and waiting on the loop.

#include "lyric_sheets_fixture.h"

#include "kit/inputs.h"
#include "kit/setting_rows.h"
#include "support/ui_events.h"

#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QJsonArray>

using namespace Qt::StringLiterals;

inline LyricEntity_c entityRecord(qint64 id, const QString &name, const QString &artist = QString(), const QString &depict = QString())
{
    LyricEntity_c l;
    l.lrcid = id;
    l.name = name;
    l.artist = artist;
    l.depict = depict;
    l.type = 200;
    l.timeType = LyricTimeType_e::Line;
    return l;
}

// Type and time type are not sent; a lyric loaded from the stub carries its id and texts.
inline QJsonObject entityJson(const LyricEntity_c &l)
{
    return QJsonObject{{u"lrcid"_s, l.lrcid}, {u"name"_s, l.name}, {u"artist"_s, l.artist}, {u"depict"_s, l.depict}};
}

inline QStringList entityTitles(const QList<MySettingListItemData_c> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.title;
    return out;
}

class LyricEntityListTest : public LyricSheetsTest
{
protected:
    // The signed-in user's created lyrics on the stub server (order and records), removals
    // recorded and honoured.
    void serveCreated(QList<LyricEntity_c> lyrics)
    {
        created = std::move(lyrics);
        server.on(u"/api/lyric/get/create"_s, [this](const sonvia::test::StubRequest &) {
            QJsonArray ids;
            // The store turns the order round, so the ids go out last to first: a list of 11, 12,
            // 13 is sent as 13, 12, 11 and loads as 11, 12, 13.
            for (int i = int(created.size()) - 1; i >= 0; --i)
                ids.append(created[i].lrcid);
            return json(answer(2000, ids));
        });
        server.on(u"/api/lyric/get/create/info"_s, [this](const sonvia::test::StubRequest &) {
            QJsonArray all;
            for (const auto &l : created)
                all.append(entityJson(l));
            return json(answer(2000, all));
        });
        server.on(u"/api/lyric/remove/create"_s, [this](const sonvia::test::StubRequest &r) {
            const qint64 id = r.query(u"lrcid"_s).toLongLong();
            removed << id;
            created.removeIf([id](const LyricEntity_c &l) { return l.lrcid == id; });
            return json(answer(2000));
        });
    }
    // Runs the loop until `done` holds (at most `ms`).
    static bool waitFor(const std::function<bool()> &done, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        // The condition is run on each pass and once more at the end, so it must bear repeating;
        // one that stays false makes a plain wait of ms.
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // processEvents() leaves deleteLater() objects alone, so their deletion is sent here;
            // closed popups could otherwise stay in the tree.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return done();
    }
    static QString alertText(const char *name)
    {
        // Looks in the top popup alone, first for a MyText and then for a MyTextInnerLine of that
        // name; with none of them the text is empty.
        QWidget *top = MyPopup::topModal();
        if (!top)
            return QString();
        if (auto *t = top->findChild<MyText *>(QString::fromLatin1(name)))
            return t->text;
        if (auto *t = top->findChild<MyTextInnerLine *>(QString::fromLatin1(name)))
            return t->text;
        return QString();
    }

    QList<LyricEntity_c> created;
    QList<qint64> removed;
};

