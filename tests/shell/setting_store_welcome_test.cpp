// The welcome dialog of the first run: its texts and links, agreeing keeps the first-run marker,
// declining removes it and ends the program.
#include "support/ui_events.h"

#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "kit/design_units.h"
#include "shell/main_window.h"
#include "shell/doc_pages.h"
#include "shell/setting_store.h"
#include "store_fixture.h"

#include <QApplication>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {

// Fixture with a shown main window and a settings store loaded from the stored rows. Links the
// dialog opens are collected in `opened`. The language, the window size and the url opener are
// process-wide, so TearDown puts back what SetUp changed; otherwise the next test would start with
// them.
class WelcomeDialog : public StoreRowsFixture
{
protected:
    void SetUp() override
    {
        StoreRowsFixture::SetUp();
        run([] { return SnvViewStr_e::init(QPair<QString, QString>{u"zh"_s, u"CN"_s}); });
        window = std::make_unique<MyMainWindow>();
        window->resize(1000, 700);
        window->show();
        MyScreen_c::setWindowSize(window->size());
        store.reset(SettingStore::buildInstance());
        run([this] { return store->initDo(); });
        MyKit_c::setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // The opener captures this fixture and writes to `opened`, so it is taken out before
        // anything it relies on is torn down.
        MyKit_c::setUrlOpener({});
        store.reset();
        window.reset();
        MyScreen_c::setWindowSize({0, 0});
        SnvViewStr_e::resetForTest();
        StoreRowsFixture::TearDown();
    }
    template<typename W = QWidget>
    static W *inDialog(const QString &name)
    {
        // Looks in whichever popup is topmost at the moment of the call. Null means either that no
        // modal is open or that it holds no child of this type and name.
        QWidget *top = MyPopup::topModal();
        return top ? top->findChild<W *>(name) : nullptr;
    }
    static void click(QWidget *w)
    {
        // A failed ASSERT returns from this helper only: the test body goes on, with the failure
        // recorded.
        ASSERT_TRUE(w);
        sonvia::test::click(w);
        settle();
    }
    std::unique_ptr<MyMainWindow> window;
    std::unique_ptr<SettingStore> store;
    QList<QUrl> opened;
};

TEST_F(WelcomeDialog, ShowsTheTermsAndAgreeingKeepsTheMarker)
{
    ASSERT_TRUE(store->isFirstRun);
    // Puts both static urls back when the test body ends, also when a failed ASSERT leaves it
    // early. Without it the test of the default links would read the example urls set below.
    struct Reset
    {
        QUrl agreement = SettingStore::userAgreementUrl, privacy = SettingStore::privacyPolicyUrl;
        ~Reset()
        {
            SettingStore::userAgreementUrl = agreement;
            SettingStore::privacyPolicyUrl = privacy;
        }
    } reset;
    SettingStore::userAgreementUrl = QUrl(u"https://example.org/agreement"_s);
    SettingStore::privacyPolicyUrl = QUrl(u"https://example.org/privacy"_s);
    // The task stays pending while the dialog is open, so it is kept in a variable and asked later
    // whether it has finished.
    auto task = store->firstRunDo();
    settle();
    ASSERT_TRUE(MyPopup::topModal());
    EXPECT_EQ(inDialog<MyTextInnerLine>(u"alertTitle"_s)->text, u"欢迎使用Sonvia"_s);
    EXPECT_EQ(*inDialog<MyBtn>(u"alertConfirm"_s)->params().text, u"同意并进入"_s);
    EXPECT_EQ(*inDialog<MyBtn>(u"alertCancel"_s)->params().text, u" 退出 "_s);
    EXPECT_TRUE(inDialog<MyTextCross>(u"welcomeText"_s)->text.startsWith(u"• 欢迎您使用Sonvia！"_s));
    auto *agreement = inDialog(u"userAgreementLink"_s);
    ASSERT_TRUE(agreement);
    EXPECT_EQ(agreement->findChild<MyTextMain *>()->text, u"《用户协议》"_s);
    EXPECT_EQ(inDialog(u"privacyPolicyLink"_s)->findChild<MyTextMain *>()->text, u"《隐私政策》"_s);
    click(agreement);
    EXPECT_EQ(opened, QList<QUrl>{SettingStore::userAgreementUrl});

    // Tapping outside does not close it.
    click(MyPopup::topModal());
    EXPECT_FALSE(task.isReady());
    click(inDialog(u"alertConfirm"_s));
    EXPECT_TRUE(task.isReady());
    EXPECT_FALSE(MyPopup::topModal());
    EXPECT_TRUE(hasRow(SettingStore::firstRunKey));
}

// By default the links name the documents shipped with the program, in the display language.
TEST_F(WelcomeDialog, TheDefaultLinksNameTheShippedDocuments)
{
    struct Case
    {
        QUrl url;
        QString topic, heading;
    };
    const Case cases[] = {
        {SettingStore::userAgreementUrl, u"about/userAgreement"_s, u"# 用户协议\n"_s},
        {SettingStore::privacyPolicyUrl, u"about/privacyPolicy"_s, u"# 隐私政策\n"_s},
    };
    for (const Case &c : cases) {
        // The check runs both ways round: the url must lead to the topic, and the topic must have
        // a text. The headings are Chinese because SetUp chose zh_CN.
        EXPECT_EQ(SnvDocs_c::topicOf(c.url), std::optional<QString>(c.topic)) << c.url.toString().toStdString();
        EXPECT_TRUE(SnvDocs_c::text(c.topic).startsWith(c.heading)) << c.topic.toStdString();
    }
    auto task = store->firstRunDo();
    settle();
    ASSERT_TRUE(MyPopup::topModal());
    EXPECT_TRUE(inDialog(u"userAgreementLink"_s));
    EXPECT_TRUE(inDialog(u"privacyPolicyLink"_s));
    click(inDialog(u"alertConfirm"_s));
    EXPECT_TRUE(task.isReady());
}

using WelcomeDialogDeathTest = WelcomeDialog;

TEST_F(WelcomeDialogDeathTest, DecliningRemovesTheMarkerAndEndsTheProgram)
{
    // In the fast style the child is a plain fork that goes straight into the statement, with the
    // window and store of SetUp already in place.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Only exit code 0 passes. If declining does not end the program within 200 rounds of event
    // processing, the child leaves with code 3 and the expectation fails.
    EXPECT_EXIT(
        {
            auto task = store->firstRunDo();
            settle();
            click(inDialog(u"alertCancel"_s));
            for (int i = 0; i < 200; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::_Exit(3);  // not reached when the program ends itself
        },
        ::testing::ExitedWithCode(0), "");
    // The dialog ran in the child process, whose memory the parent does not share, so the outcome
    // is read from the stored rows and not from `store`.
    EXPECT_FALSE(hasRow(SettingStore::firstRunKey));
}

} // namespace
