#pragma once
// The lyric maker's page over the lyric store, the real player (its position and duration set
// by the test), the maker's server stub with the created-lyric calls and their changes, and a
// text input that answers what the test queues.

#include "lyric_entity_fixture.h"

#include "lyricstore/lyric_src_edit_list.h"
#include "lyricstore/lyric_src_edit_page.h"
#include "lyrics/lyric_src_binding.h"
#include "support/maker_stub_lyric_edits.h"
#include "support/maker_stub_lyrics.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <deque>

class LyricMakerTest : public LyricEntityListTest
{
protected:
    void SetUp() override
    {
        LyricEntityListTest::SetUp();
        store->setReady(true);
        sonvia::test::installLyricRoutes(server, lyrics);
        sonvia::test::installLyricEditRoutes(server, lyrics, edits);
        previousAsk = LyricSrcEditList::askText();
        LyricSrcEditList::askText() = [this](QString title, QString, QString text, std::function<bool(const QString &)> accept) {
            asked << title + u'|' + text;
            std::optional<QString> answer;
            while (!answers.empty()) {
                const std::optional<QString> next = answers.front();
                answers.pop_front();
                if (!next || accept(*next)) {
                    answer = next;
                    break;
                }
            }
            return [](std::optional<QString> a) -> QCoro::Task<std::optional<QString>> { co_return a; }(answer);
        };
        startPlayer();
        QApplication::clipboard()->setText(QString());
    }
    void TearDown() override
    {
        page.reset();
        drain();
        LyricSrcEditList::askText() = previousAsk;
        LyricEntityListTest::TearDown();
        downNet.reset();
    }

    // The page on `arg` (nothing: a new lyric), shown in a 1080 x 1800 window.
    LyricSrcEditListPage *open(const QVariant &arg = QVariant())
    {
        page.reset(new LyricSrcEditListPage(arg));
        page->closeSaved = [this] { ++closed; };
        page->resize(1080, 1800);
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->show();
        drain();
        return page.get();
    }
    LyricSrcEditList *list() const { return page->editList(); }
    // Lines added through the list's add action.
    void addLines(const QString &text)
    {
        answers.push_back(text);
        runTask(list()->onAddTapDo());
        drain();
    }
    void playAt(qint64 ms, qint64 duration = 180000)
    {
        player->duration.notify(duration);
        player->position.notify(ms);
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(page->listArea(), Qt::Key(k), m); }
    static LyricEntity_c savedRecord(qint64 id, const QString &name)
    {
        LyricEntity_c l = LyricSrcEditListPage::newLyric();
        l.lrcid = id;
        l.name = name;
        l.type = 200;
        return l;
    }
    // A lyric of the user on the stub, with its text.
    void serveStored(qint64 id, const QString &name, const QString &lrc)
    {
        sonvia::test::MakerStubCreatedLyric c;
        c.lrcid = id;
        c.query = {{u"name"_s, name}, {u"timeType"_s, u"2"_s}};
        c.src = Lyriczq_c::decodeLrcString(lrc).toJsonStr().toUtf8();
        lyrics.created << c;
    }
    QList<double> times() const
    {
        QList<double> out;
        for (const LyricSrcItemEntity_c &l : page->editList()->lines())
            out << l.time;
        return out;
    }

    sonvia::test::MakerLyricsState lyrics;
    sonvia::test::MakerLyricEditsState edits;
    std::unique_ptr<LyricSrcEditListPage> page;
    std::deque<std::optional<QString>> answers;
    QStringList asked;
    int closed = 0;
    LyricSrcEditList::AskText previousAsk;
    // A client of an address nothing listens on (kept until the store's detached calls end).
    std::unique_ptr<SnvNetClient_c> downNet;
};
