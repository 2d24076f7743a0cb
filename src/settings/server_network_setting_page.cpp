/*
 * Edits four address strings in a state shared by the page's inputs, buttons and coroutines. The
 * strings start as copies of the MyUrl_e fields and reach those fields again only through save, so
 * leaving the page drops unsaved edits. Buttons change the strings and then call refresh to bring
 * the widgets in line. Tap handlers hold the state weakly, while the check and the save hold it by
 * shared pointer, so a request still running when the page closes has valid data.
 */
#include "settings/server_network_setting_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/my_store.h"
#include "core/net/my_net_client.h"
#include "core/net/my_url.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/inputs.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "settings/settings_icons.h"
#include "shell/global_store.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using ServerState = ServerNetWorkSettingPage::State_c;

QWidget *serverGap(double units)
{
    auto *w = new QWidget;
    w->setFixedHeight(int(r(units)));
    return w;
}

// One labelled row, 200 units high.
QWidget *serverRow(const QString &label, QWidget *field, QWidget *trailing = nullptr)
{
    auto *row = new QWidget;
    row->setFixedHeight(int(r(200)));
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto *text = new MyTextMain(label);
    text->setObjectName(u"serverLabel"_s);
    // One label column: as wide as the widest of the four labels.
    double labelWidth = 0;
    // Each row measures the same four texts, so all rows get one label width and the inputs line
    // up. The list repeats the labels passed in serverAddressBlock and must change with them. A
    // measured width of 80.3 is rounded up to 81 and set as 83.
    for (const QString &each : {u"BaseUrl: "_s, u"Referer: "_s, u"Origin:  "_s, u"Host:    "_s})
        labelWidth = std::max(labelWidth, MyTextPainter::measure(each, text->style).width());
    text->setFixedWidth(int(std::ceil(labelWidth)) + 2);
    l->addWidget(text);
    l->addWidget(field, 1);
    if (trailing)
        l->addWidget(trailing);
    return row;
}

// A boxed input over `holder`, with an optional button inside the box.
MyInput *serverInput(ServerState &s, std::shared_ptr<QString> holder, const QString &name,
                     std::optional<QRegularExpression> regex = std::nullopt, MyBtn *trailing = nullptr)
{
    MyInputParams p;
    p.value = std::move(holder);
    p.regex = std::move(regex);
    auto *input = new MyInput(p, MyEdgeInsets::all(10), true, trailing);
    input->base()->setObjectName(name);
    // Registered for refresh. Entries are not taken out again: blocks built anew append theirs,
    // and those of destroyed inputs turn null and are skipped.
    s.inputs << input->base();
    return input;
}

// A text of several lines that takes the height its width needs.
class ServerWrapText : public MyTextCross
{
public:
    explicit ServerWrapText(QString text) : MyTextCross(std::move(text))
    {
        maxLines = 0;
        elide = false;
    }

protected:
    // The height needed depends on the width, which is known only after the layout has sized the
    // widget. A new minimum height can trigger another resize; the comparison ends that cycle once
    // the height has settled.
    void resizeEvent(QResizeEvent *e) override
    {
        MyTextCross::resizeEvent(e);
        const int h = heightForWidth(width());
        if (h > 0 && h != minimumHeight())
            setMinimumHeight(h);
    }
};

QWidget *serverAddressBlock(const std::shared_ptr<ServerState> &s)
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new ServerWrapText(u"- 自定义App服务器的域名/IP，修改后重启App生效"_s));
    // The handler does not extend the state's life; once lock fails, a tap does nothing.
    std::weak_ptr<ServerState> weak = s;
    const QString applyIcon = settingsIcon(u"download"_s);
    auto *apply = new MyBtn(MyBtnParams{.svgName = applyIcon, .onTap = [weak] {
                                            if (auto st = weak.lock())
                                                ServerNetWorkSettingPage::applyBaseUrl(*st);
                                        }});
    apply->setObjectName(u"serverApply"_s);
    col->addWidget(serverRow(u"BaseUrl: "_s, serverInput(*s, s->baseUrl, u"serverBaseUrl"_s,
                                                          ServerNetWorkSettingPage::baseUrlPattern(), apply)));
    col->addWidget(serverRow(u"Referer: "_s, serverInput(*s, s->referer, u"serverReferer"_s)));
    col->addWidget(serverRow(u"Origin:  "_s, serverInput(*s, s->origin, u"serverOrigin"_s)));
    col->addWidget(serverRow(u"Host:    "_s, serverInput(*s, s->host, u"serverHost"_s)));
    return MySettingContentBlock::inContent(box);
}

QWidget *serverButtonBlock(const std::shared_ptr<ServerState> &s)
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *texts = new QWidget;
    texts->setFixedHeight(int(r(300)));
    auto *tl = new QVBoxLayout(texts);
    tl->setContentsMargins(0, 0, 0, 0);
    auto *testing = new MyTextCross(s->testing);
    testing->setObjectName(u"serverTesting"_s);
    testing->align = Qt::AlignCenter;
    auto *status = new MyTextMain(s->status, MyTextStyle::main(60));
    status->setObjectName(u"serverStatus"_s);
    status->align = Qt::AlignCenter;
    // refresh writes to the labels of the block built last. Their first texts come from the state,
    // so a rebuilt block still shows the latest check.
    s->testingView = testing;
    s->statusView = status;
    tl->addStretch(1);
    tl->addWidget(testing);
    tl->addWidget(status);
    tl->addStretch(1);
    col->addWidget(texts);

    std::weak_ptr<ServerState> weak = s;
    auto *buttons = new QWidget;
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(int(r(30)));
    // addBtn is called only inside this function, so it can capture by reference; the tap handler
    // lives on with the button and copies weak and run.
    auto addBtn = [&](const QString &text, const QString &name, std::function<void(std::shared_ptr<ServerState>)> run) {
        auto *b = new MyBtn(MyBtnParams{.text = text, .onTap = [weak, run] {
                                            if (auto st = weak.lock())
                                                run(st);
                                        }, .isInContentBlock = true});
        b->setObjectName(name);
        bl->addWidget(b);
    };
    addBtn(u"检查服务器状态"_s, u"serverCheck"_s,
           [](std::shared_ptr<ServerState> st) { snvDetach(ServerNetWorkSettingPage::checkServer(st), "ServerNetWorkSettingPage.check"); });
    // The default is no server: nothing to check.
    addBtn(u"不使用服务器（默认）"_s, u"serverNone"_s,
           [](std::shared_ptr<ServerState> st) { ServerNetWorkSettingPage::chooseNone(*st); });
    addBtn(u"本地测试服务"_s, u"serverLocal"_s, [](std::shared_ptr<ServerState> st) {
        // Must come before the check, because checkServer reads the four strings as soon as it
        // starts.
        ServerNetWorkSettingPage::chooseLocal(*st);
        snvDetach(ServerNetWorkSettingPage::checkServer(st), "ServerNetWorkSettingPage.check");
    });
    bl->addStretch(1);
    auto *scroll = new MyScrollView(MyEdgeInsets{}, Qt::Horizontal, {buttons});
    scroll->setFixedHeight(int(r(200)));
    col->addWidget(scroll);

    auto *ok = new MyFullBtn(
        [weak] {
            if (auto st = weak.lock())
                snvDetach(ServerNetWorkSettingPage::save(st), "ServerNetWorkSettingPage.save");
        },
        u"确定"_s, true);
    ok->setObjectName(u"serverSave"_s);
    col->addWidget(ok);
    return MySettingContentBlock::inContent(box);
}

// A header value the server client can send: no blanks or control characters.
bool serverHeaderValueOk(const QString &v)
{
    // An empty string passes, so save tests for emptiness separately. Tabs and line breaks count
    // as spaces, which keeps a value from running on into another header line.
    return std::none_of(v.begin(), v.end(), [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
}

} // namespace

// Copies the state into the widgets that still exist. The guarded pointers turn null with their
// widgets, so a check that ends after the page has closed can still call this.
void ServerNetWorkSettingPage::State_c::refresh()
{
    for (const QPointer<MyInputBase> &input : std::as_const(inputs))
        if (input)
            input->refresh();
    if (testingView)
        testingView->setText(testing);
    if (statusView)
        statusView->setText(status);
}

const QRegularExpression &ServerNetWorkSettingPage::baseUrlPattern()
{
    static const QRegularExpression re(u"^http[s]?://.*/$"_s);
    return re;
}

std::optional<QString> ServerNetWorkSettingPage::statusOf(int code)
{
    switch (code) {
    case 200:
        return u"服务器正常可用"_s;
    case 400:
        return u"服务器不可工作"_s;
    case 401:
        return u"服务器忙碌"_s;
    case 402:
        return u"服务器正在更新"_s;
    case 500:
        return u"服务器异常"_s;
    default:
        return std::nullopt;
    }
}

bool ServerNetWorkSettingPage::applyBaseUrl(State_c &s)
{
    QString base = *s.baseUrl;
    // Blanks go before the slash test; a trailing space would otherwise hide an existing "/" and a
    // second one would be added.
    base.remove(QRegularExpression(u"\\s"_s));
    if (!base.endsWith(u'/'))
        base += u'/';
    if (!baseUrlPattern().match(base).hasMatch() || QUrl(base).host().isEmpty()) {
        MyPopup::showEasyToast(u"BaseUrl不符合要求"_s);
        return false;
    }
    *s.baseUrl = base;
    if (const auto origin = MyNetClient_c::getUrlOrigin(base)) {
        *s.origin = *origin;
        *s.referer = *origin + u'/';
    }
    if (const auto host = MyNetClient_c::getUrlHost(base))
        *s.host = *host;
    s.refresh();
    return true;
}

void ServerNetWorkSettingPage::chooseNone(State_c &s)
{
    // The defaults of the server address setting: no server. Read without disturbing the values
    // in force for this run.
    const QString prefix = MyUrl_e::prefix, referer = MyUrl_e::referer, origin = MyUrl_e::origin, host = MyUrl_e::host;
    // Overwrites the live fields, hence the copies above and the restoring below. Nothing suspends
    // in between, so other code on this thread does not see the defaults. A field added to the
    // defaults needs the same treatment here.
    MyUrl_e::resetDefaults();
    *s.baseUrl = MyUrl_e::prefix;
    *s.referer = MyUrl_e::referer;
    *s.origin = MyUrl_e::origin;
    *s.host = MyUrl_e::host;
    MyUrl_e::prefix = prefix;
    MyUrl_e::referer = referer;
    MyUrl_e::origin = origin;
    MyUrl_e::host = host;
    s.refresh();
}

void ServerNetWorkSettingPage::chooseLocal(State_c &s)
{
    *s.baseUrl = u"http://127.0.0.1/"_s;
    *s.referer = u"http://127.0.0.1/"_s;
    *s.origin = u"http://127.0.0.1"_s;
    *s.host = u"127.0.0.1"_s;
    s.refresh();
}

QCoro::Task<> ServerNetWorkSettingPage::checkServer(std::shared_ptr<State_c> s)
{
    const QString base = *s->baseUrl;
    MyHttpHeaders headers;
    headers.insert(u"Referer"_s, *s->referer);
    headers.insert(u"Origin"_s, *s->origin);
    headers.insert(u"Host"_s, *s->host);
    s->testing = base;
    s->status = u"正在检测中..."_s;
    s->refresh();
    GlobalStore *global = MyStore::tryFind<GlobalStore>();
    if (!global)
        co_return;
    std::optional<QString> prefix = base;
    auto asking = global->getServerAvailable(std::move(prefix), std::move(headers));
    const int code = co_await std::move(asking);
    // testing also marks the latest check. If B is started while A waits, testing holds B, so A's
    // answer no longer matches its own base and is dropped. Two checks of the same address may
    // both write their result.
    if (s->testing != base)
        co_return;
    if (const auto text = statusOf(code)) {
        s->status = *text;
        s->refresh();
    }
}

QCoro::Task<bool> ServerNetWorkSettingPage::save(std::shared_ptr<State_c> s)
{
    const QString base = *s->baseUrl;
    if (base.trimmed().isEmpty()) {
        // Back to no server: the four values go empty.
        MyUrl_e::resetDefaults();
        auto clearing = MyUrl_e::save_myServer();
        co_await std::move(clearing);
        // Reached only after storing has finished. The coroutine owns the state through s, so the
        // rest does not need the page to exist.
        SnvRoute_c::back();
        MyPopup::showSnackBar(u"重启"_s + SnvLangs::appNameEmphasize() + u"生效"_s, QString());
        co_return true;
    }
    if (!baseUrlPattern().match(base).hasMatch() || QUrl(base).host().isEmpty() || !serverHeaderValueOk(base)) {
        MyPopup::showEasyToast(u"BaseUrl不符合要求"_s);
        co_return false;
    }
    for (const auto &[name, value] : {std::pair{u"Referer"_s, *s->referer}, std::pair{u"Origin"_s, *s->origin},
                                      std::pair{u"Host"_s, *s->host}}) {
        if (value.isEmpty() || !serverHeaderValueOk(value)) {
            MyPopup::showEasyToast(name + u"不符合要求"_s);
            co_return false;
        }
    }
    // save_myServer takes no arguments, so the fields must hold the new values before the call.
    MyUrl_e::prefix = base;
    MyUrl_e::referer = *s->referer;
    MyUrl_e::origin = *s->origin;
    MyUrl_e::host = *s->host;
    auto saving = MyUrl_e::save_myServer();
    co_await std::move(saving);
    SnvRoute_c::back();
    MyPopup::showSnackBar(u"重启"_s + SnvLangs::appNameEmphasize() + u"生效"_s, QString());
    co_return true;
}

// Delegates because the base class needs builders that already hold the state, and bases are
// initialised before members such as m_state.
ServerNetWorkSettingPage::ServerNetWorkSettingPage(QWidget *parent)
    : ServerNetWorkSettingPage(
          [] {
              auto s = std::make_shared<State_c>();
              s->baseUrl = std::make_shared<QString>(MyUrl_e::prefix);
              s->referer = std::make_shared<QString>(MyUrl_e::referer);
              s->origin = std::make_shared<QString>(MyUrl_e::origin);
              s->host = std::make_shared<QString>(MyUrl_e::host);
              return s;
          }(),
          parent)
{
}

// The builders copy s before it is moved into m_state, an order guaranteed by base-before-member
// initialisation. The column layout stacks both blocks and the row layout splits them, but all
// builders share one state.
ServerNetWorkSettingPage::ServerNetWorkSettingPage(std::shared_ptr<State_c> s, QWidget *parent)
    : MyPageBaseVH(
          MyPageBaseVHParams_c{
              .title = u"自定义服务器"_s,
              .columnBody = [s] { return new MyPageContent({serverAddressBlock(s), serverGap(50), serverButtonBlock(s), serverGap(50)}); },
              .rowBody = [s] { return new MyPageContent({serverAddressBlock(s), serverGap(50)}); },
              .rowSBody = [s] { return new MyPageContent({serverButtonBlock(s), serverGap(50)}); },
          },
          parent),
      m_state(std::move(s))
{
    setObjectName(u"ServerNetWorkSettingPage"_s);
}
