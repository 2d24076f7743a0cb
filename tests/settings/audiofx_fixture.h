#pragma once
// The setting pages over real stores (SettingsTest) with the one player over the real libmpv
// (ao=null) registered, the text input page on the route table, and a generated tone to play.

#include "settings_fixture.h"

#include "playback/my_player_mpvlink.h"
#include "shell/global_pages.h"
#include "support/media_files.h"

#include <QRegularExpression>
#include <QTemporaryDir>

class AudioFxTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        player = new MyPlayerMpvlink_c(false, {{QStringLiteral("ao"), QStringLiteral("null")}});
        player->initPlayer();
        MyMediaPlayer_c::setInstance(player);
        SnvRoute_c::registerPage(QStringLiteral("/global/textInput"),
                                 SnvRoutePage::Builder([](const QVariant &a) { return new TextInputPage(a); }));
    }
    void TearDown() override
    {
        while (MyPopup::closeTop()) {
        }
        drain();
        MyMediaPlayer_c::setInstance(nullptr);
        delete player;
        player = nullptr;
        SettingsTest::TearDown();
    }
    // Plays a generated tone (paused playback would keep the filters unchecked).
    void playTone()
    {
        if (!sonvia::test::haveFfmpeg())
            GTEST_SKIP() << "needs ffmpeg";
        const QString tone = sonvia::test::makeMedia(media.path(), sonvia::test::MediaSpec{QStringLiteral("tone.mp3"), 30});
        ASSERT_FALSE(tone.isEmpty());
        ASSERT_GE(player->ensureEngine()->loadFile(tone), 0);
        player->ensureEngine()->setProperty(QStringLiteral("pause"), QStringLiteral("no"));
        ASSERT_TRUE(waitFor([this] { return player->ensureEngine()->getDouble(QStringLiteral("time-pos"), -1) > 0; }));
    }
    // libmpv's "af" text without its length escapes ("f=%5%31.00" reads "f=31.00").
    QString af() const
    {
        QString text = player->ensureEngine()->getPropertyString(QStringLiteral("af"));
        static const QRegularExpression escape(QStringLiteral("%\\d+%"));
        return text.remove(escape);
    }
    // The text input page on top, or null.
    TextInputPage *inputPage() const { return qobject_cast<TextInputPage *>(topPage()); }
    // Types `text` into the text input page on top and confirms.
    void confirmInput(const QString &text)
    {
        TextInputPage *page = inputPage();
        ASSERT_TRUE(page);
        page->pageArg.bindStr->setValue(text);
        page->confirm();
        drain();
    }

    QTemporaryDir media;
    MyPlayerMpvlink_c *player = nullptr;
};
