/*
 * Checks how links become play or search actions, how launch arguments are sorted, and how links
 * reach the running app. parse() returns an action whose kind tells which part to read: song for
 * play, searchArgs for search, and neither for a link it does not accept. Listeners and the start
 * link are state shared by the whole process, so the test that uses them resets it first.
 */
#include "data/src_infos.h"
#include "shell/app_links.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A play link and the one audio source it must give. The name is the file name without its
// extension, so song.mp3 becomes song.
struct AppLinkPlayCase
{
    const char *link;
    MySrcType_e type;
    const char *src;
    const char *name;
};

TEST(AppLinks, PlayLinksChooseMediaThenFilenameThenUrl)
{
    const QString mediaText = uR"({"type":"link"}https://example.invalid/x/tune.flac)"_s;
    // The media text is a JSON head with the address directly behind it. Encoding it whole keeps
    // its quotes, colons and slashes together as one query value.
    const QString encodedMedia = QString::fromUtf8(QUrl::toPercentEncoding(mediaText));
    const AppLinkPlayCase cases[] = {
        {"sonvia://play/?filename=%2Fmusic%2Fa.flac", MySrcType_e::Local, "/music/a.flac", "a"},
        {"sonvia://play/?url=http%3A%2F%2F127.0.0.1%3A8000%2Fdir%2Fsong.mp3", MySrcType_e::UrlLink,
         "http://127.0.0.1:8000/dir/song.mp3", "song"},
        {"SONVIA://PLAY/?filename=%2Fmusic%2FB.MP3", MySrcType_e::Local, "/music/B.MP3", "B"},
        // An empty media falls back to the filename.
        {"sonvia://play/?media=&filename=%2Fm%2Fc.ogg", MySrcType_e::Local, "/m/c.ogg", "c"},
    };
    for (const AppLinkPlayCase &c : cases) {
        // Scheme and host match in either case, while the path keeps its own: /music/B.MP3 stays
        // as written. Encoded slashes are turned back, so %2Fm%2Fc.ogg gives /m/c.ogg.
        const SnvAppLinkAction_c a = SnvAppLinks_c::parse(QUrl(QString::fromUtf8(c.link)));
        // The kind is asserted before the song is read, because an action of another kind need not
        // have one.
        ASSERT_EQ(a.kind, SnvAppLinkAction_c::Kind_e::Play) << c.link;
        ASSERT_EQ(a.song->audio.size(), 1);
        EXPECT_EQ(a.song->audio.first().type(), c.type) << c.link;
        EXPECT_EQ(a.song->audio.first().src, QString::fromUtf8(c.src)) << c.link;
        EXPECT_EQ(a.song->name, QString::fromUtf8(c.name)) << c.link;
    }
    // media wins over filename when it holds a source.
    const SnvAppLinkAction_c m =
        SnvAppLinks_c::parse(QUrl(u"sonvia://play/?filename=%2Fa.mp3&media="_s + encodedMedia));
    ASSERT_EQ(m.kind, SnvAppLinkAction_c::Kind_e::Play);
    EXPECT_EQ(m.song->audio.first().type(), MySrcType_e::UrlLink);
    EXPECT_EQ(m.song->audio.first().src, u"https://example.invalid/x/tune.flac"_s);
}

TEST(AppLinks, SearchLinksAndIgnoredLinks)
{
    // The type is matched without regard to case and comes back in lower case.
    const SnvAppLinkAction_c s = SnvAppLinks_c::parse(QUrl(u"sonvia://search/?type=LocalSong&keyword=abc"_s));
    ASSERT_EQ(s.kind, SnvAppLinkAction_c::Kind_e::Search);
    EXPECT_EQ(s.searchArgs.value(u"type"_s).toString(), u"localsong"_s);
    EXPECT_EQ(s.searchArgs.value(u"keyword"_s).toString(), u"abc"_s);

    // An unknown type does not spoil the link: it stays a search, just without a type entry, so
    // value() gives an invalid QVariant.
    const SnvAppLinkAction_c unknownType = SnvAppLinks_c::parse(QUrl(u"sonvia://search/?type=nope&keyword=x"_s));
    ASSERT_EQ(unknownType.kind, SnvAppLinkAction_c::Kind_e::Search);
    EXPECT_FALSE(unknownType.searchArgs.value(u"type"_s).isValid());

    // This link names no type; the scheme alone sets it to bili.
    const SnvAppLinkAction_c bili = SnvAppLinks_c::parse(QUrl(u"bilibili://search?keyword=%E6%AD%8C"_s));
    ASSERT_EQ(bili.kind, SnvAppLinkAction_c::Kind_e::Search);
    EXPECT_EQ(bili.searchArgs.value(u"type"_s).toString(), u"bili"_s);
    EXPECT_EQ(bili.searchArgs.value(u"keyword"_s).toString(), u"歌"_s);

    // Refused in turn: an unknown host, a play link with no source, one whose sources are all
    // empty, a bilibili link that is not a search, and a foreign scheme with the right host.
    for (const QString &link : {u"sonvia://other/?url=x"_s, u"sonvia://play/"_s, u"sonvia://play/?media=&url="_s,
                               u"bilibili://video/1"_s, u"http://play/?url=a.mp3"_s}) {
        EXPECT_EQ(SnvAppLinks_c::parse(QUrl(link)).kind, SnvAppLinkAction_c::Kind_e::None) << link.toStdString();
    }
}

TEST(AppLinks, LaunchArgumentsSplitIntoLinksAndFiles)
{
    QStringList links;
    QStringList files;
    // Both lists keep the order of the arguments. A file URL becomes a plain path with %20 decoded
    // to a space, while a web address counts as a file to play and stays as it is. The scheme is
    // compared without case, but the link is passed on as written.
    SnvAppLinks_c::splitArgs({u"/m/a.mp3"_s, u"sonvia://play/?url=x"_s, u"file:///m/b%20c.flac"_s,
                              u"Bilibili://search?keyword=k"_s, u"https://x.invalid/a.mp3"_s},
                             &links, &files);
    EXPECT_EQ(links, (QStringList{u"sonvia://play/?url=x"_s, u"Bilibili://search?keyword=k"_s}));
    EXPECT_EQ(files, (QStringList{u"/m/a.mp3"_s, u"/m/b c.flac"_s, u"https://x.invalid/a.mp3"_s}));
}

TEST(AppLinks, DeliveredLinksReachListenersUntilCancelled)
{
    SnvAppLinks_c::resetForTest();
    QList<QUrl> seen;
    // listen() returns the function that ends the listening. The callback refers to the local
    // list, so it has to be cancelled before that list goes away.
    auto cancel = SnvAppLinks_c::listen([&](const QUrl &u) { seen << u; });
    SnvAppLinks_c::deliver(QUrl(u"sonvia://search/?keyword=a"_s));
    cancel();
    SnvAppLinks_c::deliver(QUrl(u"sonvia://search/?keyword=b"_s));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first(), QUrl(u"sonvia://search/?keyword=a"_s));

    SnvAppLinks_c::setStartLink(QUrl(u"sonvia://play/?url=x"_s));
    // Taking the start link also clears it, so a second caller gets nothing and the link is acted
    // on once.
    EXPECT_TRUE(SnvAppLinks_c::takeStartLink().has_value());
    EXPECT_FALSE(SnvAppLinks_c::takeStartLink().has_value());
}

} // namespace
