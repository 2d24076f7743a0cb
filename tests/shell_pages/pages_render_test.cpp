/*
 * Hands the fixture a name and a builder function for each page, the message panel's three states
 * and some shipped documents. A builder makes a new widget and sets up what it shows, so it does
 * not depend on an earlier call. Builders that rely on work done elsewhere wait for it before they
 * return: the crop page for its picture, the panel for its store.
 */
#include "shell_pages_fixture.h"

#include "shell/doc_pages.h"
#include "shell/global_pages.h"
#include "shell/hello_page.h"
#include "shell/image_crop_page.h"
#include "shell/msg_store.h"
#include "shell/theme_setting_page.h"
#include "shell/ui_setting_page.h"
#include "shell/window_padding_page.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/markdown_view.h"
#include "kit/route.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using ShellPagesRenders = ShellPagesFixture;

TEST_F(ShellPagesRenders, SettingPages)
{
    renderBoth(u"ui_setting"_s, [] { return new UISettingPage; });
    renderBoth(u"theme_setting"_s, [] { return new ThemeSettingPage; });
    renderBoth(u"window_padding"_s, [] { return new WindowPaddingSettingPage; });
}

TEST_F(ShellPagesRenders, GlobalPages)
{
    renderBoth(u"text_input"_s, [] {
        TextInputPageArg_c arg;
        arg.title = u"新建歌单"_s;
        arg.tip = u"输入歌单名称"_s;
        // The text, tip and status are all filled in, so that the page is drawn with each of them
        // present.
        arg.bindStr->setValue(u"我的歌单"_s);
        arg.statusText->setValue(u"名称不能为空"_s);
        return new TextInputPage(QVariant::fromValue(arg));
    });
    renderBoth(u"init_data"_s, [] { return new InitDataPage; });
    renderBoth(u"hello"_s, [] { return new HelloPage; });
    // Must outlive the edit_image render below, because the page reads the file while it is being
    // built.
    sonvia::test::TempDataDir dir;
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(QColor(0x66, 0xcc, 0xff));
    // The temporary painter ends with this statement, so the drawing is finished before the image
    // is saved.
    QPainter(&img).fillRect(100, 80, 200, 140, QColor(0xff, 0x88, 0x44));
    const QString path = dir.filePath(u"pic.png"_s);
    img.save(path);
    renderBoth(u"edit_image"_s, [path] {
        auto *page = new EditImagePage(QVariant::fromValue(EditImagePageArg_c{MySrcImage_c(path, MySrcType_e::Local), 1.0, 1.0}));
        // The picture loads off the UI thread.
        QElapsedTimer t;
        t.start();
        // Hands the page over once its picture has loaded, or after 10 seconds as it is.
        while (!page->sourceLoaded() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return page;
    });
}

TEST_F(ShellPagesRenders, MessagePanelCollapsedAndSpread)
{
    // The tab as a handle, open under the pointer, and the spread list.
    enum class Shown { Handle, Open, Spread };
    const QList<std::pair<Shown, QString>> cases{
        {Shown::Handle, u"msg_panel_tab"_s}, {Shown::Open, u"msg_panel_tab_open"_s}, {Shown::Spread, u"msg_panel_spread"_s}};
    for (const auto &[shown, name] : cases) {
        renderBoth(name, [shown] {
            // The store is shared, so without a reset the messages of the build before would still
            // be in it.
            MsgStore::resetForTest();
            auto *host = new QWidget;
            host->setAutoFillBackground(true);
            // Each build makes its own host the overlay root, in place of the last one.
            MyOverlayManager::setRoot(host);
            MsgStore &s = MsgStore::to();
            // One message leaves canClose unset and the other turns it on, so the panel is drawn
            // with both kinds.
            s.insert(MsgItem_c{.svgName = u"setClocking"_s, .text = u"定时停止 12:00"_s});
            s.insert(MsgItem_c{.svgName = u"cloud"_s, .text = u"上传中 3/10"_s, .canClose = true});
            // Runs the store's start-up to its end before the list is spread or the tab is used.
            QCoro::waitFor(s.initDo());
            if (shown == Shown::Spread)
                s.spreadOpen();
            if (shown == Shown::Open) {
                // Stands in for a pointer moving onto the tab. sendEvent returns after the event
                // is handled, so the event can live on the stack.
                QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
                QCoreApplication::sendEvent(s.view()->tab(), &enter);
            }
            return host;
        });
    }
    // Drops the reference to the last host and empties the store, so later tests start with
    // neither.
    MyOverlayManager::setRoot(nullptr);
    MsgStore::resetForTest();
}

TEST_F(ShellPagesRenders, ShippedDocuments)
{
    // The body of the documents' sheet: the two the welcome dialog names and a help topic.
    for (const QString &topic : {u"about/privacyPolicy"_s, u"about/userAgreement"_s, u"help/list/scanLocalSong"_s}) {
        SCOPED_TRACE(topic.toStdString());
        // Only the second half of the split is drawn; an empty one stops the test, as a blank
        // sheet would have nothing to check.
        const QString body = SnvDocs_c::split(SnvDocs_c::text(topic)).second;
        ASSERT_FALSE(body.isEmpty());
        // The name must hold no slash: about/privacyPolicy becomes doc_about_privacyPolicy. The
        // copy is needed because replace works in place and topic is const.
        const QString name = u"doc_"_s + QString(topic).replace(u'/', u'_');
        // renderFits returns its findings as a list, so an empty list is a pass and a failure
        // prints what was found.
        EXPECT_EQ(renderFits(name,
                             [body] {
                                 // On the sheet's ground: the text itself draws no background.
                                 auto *host = new QWidget;
                                 QPalette pal = host->palette();
                                 pal.setColor(QPalette::Window, MyKit_c::theme().bottomSheetColor);
                                 host->setPalette(pal);
                                 host->setAutoFillBackground(true);
                                 auto *lay = new QVBoxLayout(host);
                                 lay->setContentsMargins(0, 0, 0, 0);
                                 lay->addWidget(new MyMarkdown(body));
                                 return host;
                             }),
                  QStringList());
    }
}

} // namespace
