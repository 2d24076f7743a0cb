#pragma once
// The WebDAV screens: the connection list (WebdavList, also used by the pickers), the home page
// "/webdav", the setting page "/webdav/setting", the add and edit pages "/webdav/addwebdav" and
// "/webdav/editwebdav" with their link repair and field checks, and the file list page
// "/webdav/folders".

#include "data/webdav_entity.h"
#include "kit/inputs.h"
#include "kit/list/list_widget.h"

#include <QPointer>

#include <memory>
#include <optional>

using WebdavListCtrl = std::shared_ptr<MyListController<WebdavEntity_c>>;

class WebdavList : public MyListWidget<WebdavEntity_c>
{
    Q_OBJECT
public:
    using ItemEditFun = std::function<QCoro::Task<std::optional<MyListCtrlBehavior_e>>(WebdavEntity_c, int)>;
    using ItemRemoveDoFun =
        std::function<QCoro::Task<std::optional<MyListCtrlBehavior_e>>(WebdavListCtrl, WebdavEntity_c, int)>;

    WebdavList(WebdavListCtrl controller, Options options, ItemEditFun onItemEdit, ItemRemoveDoFun onItemRemoveDo,
               QWidget *parent = nullptr);

    ItemEditFun use_onItemEdit;
    ItemRemoveDoFun use_onItemRemoveDo;

    // The row text: the name on one line and the description below it when there is one.
    static QWidget *buildItemInfo(const WebdavEntity_c &w);
    // "公开" for access 200, "私有" for 0, no tag otherwise.
    static QWidget *buildItemTag(const WebdavEntity_c &w);
    static std::optional<QString> itemTagText(const WebdavEntity_c &w);
    // The item menu: edit, and remove after a confirmation.
    QCoro::Task<MyItemMenuAnswer_c> onItemMenuFun(WebdavEntity_c w, int index);
    // The item menu's remove step (after its confirmation): runs the remove action and shifts the
    // chosen indices above `index` down by one.
    QCoro::Task<std::optional<MyListCtrlBehavior_e>> removeOne(WebdavEntity_c w, int index);

private:
    WebdavList(WebdavListCtrl controller, Options options, ItemEditFun onItemEdit, ItemRemoveDoFun onItemRemoveDo,
               std::shared_ptr<QPointer<WebdavList>> self, QWidget *parent);
    static Options withDefaults(Options o, std::shared_ptr<QPointer<WebdavList>> self);
    std::shared_ptr<QPointer<WebdavList>> m_self;
};

class WebdavPage
{
public:
    using ItemTap = std::function<void(const WebdavEntity_c &, int)>;
    using Holder = std::shared_ptr<QPointer<WebdavList>>;
    // The list bound to the WebDAV store (rebuilt on its notifications); the home page opens a
    // connection's file list on a tap, the pickers pass their own.
    static QWidget *buildMyWebdavList(Holder holder, ItemTap onItemTap = {});
    // The full-width "设置" button opening "/webdav/setting".
    static QWidget *buildSetting();
    static QWidget *build();

    // The list's actions (the home page's wiring).
    static QCoro::Task<std::optional<MyListCtrlBehavior_e>> addConnection(WebdavListCtrl ctrl);
    static QCoro::Task<std::optional<MyListCtrlBehavior_e>> editConnection(WebdavListCtrl ctrl, WebdavEntity_c w);
    static QCoro::Task<std::optional<MyListCtrlBehavior_e>> removeConnection(WebdavListCtrl ctrl, WebdavEntity_c w);
    static QCoro::Task<std::optional<MyListCtrlBehavior_e>> removeChosen(WebdavListCtrl ctrl, QList<int> checked);
    static QCoro::Task<bool> refreshList(WebdavListCtrl ctrl);
};

class WebdavSettingPage
{
public:
    static QWidget *build();
};

// The add page and, with `isEdit`, the edit page.
class AddWebdav : public QObject
{
    Q_OBJECT
public:
    AddWebdav(bool isEdit, std::optional<WebdavEntity_c> start);
    static QWidget *build(bool isEdit, const QVariant &argument);

    const bool isEdit;
    WebdavEntity_c webdav;
    MyTextHolder webdav_name = std::make_shared<QString>();
    MyTextHolder webdav_depict = std::make_shared<QString>();
    MyTextHolder webdav_link = std::make_shared<QString>();
    MyTextHolder webdav_username = std::make_shared<QString>();
    MyTextHolder webdav_passwd = std::make_shared<QString>();
    MyTextHolder webdav_pem = std::make_shared<QString>();
    QString checkedLink;
    QString checkStatus;

    // The page's blocks.
    QWidget *buildInput();
    QWidget *buildAccessSelect();
    QWidget *buildCheckPing();
    QWidget *buildSaveBtn();

    QCoro::Task<bool> save();
    QCoro::Task<> checkPing();

    // The link repair: a pure function; nothing for a text of only white space.
    static std::optional<QString> autoRepairWebdavLink(const QString &text);
    // Offers the repaired link; false only when there is none (an empty link).
    static QCoro::Task<bool> showAutoRepairWebdavLink(MyTextHolder link, std::function<void()> refresh = {});
    // Asks about white space in a field; false when the user cancels.
    static QCoro::Task<bool> checkStringSpace(MyTextHolder field, QString label, std::function<void()> refresh = {});
    static void showErrTip(const QString &label, const QString &limit);
    static QString accessExplain(qint64 access);

    // Tests and automation: the page object of a page widget built by build().
    static AddWebdav *of(QWidget *page);

private:
    void refreshInputs();
    void refreshStatus();
    QPointer<QWidget> m_page;
    QPointer<class MyText> m_checkedLinkView;
    QPointer<class MyText> m_statusView;
    QPointer<class MyText> m_accessExplain;
};

class WebdavPages_c
{
public:
    static void registerRoutes();
};
