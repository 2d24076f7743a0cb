/*
 * Lets the user add or edit a WebDAV connection, test it and save it. Inputs write into text
 * holders, and only a save copies these into the record `webdav` and sends it; a check works on a
 * temporary record. Both first offer to repair the link and ask about spaces. Those dialogs change
 * the holders directly, so the inputs must be refreshed afterwards. The page can close during an
 * await, so the coroutines test a QPointer before they touch the state again.
 */
#include "core/detached_task.h"
#include "core/system/app_hooks.h"
#include "core/i18n/snv_langs.h"
#include "drives/webdav/webdav_client.h"
#include "drives/webdav/webdav_pages.h"
#include "drives/webdav/webdav_store.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/icons.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "shell/doc_pages.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Matches tabs and line breaks as well as spaces, so all of these count as a space in the checks
// below.
const QRegularExpression &addWebdavSpace()
{
    static const QRegularExpression re(u"\\s"_s);
    return re;
}

// The layout gives the views to the new widget as children, so they are deleted with it.
QWidget *addWebdavColumn(QList<QWidget *> views, int spacing = 0)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *v : views)
        l->addWidget(v);
    return w;
}

// Wrapped text that asks its layout for the height of its lines at its width.
class AddWebdavWrapText : public MyText
{
public:
    using MyText::MyText;

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        MyText::resizeEvent(e);
        const int h = heightForWidth(width());
        // A new minimum height can cause another resize; the comparison ends that once the height
        // has settled. A result of 0 or less means there is no height to apply.
        if (h > 0 && h != minimumHeight())
            setMinimumHeight(h);
    }
};

MyInputParams addWebdavField(MyTextHolder value, const QString &label, const QString &hint, std::optional<int> limit)
{
    MyInputParams p;
    p.value = std::move(value);
    p.label = label;
    p.hintText = hint;
    p.countMaxLimit = limit;
    return p;
}

// The check button's run.
QCoro::Task<> addWebdavCheckTap(QPointer<AddWebdav> self)
{
    if (!self)
        co_return;
    auto run = self->checkPing();
    co_await std::move(run);
}

// The save button's run: the page closes with true after a save.
QCoro::Task<> addWebdavSaveTap(QPointer<AddWebdav> self)
{
    if (!self)
        co_return;
    auto run = self->save();
    const bool saved = co_await std::move(run);
    // The user may have left the page while the save ran; going back then would close whatever
    // page is shown instead.
    if (saved && self)
        SnvRoute_c::back(QVariant(true));
}

} // namespace

// Works on a copy of `start`, so edits do not reach the caller's record. With no record, access
// begins as public (200) when editing and private (0) when adding.
AddWebdav::AddWebdav(bool isEdit, std::optional<WebdavEntity_c> start) : isEdit(isEdit)
{
    if (start) {
        webdav = start->copyWith();
    } else {
        webdav.access = isEdit ? 200 : 0;
        webdav.state = 200;
    }
    // Only editing fills the holders; when adding, they keep their initial values.
    if (isEdit) {
        *webdav_name = webdav.name;
        *webdav_depict = webdav.depict;
        *webdav_link = webdav.link;
        *webdav_username = webdav.username;
        *webdav_passwd = webdav.passwd;
        *webdav_pem = webdav.selfSignedCertPEM;
    }
}

AddWebdav *AddWebdav::of(QWidget *page)
{
    // Relies on build having made the state a direct child of the page. Deeper children are not
    // searched, and a null page answers null.
    return page ? page->findChild<AddWebdav *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void AddWebdav::showErrTip(const QString &label, const QString &limit)
{
    AppHooks_c::current().showEasyToast(u"『"_s + label + u"』不符合要求, "_s + limit);
}

// 200 is public and 0 is private; for another value the explanation is empty.
QString AddWebdav::accessExplain(qint64 access)
{
    if (access == 200)
        return u"• 他人也可以访问从这个WebDAV添加的歌曲\n• 这意味着您愿意公开该WebDAV的账号和密码"_s;
    if (access == 0)
        return u"• 仅自己可以访问该WebDAV的歌曲"_s;
    return QString();
}

void AddWebdav::refreshInputs()
{
    // m_page is set in build, after the page exists; before that there are no inputs to refresh.
    if (!m_page)
        return;
    for (MyInputBase *in : m_page->findChildren<MyInputBase *>())
        in->refresh();
}

void AddWebdav::refreshStatus()
{
    // The texts are kept in the members and the views only show them, so a block built later
    // starts with the current link and status.
    if (m_checkedLinkView)
        m_checkedLinkView->setText(checkedLink);
    if (m_statusView)
        m_statusView->setText(checkStatus);
}

// ---- blocks ----

QWidget *AddWebdav::buildInput()
{
    // The name gets no counting limit; its length is governed by the pattern, which is the same
    // one save applies.
    MyInputParams name = addWebdavField(webdav_name, u"* 连接名称"_s, u"您可以随意起一个名称"_s, std::nullopt);
    name.regex = WebdavStore::reg_name();
    name.errText = u"限制1 ~ 2000个字符"_s;
    MyInputParams link = addWebdavField(webdav_link, u"服务器链接"_s, u"webdav服务器的URL链接"_s, 5000);
    link.regex = QRegularExpression(u"^http[s]?://.*$"_s);
    MyInputParams user = addWebdavField(webdav_username, u"连接用户名"_s, u"登录webdav的用户名"_s, 1000);
    MyInputParams pem = addWebdavField(webdav_pem, u"自签名证书"_s, u"可选，一般不填，用于验证连接安全"_s, 5000);
    auto *nameIn = new MyInput(name, std::nullopt, true);
    nameIn->setObjectName(u"webdavNameInput"_s);
    auto *linkIn = new MyInput(link, std::nullopt, true);
    linkIn->setObjectName(u"webdavLinkInput"_s);
    auto *userIn = new MyInput(user, std::nullopt, true);
    userIn->setObjectName(u"webdavUserInput"_s);
    auto *passIn = new MyInputPasswd(webdav_passwd, u"连接密码"_s, {}, 1000, std::nullopt, u"登录webdav的密码"_s, true);
    passIn->setObjectName(u"webdavPasswdInput"_s);
    auto *pemIn = new MyInput(pem, std::nullopt, true);
    pemIn->setObjectName(u"webdavPemInput"_s);
    auto *block = MySettingContentBlock::inContent(addWebdavColumn({nameIn, linkIn, userIn, passIn, pemIn}));
    block->setObjectName(u"webdavInputBlock"_s);
    return block;
}

QWidget *AddWebdav::buildAccessSelect()
{
    QPointer<AddWebdav> self(this);
    auto *explain = new MyText(accessExplain(webdav.access), MyTextStyle::cross());
    explain->maxLines = 0;
    explain->elide = false;
    m_accessExplain = explain;
    // Index 0 is public and 1 is private. An access other than 200 is shown as private, but the
    // record keeps its value until the switch is used.
    auto *sw = new MySwitchText({u"公开"_s, u"私密"_s}, webdav.access == 200 ? 0 : 1, [self](int index) {
        if (!self)
            return;
        // Written straight into the record, so save has no access field to copy.
        self->webdav.access = index == 0 ? 200 : 0;
        if (self->m_accessExplain)
            self->m_accessExplain->setText(accessExplain(self->webdav.access));
    });
    sw->setObjectName(u"webdavAccessSwitch"_s);
    MySettingTitleContentBlock::TitleOptions o;
    auto *block = new MySettingTitleContentBlock(u"访问权限"_s, addWebdavColumn({explain, sw}, int(r(30))), o);
    block->setObjectName(u"webdavAccessBlock"_s);
    return block;
}

QWidget *AddWebdav::buildCheckPing()
{
    QPointer<AddWebdav> self(this);
    auto *linkView = new MyText(checkedLink, MyTextStyle::cross());
    linkView->align = Qt::AlignCenter;
    linkView->setObjectName(u"webdavCheckedLink"_s);
    auto *statusView = new MyText(checkStatus, MyTextStyle::main(60));
    statusView->align = Qt::AlignCenter;
    statusView->setObjectName(u"webdavCheckStatus"_s);
    // Both page layouts build this block, so the members are pointed at the newest views, the ones
    // refreshStatus should write to.
    m_checkedLinkView = linkView;
    m_statusView = statusView;
    auto *help = MyBtn::build_help(SnvDocs_c::url(u"help/webdav"_s), true);
    auto *check = MyFullBtn::loading([self]() { return addWebdavCheckTap(self); }, u"检查webdav状态"_s, false, true);
    check->setObjectName(u"webdavCheckBtn"_s);
    auto *helpRow = new QWidget;
    auto *hl = new QHBoxLayout(helpRow);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addStretch(1);
    hl->addWidget(help);
    hl->addStretch(1);
    auto *block = new MySettingTitleContentBlock(u"帮助"_s, addWebdavColumn({linkView, statusView, helpRow, check}, int(r(20))));
    block->setObjectName(u"webdavCheckBlock"_s);
    return block;
}

QWidget *AddWebdav::buildSaveBtn()
{
    QPointer<AddWebdav> self(this);
    auto *btn = MyFullBtn::loading([self]() { return addWebdavSaveTap(self); }, isEdit ? SnvLangs::btn_edit() : SnvLangs::btn_add());
    btn->setObjectName(u"webdavSaveBtn"_s);
    return btn;
}

QWidget *AddWebdav::build(bool isEdit, const QVariant &argument)
{
    std::optional<WebdavEntity_c> start;
    // An argument that is missing or of another type counts as no record.
    if (argument.isValid() && argument.metaType() == QMetaType::fromType<WebdavEntity_c>())
        start = argument.value<WebdavEntity_c>();
    auto *state = new AddWebdav(isEdit, start);
    QPointer<AddWebdav> self(state);
    MyPageBaseVHParams_c p;
    p.title = isEdit ? u"修改Webdav"_s : u"添加Webdav"_s;
    // The page calls the three builders itself, so they hold a weak pointer and answer an empty
    // widget once the state is gone. The single column stacks all blocks; the row layout puts the
    // inputs on one side and the rest with the save button on the other. The blocks share the
    // holders, so typed text survives a change of layout.
    p.columnBody = [self]() -> QWidget * {
        if (!self)
            return new QWidget;
        return new MyPageContent({self->buildInput(), self->buildAccessSelect(), self->buildCheckPing()}, std::nullopt,
                                 self->buildSaveBtn());
    };
    p.rowBody = [self]() -> QWidget * { return self ? new MyPageContent({self->buildInput()}) : new QWidget; };
    p.rowSBody = [self]() -> QWidget * {
        if (!self)
            return new QWidget;
        return new MyPageContent({self->buildAccessSelect(), self->buildCheckPing()}, std::nullopt, self->buildSaveBtn());
    };
    auto *page = new MyPageBaseVH(p);
    page->setObjectName(isEdit ? u"editWebdavPage"_s : u"addWebdavPage"_s);
    // From here the page owns the state and deletes it; the parent relation is also what
    // AddWebdav::of searches.
    state->setParent(page);
    state->m_page = page;
    if (isEdit && start && start->id >= 0) {
        // The list's records carry link, user name and password as the server encrypted them:
        // the page edits the decrypted connection.
        const qint64 id = start->id;
        // `self` and `id` are parameters and not captures: a coroutine copies its parameters into
        // its frame, while captures would be lost with this local lambda at the end of the block.
        auto fill = [](QPointer<AddWebdav> self, qint64 id) -> QCoro::Task<> {
            WebdavStore *store = WebdavStore::to();
            if (!store)
                co_return;
            auto get = store->getWebdavEntity(id);
            const std::optional<WebdavEntity_c> found = co_await std::move(get);
            if (!found || !self)
                co_return;
            // Record and holders are set together so that they agree. Name, description and
            // certificate keep the values the constructor took from the list's record.
            self->webdav.link = found->link;
            self->webdav.username = found->username;
            self->webdav.passwd = found->passwd;
            *self->webdav_link = found->link;
            *self->webdav_username = found->username;
            *self->webdav_passwd = found->passwd;
            // The inputs may already have been built with the earlier texts.
            self->refreshInputs();
        };
        snvDetach(fill(self, id), "EditWebdav.load");
    }
    return page;
}

// ---- checks ----

QCoro::Task<bool> AddWebdav::showAutoRepairWebdavLink(MyTextHolder link, std::function<void()> refresh)
{
    // The result says whether the caller may go on, not whether the link was changed: it is false
    // only when no repair can be derived, and true after a declined one too.
    const QString typed = *link;
    const std::optional<QString> repaired = autoRepairWebdavLink(typed);
    if (!repaired)
        co_return false;
    // The link is already in its repaired form, so no question is asked.
    if (*repaired == typed)
        co_return true;
    MyAlertOptions_c o;
    o.contentStr = u"•"_s + SnvLangs::appNameEmphasize()
                   + u"发现您输入的『webdav服务器链接』似乎存在错误，是否进行自动修复：\n• 您输入的："_s + typed
                   + u"\n• 自动修复："_s + *repaired;
    o.textCancel = u" 还原 "_s;
    o.textConfirm = u" 修复 "_s;
    // The value given to closeTop is the answer awaited below. An answer that is missing or false
    // leaves the link as typed.
    o.onConfirm = [] {
        MyPopup::closeTop(QVariant(true));
        return QVariant(true);
    };
    auto shown = MyPopup::showAlert(u"自动修复"_s, o);
    const QVariant answer = co_await std::move(shown);
    if (answer.isValid() && answer.toBool()) {
        *link = *repaired;
        if (refresh)
            refresh();
    }
    co_return true;
}

// Answers true to go on. The dialog gives 2 for spaces removed and 1 for going on with them; a
// cancelled one gives neither, and the caller stops.
QCoro::Task<bool> AddWebdav::checkStringSpace(MyTextHolder field, QString label, std::function<void()> refresh)
{
    if (!field->contains(addWebdavSpace()))
        co_return true;
    auto *text = new AddWebdavWrapText(u"您输入的『"_s + label + u"』包含空格，是否仍然继续？"_s, MyTextStyle::main());
    text->align = Qt::AlignCenter;
    text->maxLines = 0;
    text->elide = false;
    auto *remove = new MyFullBtn(
        [field, refresh] {
            // The field is cleaned before the dialog closes, so the caller finds the new text when
            // it resumes.
            field->remove(addWebdavSpace());
            if (refresh)
                refresh();
            MyPopup::closeTop(QVariant(2));
        },
        u"自动移除空格并继续"_s, true);
    remove->setObjectName(u"webdavRemoveSpaceBtn"_s);
    MyAlertOptions_c o;
    // In a scroll area, as the alert's own text: the wrapped lines get their height.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(u"background: transparent"_s);
    scroll->setWidget(addWebdavColumn({text, remove}, int(r(30))));
    o.content = scroll;
    o.textCancel = u" 取消 "_s;
    o.textConfirm = u" 继续 "_s;
    o.onConfirm = [] {
        MyPopup::closeTop(QVariant(1));
        return QVariant(1);
    };
    auto shown = MyPopup::showAlert(u"包含空格提示"_s, o);
    const QVariant answer = co_await std::move(shown);
    // An invalid answer means the dialog closed without a choice and counts as a refusal.
    co_return answer.isValid() && answer.toInt() > 0;
}

// Checks name and description, repairs the link, checks the remaining fields, sends the record and
// reloads the list. The first failure ends it with false; fields accepted before that are already
// in `webdav`, while the typed text stays in the holders for another try.
QCoro::Task<bool> AddWebdav::save()
{
    QPointer<AddWebdav> self(this);
    auto refresh = [self] {
        if (self)
            self->refreshInputs();
    };
    if (!WebdavStore::fullMatch(WebdavStore::reg_name(), *webdav_name)) {
        showErrTip(u"连接名称"_s, u"限制1 ~ 2000个字符"_s);
        co_return false;
    }
    webdav.name = *webdav_name;
    if (!WebdavStore::fullMatch(WebdavStore::reg_depict(), *webdav_depict)) {
        showErrTip(u"描述"_s, u"限制在2000个字符以内"_s);
        co_return false;
    }
    webdav.depict = *webdav_depict;
    MyTextHolder link = webdav_link;
    auto repair = showAutoRepairWebdavLink(link, refresh);
    // The repair has to end before the fields are checked, as the loop below reads the link from
    // the same holder.
    if (!(co_await std::move(repair)) || !self)
        co_return false;
    struct Field
    {
        MyTextHolder holder;
        const QRegularExpression *re;
        QString label;
        QString limit;
        bool spaceCheck;
        // Points into this object's record, so it may be used after a dialog only once `self` has
        // been tested.
        QString *target;
    };
    // The certificate is not asked about spaces: PEM text has them by its format, as in "BEGIN
    // CERTIFICATE", as well as line breaks.
    const QList<Field> fields{
        {webdav_link, &WebdavStore::reg_link(), u"服务器链接"_s, u"限制在5000个字符以内"_s, true, &webdav.link},
        {webdav_username, &WebdavStore::reg_username(), u"连接用户名"_s, u"限制在1000个字符以内"_s, true, &webdav.username},
        {webdav_passwd, &WebdavStore::reg_passwd(), u"连接密码"_s, u"限制在1000个字符以内"_s, true, &webdav.passwd},
        {webdav_pem, &WebdavStore::reg_pem(), u"自签名证书"_s, u"限制在5000个字符以内"_s, false, &webdav.selfSignedCertPEM},
    };
    for (const Field &f : fields) {
        // The pattern is applied to the text as typed, before the question about spaces.
        if (!WebdavStore::fullMatch(*f.re, *f.holder)) {
            showErrTip(f.label, f.limit);
            co_return false;
        }
        if (f.spaceCheck) {
            // The dialog may change the holder, so the value is copied into the record only after
            // it, from the holder again.
            auto ask = checkStringSpace(f.holder, f.label, refresh);
            const bool go = co_await std::move(ask);
            if (!go || !self)
                co_return false;
        }
        *f.target = *f.holder;
    }
    WebdavStore *store = WebdavStore::to();
    if (!store)
        co_return false;
    // The store's cache is dropped before the request goes out, so it is gone even when sending
    // fails.
    store->clearCache();
    // A copy in the coroutine's frame: the request and the reload after it do not need the page to
    // stay open. `isEdit` is likewise read before the await.
    const WebdavEntity_c record = webdav;
    auto send = isEdit ? store->post_setWebdav(record) : store->post_addCreate(record);
    const bool ok = co_await std::move(send);
    if (!ok)
        co_return false;
    // The reload's outcome does not count; the connection is saved once the request has succeeded.
    auto reload = store->load_createListInfo(MyLoadPlain_e::NetOrCache);
    co_await std::move(reload);
    co_return true;
}

QCoro::Task<> AddWebdav::checkPing()
{
    QPointer<AddWebdav> self(this);
    auto refresh = [self] {
        if (self)
            self->refreshInputs();
    };
    MyTextHolder link = webdav_link;
    auto repair = showAutoRepairWebdavLink(link, refresh);
    if (!(co_await std::move(repair)) || !self)
        co_return;
    // Shown only after the repair question, so the status does not claim a running check while the
    // user is still deciding on the link.
    checkStatus = u"正在检测中..."_s;
    refreshStatus();
    const QList<std::pair<MyTextHolder, QString>> spaced{
        {webdav_link, u"服务器链接"_s}, {webdav_username, u"连接用户名"_s}, {webdav_passwd, u"连接密码"_s}};
    // One question per field with spaces, in this order; a refusal ends the check before any
    // connection is tried.
    for (const auto &[holder, label] : spaced) {
        auto ask = checkStringSpace(holder, label, refresh);
        const bool go = co_await std::move(ask);
        if (!go || !self)
            co_return;
    }
    // Taken after repair and space removal, and kept to find out at the end whether the result
    // still belongs to the link in the input.
    const QString checked = *webdav_link;
    checkedLink = checked;
    refreshStatus();
    // A record made for this test only: neither `webdav` nor the stored connections are changed by
    // it.
    WebdavEntity_c temp;
    temp.link = checked;
    temp.username = *webdav_username;
    temp.passwd = *webdav_passwd;
    temp.selfSignedCertPEM = *webdav_pem;
    WebdavStore *store = WebdavStore::to();
    if (!store)
        co_return;
    auto build = store->getClientByEntity(temp, false);
    const std::shared_ptr<WebdavClient_c> client = co_await std::move(build);
    if (!self)
        co_return;
    if (!client) {
        const QString base = checked.endsWith(u'/') ? checked : checked + u'/';
        if (!base.endsWith(u"dav/"_s)) {
            WebdavEntity_c retry = temp;
            retry.link = base + u"dav/"_s;
            auto again = store->getClientByEntity(retry, false);
            const std::shared_ptr<WebdavClient_c> second = co_await std::move(again);
            // A working second link is only offered. If the user declines, the original link stays
            // and is reported below as not reachable.
            if (second && self) {
                MyAlertOptions_c o;
                o.contentStr = u"• 连接失败了，但Sonvia尝试自动修复路径后已成功连接webdav服务，是否替换使用自动修复后的路径？\n• 原路径："_s
                               + checked + u"\n• 自动修复："_s + retry.link + u"\n"_s;
                o.onConfirm = [] {
                    MyPopup::closeTop(QVariant(true));
                    return QVariant(true);
                };
                auto shown = MyPopup::showAlert(u"自动修复"_s, o);
                const QVariant answer = co_await std::move(shown);
                if (self && answer.isValid() && answer.toBool()) {
                    *self->webdav_link = retry.link;
                    self->refreshInputs();
                    // The whole check runs again with the new link and sets link and status
                    // itself.
                    auto rerun = self->checkPing();
                    co_await std::move(rerun);
                }
            }
        }
    }
    // Drops a result that no longer fits: the user has typed another link meanwhile, or the rerun
    // above has replaced it and already shown its own status.
    if (!self || *webdav_link != checked)
        co_return;
    checkStatus = client ? u"webdav服务正常可用"_s : u"无法连通webdav服务"_s;
    refreshStatus();
}
