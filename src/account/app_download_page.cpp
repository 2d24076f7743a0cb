/*
 * Shows the releases a server offers and opens their download links. The page makes one list
 * controller whose load callback fetches the releases, stores them in the controller and ends the
 * placeholder state. Both page layouts build their lists on that controller: the column layout
 * puts the help block above the releases, the row layout puts it in a side pane. A tap on a
 * release's button opens a link at once or, with several packages, a sheet to choose from.
 */
#include "account/app_download_page.h"

#include "account/account_form_bits.h"
#include "account/app_version_type.h"
#include "account/server_procedure_calls.h"
#include "core/i18n/snv_langs.h"
#include "core/net/platformzq.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "shell/no_server_line.h"
#include "shell/page_views.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSvgRenderer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The platform picture: 160 design units square with a corner radius of 25.
class AppDownloadPicture : public QWidget
{
public:
    explicit AppDownloadPicture(QString resource) : m_resource(std::move(resource))
    {
        setObjectName(u"downloadPicture"_s);
        setFixedSize(int(r(160)), int(r(160)));
    }
    QString resource() const { return m_resource; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), r(25), r(25));
        // The clip must be set before rendering, as it cuts the drawing to the rounded corners.
        p.setClipPath(clip);
        QSvgRenderer svg(m_resource);
        // A file that cannot be read has an empty default size; the widget's size then stands in,
        // which avoids a division by zero below.
        QSizeF s = svg.defaultSize();
        if (s.isEmpty())
            s = size();
        // The smaller ratio keeps the whole drawing visible and in proportion. With a 160 pixel
        // widget, a 200 by 100 drawing gets k = 0.8, becomes 160 by 80 and starts 40 pixels down.
        const double k = std::min(width() / s.width(), height() / s.height());
        const QSizeF fit = s * k;
        svg.render(&p, QRectF(QPointF((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit));
    }

private:
    QString m_resource;
};

QWidget *downloadButton(bool selected, std::function<void()> onTap, const QString &objectName)
{
    MyBtnParams p;
    p.text = SnvLangs::btn_download();
    p.width = r(250);
    p.selected = selected;
    p.isInContentBlock = true;
    p.onTap = std::move(onTap);
    auto *b = new MyBtn(p);
    b->setObjectName(objectName);
    return b;
}

void downloadOpen(const QString &link)
{
    // A release or package without a link makes the tap do nothing.
    if (!link.isEmpty())
        MyKit_c::openUrl(QUrl(link));
}

} // namespace

// ---- list

AppDownloadList::AppDownloadList(std::shared_ptr<AppDownloadCtrl> ctrl, std::function<QWidget *()> header, QWidget *parent)
    : MyListBaseWidget<ProcedureUpdateEntity_c>(
          ctrl,
          [](const ProcedureUpdateEntity_c &rel, int) -> QWidget * {
              QString requirement;
              // requirement is filled through the call's last argument, so the check for an empty
              // text below depends on this line running first.
              const QString name = MyAppVersionType_c::getShowName(rel.type, MyAppBranchType_c::fromString(rel.branch), requirement);
              auto *box = new QWidget();
              auto *v = new QVBoxLayout(box);
              v->setContentsMargins(0, int(r(20)), 0, int(r(20)));
              v->setSpacing(int(r(10)));
              auto *line = new QWidget();
              auto *h = new QHBoxLayout(line);
              h->setContentsMargins(0, 0, 0, 0);
              h->setSpacing(int(r(20)));
              auto *title = new MyTextMain(name);
              title->setObjectName(u"downloadName"_s);
              h->addWidget(title);
              auto *tag = new MyTag(rel.version_str);
              tag->setObjectName(u"downloadVersion"_s);
              h->addWidget(tag);
              h->addStretch(1);
              h->addWidget(buildItemAction(rel));
              v->addWidget(line);
              if (!requirement.isEmpty()) {
                  v->addWidget(accountWrapText(requirement, false, u"downloadRequirement"_s));
              }
              return box;
          },
          [header] {
              MyListWidgetOptions_c<ProcedureUpdateEntity_c> o;
              o.base.enableCheck = false;
              o.base.enableDrop = false;
              // Rows differ in height, since the requirement line is optional and wraps.
              o.base.isFixedSize = false;
              o.itemLeading = [](const ProcedureUpdateEntity_c &rel, int) -> QWidget * {
                  return new AppDownloadPicture(MyAppVersionType_c::platformPicture(rel.type));
              };
              o.headerBuilder = header;
              return o;
          }(),
          parent)
{
    setObjectName(u"AppDownloadList"_s);
}

QWidget *AppDownloadList::buildItemAction(const ProcedureUpdateEntity_c &release)
{
    // Highlights the release for the platform the program runs on. The tap handler holds its own
    // copy of the release, so it stays valid when the controller's list is replaced.
    return downloadButton(release.type == Platformzq_c::currentPlatformName(), [release] { onDownloadTap(release); },
                          u"downloadBtn"_s);
}

QString AppDownloadList::sheetTitle(const ProcedureUpdateEntity_c &release) { return release.name + u" | 选择系统平台"_s; }

// Other platforms get an empty text, which onDownloadTap takes as no description at all.
QString AppDownloadList::sheetDepict(const ProcedureUpdateEntity_c &release)
{
    if (release.type == u"android")
        return u"大多数时候您选择[arm64]即可，如果无法安装或启动闪退再尝试其他架构包"_s;
    if (release.type == u"windows")
        return u"大多数时候您选择[x64]即可，如果无法安装或启动闪退再尝试其他架构包"_s;
    return QString();
}

// No packages opens the release's own link, exactly one opens that package's link without asking,
// and two or more open the sheet.
void AppDownloadList::onDownloadTap(const ProcedureUpdateEntity_c &release)
{
    if (release.downlist.isEmpty()) {
        downloadOpen(release.link);
        return;
    }
    if (release.downlist.size() == 1) {
        downloadOpen(release.downlist.first().link);
        return;
    }
    QList<MySettingListItemData_c> rows;
    for (const ProcedureUpdateDownlistEntity_c &e : release.downlist) {
        MySettingListItemData_c d;
        d.title = e.name;
        d.infoCross = e.depict;
        d.longInfo = MySettingListItemData_c::isLongInfo(d.infoCross);
        const bool marked = release.type == u"android" && e.name == u"arm64";
        // Copied because the callbacks run after the loop's reference is gone. The button and the
        // row itself open the same link.
        const QString link = e.link;
        d.normalAction = [marked, link] { return downloadButton(marked, [link] { downloadOpen(link); }, u"entryDownloadBtn"_s); };
        d.onItemTap = [link](MySettingList *, const MySettingListItemData_c &, int) { downloadOpen(link); };
        rows << d;
    }
    MySelectOptions_c o;
    o.data = rows;
    const QString depict = sheetDepict(release);
    if (!depict.isEmpty())
        o.depict = depict;
    // The sheet runs as a detached task, so this method returns while the sheet is still open.
    snvDetach(MyPopup::showSelect(sheetTitle(release), o), "AppDownloadList.select");
}

// ---- page

AppDownloadPage::AppDownloadPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"AppDownloadPage"_s);
    // The callbacks below can be called by the controller and the layout after the page is gone,
    // so they check this pointer before using it.
    QPointer<AppDownloadPage> self(this);
    MyListControllerOptions_c co;
    co.isAllShimmer = true;
    listCtrl = AppDownloadCtrl::make({}, co, [self](MyListControllerBase &) {
        if (self)
            snvDetach(self->load(self->listCtrl), "AppDownloadPage.load");
    });
    // Must follow the assignment above, since the load callback reads self->listCtrl.
    listCtrl->initialize();
    MyPageBaseVHParams_c p;
    p.title = SnvLangs::btn_downloadPage();
    p.columnBody = [self]() -> QWidget * { return self ? self->buildList(true) : new QWidget(); };
    p.rowBody = [self]() -> QWidget * {
        auto *scroll = new MyScrollView({}, Qt::Vertical, {self ? self->buildHelp(false) : new QWidget()});
        scroll->setObjectName(u"downloadHelpSide"_s);
        return scroll;
    };
    p.rowSBody = [self]() -> QWidget * { return self ? self->buildList(false) : new QWidget(); };
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new MyPageBaseVH(p));
}

// The shared pointer keeps the controller alive across the await. After it the code touches only
// ctrl, since the page may be gone by then.
QCoro::Task<> AppDownloadPage::load(std::shared_ptr<AppDownloadCtrl> ctrl)
{
    auto get = ServerProcedureCalls_c::getDownloadList();
    const std::optional<QList<ProcedureUpdateEntity_c>> list = co_await std::move(get);
    if (ctrl->isClosed())
        co_return;
    // No answer leaves the list as it was, and the placeholders still end, so a failed first
    // request shows no releases rather than loading for ever.
    if (list)
        ctrl->list = *list;
    ctrl->setIsAllShimmer(false);
}

QWidget *AppDownloadPage::buildHelp(bool inColumn)
{
    // In the column the help is the list's header, and null leaves it out while the placeholders
    // show. The side pane has no such wait.
    if (inColumn && listCtrl->isAllShimmer)
        return nullptr;
    MySettingListItemData_c site;
    site.leaderSvgName = u"desktop_l"_s;
    site.title = u"前往官网下载"_s;
    site.onItemTap = [](MySettingList *, const MySettingListItemData_c &, int) { downloadOpen(ServerAdminLinks_c::downloadPage.toString()); };
    MySettingListItemData_c help;
    help.leaderSvgName = u"help"_s;
    help.title = u"安装帮助"_s;
    help.infoCross = u"如何选择分支、版本、需要额外安装的依赖"_s;
    help.longInfo = MySettingListItemData_c::isLongInfo(help.infoCross);
    help.onItemTap = [](MySettingList *, const MySettingListItemData_c &, int) {
        downloadOpen(ServerAdminLinks_c::selectBranchHelp().toString());
    };
    // No download page supplied by the deployment: no row that would open nothing.
    QList<MySettingListItemData_c> helpRows;
    if (!ServerAdminLinks_c::downloadPage.isEmpty())
        helpRows << site;
    helpRows << help;
    auto *rows = new MySettingList(helpRows, true);
    rows->setObjectName(u"downloadHelpRows"_s);
    auto *footer = new MyTextCross(ServerAdminLinks_c::notice);
    footer->align = Qt::AlignCenter;
    auto *col = new QWidget();
    auto *v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(int(r(20)));
    // The releases come from the server: said while none is set.
    if (QWidget *noServer = snvNoServerLine())
        v->addWidget(noServer, 0, Qt::AlignHCenter);
    v->addWidget(rows);
    v->addWidget(footer);
    auto *block = new MySettingTitleContentBlock(u"Sonvia"_s, col);
    block->setObjectName(u"downloadHelp"_s);
    return block;
}

QWidget *AppDownloadPage::buildList(bool withHeader)
{
    QPointer<AppDownloadPage> self(this);
    std::function<QWidget *()> header;
    // Runs when the list builds its header, so buildHelp reads the loading state at that time
    // rather than now.
    if (withHeader)
        header = [self]() -> QWidget * { return self ? self->buildHelp(true) : nullptr; };
    return new AppDownloadList(listCtrl, header);
}
