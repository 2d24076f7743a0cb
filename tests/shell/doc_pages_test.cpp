// The documents and help pages shipped with the program: which addresses name one, and the text
// each display language reads.
#include "core/i18n/snv_langs.h"
#include "shell/doc_pages.h"
#include "shell/hello_page.h"
#include "support/run_task.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every topic the program links to.
const QStringList kTopics{u"index"_s,
                          u"about/userAgreement"_s,
                          u"about/privacyPolicy"_s,
                          u"help/list/scanLocalSong"_s,
                          u"help/list/bindLyric"_s,
                          u"help/list/selectBranch"_s,
                          u"help/plugins/bilibili"_s,
                          u"help/user/reciveEmailCode"_s,
                          u"help/user/zqcodeSign"_s,
                          u"help/webdav"_s};

// The display language is process-wide state in SnvViewStr_e: a test sets it with use(), and
// TearDown resets it so that the next test does not inherit it.
class DocPages : public ::testing::Test
{
protected:
    void TearDown() override { SnvViewStr_e::resetForTest(); }
    static void use(const QString &language, const QString &country)
    {
        // Dropping the earlier choice first lets one test call use() several times, as the loop
        // over the languages does.
        SnvViewStr_e::resetForTest();
        sonvia::test::runTask(SnvViewStr_e::init(QPair<QString, QString>{language, country}));
    }
};

// Checks both directions: addresses written by hand are parsed into topics, and addresses built
// from topics are parsed back.
TEST_F(DocPages, AddressesNameShippedTopicsOnly)
{
    use(u"zh"_s, u"CN"_s);
    struct Case
    {
        QString url;
        // No value means that the address names no shipped topic.
        std::optional<QString> topic;
    };
    // Accepted are a scheme in capitals, one or three slashes, a slash at the end, an .html ending
    // and an empty path, which reads as the index. Refused are unknown topics, ".." segments,
    // doubled slashes inside the path, an .md ending and other schemes, even where the rest of the
    // path names a real topic.
    const Case cases[] = {
        {u"sonvia-doc:/about/privacyPolicy"_s, u"about/privacyPolicy"_s},
        {u"sonvia-doc:///about/privacyPolicy/"_s, u"about/privacyPolicy"_s},
        {u"SONVIA-DOC:/help/list/selectBranch.html"_s, u"help/list/selectBranch"_s},
        {u"sonvia-doc:/"_s, u"index"_s},
        {u"sonvia-doc:"_s, u"index"_s},
        {u"sonvia-doc:/help/nothing"_s, std::nullopt},
        {u"sonvia-doc:/help/../about/privacyPolicy"_s, std::nullopt},
        {u"sonvia-doc:/about//privacyPolicy"_s, std::nullopt},
        {u"sonvia-doc:/about/privacyPolicy.md"_s, std::nullopt},
        {u"https://sonvia.invalid/about/privacyPolicy/"_s, std::nullopt},
        {u"qrc:/shell/docs/zh_Hans/index.md"_s, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SnvDocs_c::topicOf(QUrl(c.url)), c.topic) << c.url.toStdString();
    // url() and topicOf() have to be inverses: the address built for "help/webdav" must parse back
    // to exactly "help/webdav".
    for (const QString &t : kTopics)
        EXPECT_EQ(SnvDocs_c::topicOf(SnvDocs_c::url(t)), std::optional<QString>(t)) << t.toStdString();
}

// Each topic has a titled page in each display language, in that language.
TEST_F(DocPages, EveryTopicReadsInEachLanguage)
{
    struct Case
    {
        // The country matters as well as the language: zh with CN reads 隐私政策, zh with TW reads
        // 隱私政策.
        QString language, country;
        QString privacyTitle;
    };
    const Case cases[] = {
        {u"zh"_s, u"CN"_s, u"隐私政策"_s},
        {u"zh"_s, u"TW"_s, u"隱私政策"_s},
        {u"en"_s, u"GB"_s, u"Privacy Policy"_s},
    };
    for (const Case &c : cases) {
        use(c.language, c.country);
        SCOPED_TRACE(SnvViewStr_e::localeStr.toStdString());
        for (const QString &t : kTopics) {
            // split() gives the title first and the body second; both checks run for each topic,
            // so one run reports all the pages that lack something.
            const auto [title, body] = SnvDocs_c::split(SnvDocs_c::text(t));
            EXPECT_FALSE(title.isEmpty()) << t.toStdString();
            // A page holding only a heading or a placeholder line would not pass 40 characters.
            EXPECT_GT(body.size(), 40) << t.toStdString();
        }
        EXPECT_EQ(SnvDocs_c::split(SnvDocs_c::text(u"about/privacyPolicy"_s)).first, c.privacyTitle);
    }
}

// The phrases are matched literally and with their case in the English text, so a rewording of the
// policy has to keep them or change this list too.
TEST_F(DocPages, ThePrivacyPolicySaysWhatIsKeptAndSent)
{
    use(u"en"_s, u"US"_s);
    const QString text = SnvDocs_c::text(u"about/privacyPolicy"_s);
    for (const QString &said : {u"Documents folder"_s, u"sonapp/log"_s, u"keyring"_s, u"device id"_s, u"no server set"_s,
                                u"LAN"_s, u"Install id"_s})
        EXPECT_TRUE(text.contains(said)) << said.toStdString();
}

} // namespace

namespace {

// The greeting page's help entries each name a shipped page.
TEST_F(DocPages, TheGreetingHelpEntriesNameShippedPages)
{
    // The tips are built after the language is set, since their addresses are expected to resolve
    // for the language in use.
    use(u"zh"_s, u"CN"_s);
    const QList<HelloTip_c> help = HelloPage::tips(HelloPageShowType_e::Help);
    QStringList topics;
    for (const HelloTip_c &tip : help) {
        // Both optionals are asserted before they are dereferenced; an entry without an address
        // ends the test here with its title.
        ASSERT_TRUE(tip.url) << tip.title.toStdString();
        const auto topic = SnvDocs_c::topicOf(QUrl(*tip.url));
        ASSERT_TRUE(topic) << tip.url->toStdString();
        topics << *topic;
    }
    // The lists are compared whole, so a changed order or an added help entry fails as well.
    EXPECT_EQ(topics, (QStringList{u"index"_s, u"help/list/scanLocalSong"_s, u"help/list/bindLyric"_s,
                                   u"help/plugins/bilibili"_s}));
}

} // namespace
