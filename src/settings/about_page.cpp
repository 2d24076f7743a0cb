/*
 * Builds the about page from static functions that hold no state: one set assembles the cards,
 * another the rows on them, and a third runs the sheets and dialogs a tap opens. The rows take
 * their texts and addresses from AboutLinks_c, SettingStore and SnvLangs at the moment they are
 * built, so a later change shows only after a rebuild. A tap either opens a route or starts a
 * coroutine through snvDetach, because a row's callback cannot wait for one. The coroutines touch
 * no page object and may therefore outlive the page.
 */
#include "settings/about_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/my_store.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/icons.h"
#include "kit/theme.h"
#include "kit/kit_env.h"
#include "kit/markdown_view.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "settings/about_links.h"
#include "settings/settings_icons.h"
#include "shell/no_server_line.h"
#include "shell/app_version.h"
#include "shell/setting_store.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The program's logo: square, curved corners.
class AboutLogo : public QWidget
{
public:
    // The widget's side is rounded up to whole pixels while painting uses the unrounded size, so
    // the picture is not cut off at the right or bottom edge. Mouse events pass through to the
    // gesture detector that wraps the logo; without that attribute the logo itself would be the
    // target of the press.
    explicit AboutLogo(double units) : m_units(units)
    {
        const int s = int(std::ceil(r(units)));
        setFixedSize(s, s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, 0, r(m_units), r(m_units));
        QPainterPath clip;
        // The corner radius is a fifth of the side, so a logo of 200 units has corners of 40. The
        // clip must be set before the drawing is rendered, since it affects only what is painted
        // afterwards.
        clip.addRoundedRect(box, box.width() * 0.2, box.width() * 0.2);
        p.setClipPath(clip);
        QSvgRenderer logo(u":/shell/images/logo-full.svg"_s);
        logo.render(&p, box);
    }

private:
    double m_units;
};

// The developer's picture: a circle with the person mark.
class AboutDeveloperPicture : public QWidget
{
public:
    AboutDeveloperPicture()
    {
        const int s = int(std::ceil(r(160)));
        setFixedSize(s, s);
    }
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, 0, r(160), r(160));
        // The disc and the mark share one palette colour; the disc has it at 15 percent opacity,
        // so the mark stands out on it in light and dark palettes alike.
        QColor bg = MySettingList::paletteColor(0);
        bg.setAlphaF(0.15f);
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawEllipse(box);
        // The mark takes 55 percent of the circle's width (88 of 160 units) and is placed around
        // the centre by stepping back half its size on both axes.
        const double inner = box.width() * 0.55;
        const QString person = settingsIcon(u"user_l"_s);
        MySvg::paint(p, QRectF(box.center().x() - inner / 2, box.center().y() - inner / 2, inner, inner), person,
                     MySettingList::paletteColor(0));
    }
};

// A vertical gap of design units.
QWidget *aboutGap(double units)
{
    auto *w = new QWidget;
    w->setFixedHeight(int(std::round(r(units))));
    return w;
}

// Every row of the page is made here, so all of them get the same arrow button and the same tap
// handling. The list, the item and the index handed to the tap callback are ignored: what a row
// does is fixed entirely by `tap`.
MySettingListItemData_c aboutRow(const QString &icon, const QString &title, std::optional<QString> info, std::function<void()> tap)
{
    MySettingListItemData_c d;
    d.leaderSvgName = icon;
    d.title = title;
    d.infoCross = std::move(info);
    // Computed from the stored text, because `info` has already been moved from at this point.
    d.longInfo = MySettingListItemData_c::isLongInfo(d.infoCross);
    d.normalAction = [] { return new MySimpleBtn_pointRight; };
    d.onItemTap = [tap](MySettingList *, const MySettingListItemData_c &, int) { tap(); };
    return d;
}

// Nobody waits for the launch dialog's task, so it is detached under a label that names its
// source.
void aboutLaunch(const QString &title, const QUrl &url, std::optional<QString> content = std::nullopt)
{
    snvDetach(MyPopup::showLaunchUrl(title, url, std::move(content)), "AboutPage.launch");
}

// Serves both as the row's info text and as the launch dialog's content. It is empty without a
// number, but whether the row appears at all depends on the join link and not on this line.
QString aboutChatGroupLine()
{
    return AboutLinks_c::chatGroupNumber.isEmpty() ? QString() : u"群号："_s + AboutLinks_c::chatGroupNumber;
}

// A row that opens `url`; none while the deployment supplies no address.
void aboutLinkRow(QList<MySettingListItemData_c> &rows, const QString &icon, const QString &title, std::optional<QString> info,
                  const QUrl &url, std::optional<QString> content = std::nullopt)
{
    if (url.isEmpty())
        return;
    // The title, address and content are captured by value: the callback runs long after the
    // references passed in here may have ended.
    rows << aboutRow(icon, title, std::move(info), [title, url, content] { aboutLaunch(title, url, content); });
}

QWidget *aboutCard(QWidget *child)
{
    return MySettingContentBlock::inContent(child);
}

} // namespace

QString AboutPage::versionLine() { return u"Ver "_s + QString::fromUtf16(snvAppVersionStr) + u" - Public"_s; }

// The first card: logo, program name, version and branch in one centred column. The layout's own
// spacing is zero, so the gaps between the parts are the explicit ones, and version and branch
// stand directly under each other.
QWidget *AboutPage::buildIconInfo()
{
    auto *box = new QWidget;
    box->setObjectName(u"aboutIconInfo"_s);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(aboutGap(30));
    auto *logoView = new AboutLogo(200);
    auto *logo = new MyGestureDetector(logoView);
    // The detector gets exactly the logo's size, so a press beside the logo in the same card does
    // not count.
    logo->setFixedSize(logoView->size());
    logo->setObjectName(u"aboutLogo"_s);
    // Only a long press does something: the hidden settings.
    logo->onLongPress = [] { SnvRoute_c::open(u"/setting/hideSetting"_s); };
    col->addWidget(logo, 0, Qt::AlignHCenter);
    col->addWidget(aboutGap(30));
    auto *name = new MyTextMain(SnvLangs::appName(), MyTextStyle::main(70));
    name->align = Qt::AlignCenter;
    col->addWidget(name, 0, Qt::AlignHCenter);
    col->addWidget(aboutGap(30));
    auto *version = new MyTextCross(versionLine());
    version->setObjectName(u"aboutVersion"_s);
    version->align = Qt::AlignCenter;
    col->addWidget(version, 0, Qt::AlignHCenter);
    auto *branch = new MyTextCross(u"分支: "_s + SettingStore::appBranchName());
    branch->setObjectName(u"aboutBranch"_s);
    branch->align = Qt::AlignCenter;
    col->addWidget(branch, 0, Qt::AlignHCenter);
    // Updates and notices come from the server.
    if (QWidget *noServer = snvNoServerLine()) {
        // The gap is added together with the line; when there is none, the card keeps a single gap
        // of 30 units at its bottom.
        col->addWidget(aboutGap(30));
        col->addWidget(noServer, 0, Qt::AlignHCenter);
    }
    col->addWidget(aboutGap(30));
    return aboutCard(box);
}

// The first four rows are always present, since they lead to places inside the program. The three
// after them depend on an address and drop out one by one when it is empty, so a row's index from
// the fifth on is not fixed.
QList<MySettingListItemData_c> AboutPage::mainRows()
{
    const QString app = SnvLangs::appNameEmphasize();
    QList<MySettingListItemData_c> rows{
        aboutRow(settingsIcon(u"download"_s), SnvLangs::btn_checkUpdate(), u"作者会不会又偷偷更新了呢"_s,
                 [] { snvDetach(checkUpdate(), "AboutPage.checkUpdate"); }),
        aboutRow(u"page"_s, SnvLangs::btn_updateHistory(), u"似乎记录了"_s + app + u"的成长"_s,
                 [] { snvDetach(showVersionLog(), "AboutPage.versionLog"); }),
        aboutRow(u"github"_s, SnvLangs::labelText_sonvia_open(), u"Github: Sonvia"_s,
                 [] { SnvRoute_c::open(u"/openSourceList"_s); }),
        aboutRow(settingsIcon(u"plane_l"_s), SnvLangs::btn_openSourceAllow(), u"感谢大佬们的支持"_s,
                 [] { SnvRoute_c::open(u"/setting/openSourceLicense"_s); })};
    aboutLinkRow(rows, u"help"_s, SnvLangs::btn_help(), std::nullopt, AboutLinks_c::helpPage);
    aboutLinkRow(rows, settingsIcon(u"user_book_open"_s), SnvLangs::labelText_userAgreement(), std::nullopt,
                 SettingStore::userAgreementUrl);
    aboutLinkRow(rows, settingsIcon(u"user_book_close"_s), SnvLangs::labelText_privacyPolicy(), std::nullopt,
                 SettingStore::privacyPolicyUrl);
    return rows;
}

// Only the contact row is unconditional, because it opens a sheet and needs no address. The others
// disappear with their address: with nothing supplied, the list consists of that single row. The
// visible info text of the first three is the address itself.
QList<MySettingListItemData_c> AboutPage::connectRows()
{
    QList<MySettingListItemData_c> rows;
    aboutLinkRow(rows, settingsIcon(u"desktop_l"_s), SnvLangs::btn_mainWeb(), AboutLinks_c::webSite.toString(), AboutLinks_c::webSite);
    aboutLinkRow(rows, settingsIcon(u"desktop_l"_s), SnvLangs::btn_downloadPage(), AboutLinks_c::downloadPage.toString(),
                 AboutLinks_c::downloadPage);
    aboutLinkRow(rows, settingsIcon(u"desktop_l"_s), u"我们开发的项目"_s, AboutLinks_c::projectsPage.toString(),
                 AboutLinks_c::projectsPage);
    rows << aboutRow(settingsIcon(u"user_l"_s), SnvLangs::btn_contactMe(), AboutLinks_c::developerName,
                     [] { snvDetach(showDeveloper(), "AboutPage.developer"); });
    aboutLinkRow(rows, u"comment"_s, SnvLangs::btn_commentQQ(), aboutChatGroupLine(), AboutLinks_c::chatGroupJoin,
                 aboutChatGroupLine());
    return rows;
}

QWidget *AboutPage::buildList()
{
    auto *list = new MySettingList(mainRows(), true);
    list->setObjectName(u"aboutMainList"_s);
    return aboutCard(list);
}

QWidget *AboutPage::buildConnectList()
{
    auto *list = new MySettingList(connectRows(), true);
    list->setObjectName(u"aboutConnectList"_s);
    return aboutCard(list);
}

// The footer always ends with the ownership line; the filing line above it is created only when it
// has text.
QWidget *AboutPage::buildBottom()
{
    auto *box = new QWidget;
    box->setObjectName(u"aboutBottom"_s);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(int(std::round(r(10))));
    if (!AboutLinks_c::filingLine.isEmpty()) {
        auto *filingText = new MyTextCross(AboutLinks_c::filingLine);
        filingText->align = Qt::AlignCenter;
        // The authority's address is checked at the tap, not when the footer is built. A filing
        // line without an address is therefore still shown, and tapping it does nothing.
        auto *filing = new MyGestureDetector(filingText, [] {
            if (!AboutLinks_c::filingAuthority.isEmpty())
                snvDetach(openFiling(), "AboutPage.filing");
        });
        filing->setObjectName(u"aboutFiling"_s);
        col->addWidget(filing);
    }
    auto *owner = new MyTextCross(AboutLinks_c::ownershipLine);
    owner->align = Qt::AlignCenter;
    col->addWidget(owner);
    return MySettingContentBlock::inContent(box, MyEdgeInsets::symmetric(50, 20));
}

QCoro::Task<> AboutPage::openFiling()
{
    MyAlertOptions_c o;
    // Confirming opens the site first and then closes the dialog with the result true. The
    // coroutine needs no result of its own, as the whole action happens in this callback.
    o.onConfirm = [] {
        MyKit_c::openUrl(AboutLinks_c::filingAuthority);
        MyPopup::closeTop(QVariant(true));
        return QVariant(true);
    };
    auto alert = MyPopup::showAlert(u"是否跳转 备案信息？"_s, o);
    co_await std::move(alert);
}

// The answer pairs an optional release with a success flag, and the release is looked at first. A
// release leads to the update sheet; no release with the flag true gives the "already newest"
// toast; no release with the flag false, or no answer at all from the loading overlay, gives the
// failure toast.
QCoro::Task<> AboutPage::checkUpdate()
{
    SettingStore *store = MyStore::tryFind<SettingStore>();
    if (!store) {
        // Without a store there is nothing to wait for, so this toast comes at once, unlike the
        // one at the end.
        MyPopup::showEasyToast(u"获取最新版本信息失败"_s);
        co_return;
    }
    using Answer = std::pair<std::optional<ProcedureUpdateEntity_c>, bool>;
    std::optional<QCoro::Task<Answer>> checking(store->checkUpdate(true, false));
    auto loading = MyPopup::showEasyLoadingFuture<Answer>(u"正在加载..."_s, std::move(checking));
    const std::optional<Answer> answer = co_await std::move(loading);
    if (answer && answer->first) {
        // The store is looked up again instead of reusing the earlier pointer, because it may have
        // gone away while the request was awaited.
        if (SettingStore *s = MyStore::tryFind<SettingStore>()) {
            auto show = s->showUpdate();
            co_await std::move(show);
        }
        co_return;
    }
    const bool succeeded = answer && answer->second;
    co_await LoopSleep_c(1s);
    MyPopup::showEasyToast(succeeded ? SnvLangs::tip_update_alreadyLast() : u"获取最新版本信息失败"_s);
}

// The sheet opens in every case. `logs` stays unset when there is no store or no answer, and the
// text builder is then given that unset value; if the resulting text is empty, the sheet shows the
// default empty view.
QCoro::Task<> AboutPage::showVersionLog()
{
    SettingStore *store = MyStore::tryFind<SettingStore>();
    std::optional<QList<ProcedureUpdateEntity_c>> logs;
    if (store) {
        using Logs = std::optional<QList<ProcedureUpdateEntity_c>>;
        std::optional<QCoro::Task<Logs>> getting(store->getVersionLog(versionLogFrom));
        auto loading = MyPopup::showEasyLoadingFuture<Logs>(u"正在加载..."_s, std::move(getting));
        const std::optional<Logs> got = co_await std::move(loading);
        if (got)
            logs = *got;
    }
    const QString markdown = SettingStore::buildVersionLogToMDText(logs);
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxHeightLimitWidth(h); };
    auto sheet = MyPopup::showBottomSheet(
        [markdown]() -> QWidget * {
            if (markdown.isEmpty())
                return MyTextCross::buildDefEmpty();
            auto *md = new MyMarkdown(markdown);
            md->setObjectName(u"versionLogMarkdown"_s);
            return md;
        },
        SnvLangs::btn_updateHistory(), o);
    co_await std::move(sheet);
}

QCoro::Task<> AboutPage::showDeveloper()
{
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxHeightLimitWidth(h); };
    auto sheet = MyPopup::showBottomSheet(
        []() -> QWidget * {
            // This and the next lambda are factories, not ready widgets: a widget can have only
            // one parent, so each of the two arrangements below must create its own set.
            auto person = [] {
                auto *box = new QWidget;
                auto *col = new QVBoxLayout(box);
                col->setContentsMargins(0, 0, 0, 0);
                col->setSpacing(0);
                auto *pictureBox = new QWidget;
                // The picture of 160 units is centred in a height of 250, which leaves 45 above
                // and below it.
                pictureBox->setFixedHeight(int(std::round(r(250))));
                auto *pictureLay = new QHBoxLayout(pictureBox);
                pictureLay->setContentsMargins(0, 0, 0, 0);
                pictureLay->addWidget(new AboutDeveloperPicture, 0, Qt::AlignCenter);
                col->addWidget(pictureBox);
                auto *name = new MyTextMain(AboutLinks_c::developerName);
                name->setObjectName(u"developerName"_s);
                name->align = Qt::AlignCenter;
                name->setFixedHeight(int(std::round(r(100))));
                col->addWidget(name);
                // Takes up any spare height, so the name stays right below the picture when the
                // box is stretched.
                col->addStretch(1);
                return box;
            };
            auto contacts = []() -> QWidget * {
                auto *md = new MyMarkdown(AboutLinks_c::developerContacts, std::nullopt, true);
                md->setObjectName(u"developerContacts"_s);
                return md;
            };
            // The first builder stacks the person above the contacts and gives the contacts the
            // spare height. The second puts them side by side with equal stretch, each aligned to
            // the top so that the shorter half is not centred against the longer one.
            auto *halves = new MyAdaptiveLayout(
                [person, contacts]() -> QWidget * {
                    auto *w = new QWidget;
                    auto *l = new QVBoxLayout(w);
                    l->setContentsMargins(0, 0, 0, 0);
                    l->addWidget(person());
                    l->addWidget(contacts(), 1);
                    return w;
                },
                [person, contacts]() -> QWidget * {
                    auto *w = new QWidget;
                    auto *l = new QHBoxLayout(w);
                    l->setContentsMargins(0, 0, 0, 0);
                    l->addWidget(person(), 1, Qt::AlignTop);
                    l->addWidget(contacts(), 1, Qt::AlignTop);
                    return w;
                });
            // One column where two of the design do not fit; the sheet's side margin around both.
            halves->setColumnWhenNarrow(true);
            auto *body = new QWidget;
            auto *bl = new QVBoxLayout(body);
            bl->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
            bl->addWidget(halves);
            return body;
        },
        u"开发者"_s, o);
    co_await std::move(sheet);
}

// The body builders capture nothing and call static functions, so they can be handed to the base
// class before this object is constructed. The single column interleaves the cards differently
// from a plain joining of the functions' order: icon and connect cards come first, then the main
// list and the footer, matching the left column followed by the right one in the two-column form.
// A card added to one form has to be added to the other as well.
AboutPage::AboutPage(QWidget *parent)
    : MyPageBaseVH(
          MyPageBaseVHParams_c{
              .title = SnvLangs::btn_about(),
              .padding = std::nullopt,
              .bodyRatio = 0.5,
              .columnBody = [] { return new MyPageContent({buildIconInfo(), buildConnectList(), buildList(), buildBottom()}); },
              .rowBody = [] { return new MyPageContent({buildIconInfo(), buildConnectList()}); },
              .rowSBody = [] { return new MyPageContent({buildList(), buildBottom()}); },
              .resizeToAvoidBottomInset = true,
              .useBackgroundImage = true,
              .enableAnimated = std::nullopt,
          },
          parent)
{
    setObjectName(u"AboutPage"_s);
}
