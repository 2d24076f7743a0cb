#include "shell/page_frame.h"

#include "core/loop_clock.h"
#include "core/my_global_store_base.h"
#include "core/utilzq.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/kit_events.h"
#include "kit/layout_views.h"
#include "kit/route.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "kit/tap_area.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "shell/global_store.h"
#include "shell/setting_store.h"
#include "shell/shell_icons.h"
#include "shell/shell_services.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {
class TitleBar : public QWidget
{
public:
    TitleBar()
    {
        setObjectName(u"titleBar"_s);
        auto *lay = new QHBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addStretch(1);
        auto add = [lay](const QString &icon, std::function<void()> tap, const QString &objectName) {
            MyBtnParams p;
            p.svgName = shellIcon(icon);
            p.onTap = std::move(tap);
            p.size = r(100);
            p.shadow = false;
            auto *b = new MyBtn(p);
            b->setObjectName(objectName);
            b->setFocusPolicy(Qt::NoFocus);
            lay->addWidget(b, 0, Qt::AlignBottom);
            lay->addSpacing(int(r(50)));
            return b;
        };
        const bool top = MyStore::isRegistered<GlobalStore>() && GlobalStore::global_s().alwaysTopWindow;
        add(top ? u"pin_l"_s : u"pin_d"_s, [] {
            if (MyStore::isRegistered<GlobalStore>())
                GlobalStore::global_s().setAlwaysTopWindow(std::nullopt, true);
        }, u"pinBtn"_s);
        add(u"../../kit/icons/subtract"_s, [] {
            auto run = []() -> QCoro::Task<> {
                if (SnvGlobalUtil_c::isFullScreen() && MyStore::isRegistered<SettingStore>())
                    co_await SettingStore::to().setFullScreen(false);
                if (auto &f = ShellServices_c::get().minimizeWindow)
                    f();
            };
            run();
        }, u"minBtn"_s);
        add(u"checkRect_d"_s, [] {
            if (MyStore::isRegistered<SettingStore>())
                SettingStore::to().setFullScreen(!SnvGlobalUtil_c::isFullScreen());
        }, u"fullScreenBtn"_s);
        add(u"cancel"_s, [] { MyWindowBase::onCloseTap(); }, u"closeBtn"_s);
    }
    QSize sizeHint() const override { return QSize(100, int(r(130))); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double side = r(100);
        QRectF logo(r(30), height() - side, side, side);
        QSvgRenderer svg(u":/shell/images/logo-full.svg"_s);
        svg.render(&p, logo);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
    }
};
} // namespace

MyWindowBase::MyWindowBase(QWidget *child, bool useBackgroundImage, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), useBackgroundImage(useBackgroundImage), color(color), m_child(child)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_title = new TitleBar();
    m_layout->addWidget(m_title);
    m_layout->addSpacing(int(r(20)));
    m_layout->addWidget(child, 1);
    relayout();
}

void MyWindowBase::relayout()
{
    const bool full = SnvGlobalUtil_c::isFullScreen();
    m_title->setVisible(!full);
    m_title->setFixedHeight(int(r(130)));
}

bool MyWindowBase::event(QEvent *e)
{
    if (e->type() == MyKitRebuildEvent_c::type())
        relayout();
    return QWidget::event(e);
}

void MyWindowBase::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), color.value_or(MyKit_c::theme().backgroundColor));
}

void MyWindowBase::onCloseTap()
{
    if (!MyStore::isRegistered<GlobalStore>()) {
        MyGlobalStoreBase::appClose();
    }
    switch (GlobalStore::global_s().exitAppBtnClickEventType) {
    case ExitAppBtnClickEventType_e::HideApp:
        GlobalStore::appBackground();
        break;
    case ExitAppBtnClickEventType_e::CloseApp:
        MyGlobalStoreBase::appClose();
    case ExitAppBtnClickEventType_e::AskForUser:
        showExitDialog();
        break;
    }
}

QCoro::Task<> MyWindowBase::showExitDialog()
{
    auto remember = std::make_shared<bool>(false);
    auto *row = new QWidget();
    row->setObjectName(u"exitRememberRow"_s);
    auto *lay = new QHBoxLayout(row);
    lay->addWidget(new MyTextMain(u"记住我的选择"_s), 1);
    auto *sw = new MySwitchBool(false, {}, [remember](bool v) { *remember = v; });
    lay->addWidget(sw);
    MyAlertOptions_c o;
    o.content = MyPopup::buildAlertContentBlock(row);
    o.textCancel = u"退出应用"_s;
    o.textConfirm = u"后台播放"_s;
    o.onCancleAsync = [remember]() -> QCoro::Task<QVariant> {
        MyPopup::closeTop();
        if (*remember) {
            GlobalStore::global_s().setExitAppBtnClickEventType(ExitAppBtnClickEventType_e::CloseApp);
            co_await LoopSleep_c(std::chrono::seconds(1));
        }
        MyGlobalStoreBase::appClose();
    };
    o.onConfirm = [remember]() -> QVariant {
        MyPopup::closeTop();
        if (*remember)
            GlobalStore::global_s().setExitAppBtnClickEventType(ExitAppBtnClickEventType_e::HideApp);
        GlobalStore::appBackground();
        return QVariant(true);
    };
    co_await MyPopup::showAlert(u"退出应用"_s, o);
}

double MyPageBase::appBarHeight() { return r(200); }
double MyPageBase::appBarSimpleHeight() { return r(130); }

MyPageBase::MyPageBase(QString title, QWidget *body, bool useBackgroundImage, QWidget *parent)
    : QWidget(parent), title(std::move(title)), m_body(body)
{
    auto *inner = new QWidget();
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    auto *header = new QWidget();
    header->setFixedHeight(int(appBarSimpleHeight()));
    auto *row = new QHBoxLayout(header);
    MyBtnParams bp;
    bp.svgName = shellIcon(u"pointLeft_full_mini"_s);
    bp.onTap = [] { SnvRoute_c::back(); };
    bp.shadow = false;
    auto *backBtn = new MyBtn(bp);
    backBtn->setObjectName(u"backBtn"_s);
    row->addWidget(backBtn);
    auto *t = new MyTextMain(this->title);
    row->addWidget(t, 1);
    col->addWidget(header);
    col->addWidget(body, 1);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new MyWindowBase(inner, useBackgroundImage));
}
