/*
 * Switches the search page between a prompt and a video list, two widgets in one stack chosen by
 * whether resultBiliVideos holds a value. view() builds the stack and its controller; search()
 * empties the list, shows skeleton rows and fills it from page 1, and loadMore() appends the next
 * page. Both hold a shared pointer to the object while they wait, so it must be owned by a
 * shared_ptr, and both check afterwards that their answer is still wanted.
 */
#include "bilibili/bili_video_list_search.h"

#include "account/user_store.h"
#include "bilibili/bili_ids.h"
#include "bilibili/bili_plugin.h"
#include "core/i18n/snv_langs.h"
#include "core/system/app_hooks.h"
#include "kit/design_units.h"
#include "kit/rebuilding_holder.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "shell/snv_route.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The load-more event holds only a weak pointer, so a list that outlives the results object gets
// none instead of calling into a destroyed one.
QCoro::Task<MyRefreshResult_e> biliSearchLoadMore(std::weak_ptr<BiliSearchResults_c> weak)
{
    std::shared_ptr<BiliSearchResults_c> self = weak.lock();
    if (!self)
        co_return MyRefreshResult_e::none;
    auto run = self->loadMore();
    co_return co_await std::move(run);
}

} // namespace

BiliSearchResults_c::BiliSearchResults_c(std::function<QString()> currentText) : m_currentText(std::move(currentText)) {}

BiliSearchResults_c::~BiliSearchResults_c() = default;

QWidget *BiliSearchResults_c::buildPrompt()
{
    const SnvRebuildingHolder_c rb = snvRebuildingHolder([]() -> QWidget * {
        auto *box = new QWidget;
        box->setObjectName(u"biliSearchPrompt"_s);
        auto *lay = new QVBoxLayout(box);
        lay->addStretch(1);
        auto *tip = new MyTextCross(SnvLangs::tip_needInputSearchStr());
        tip->align = Qt::AlignCenter;
        lay->addWidget(tip);
        if (!BiliPlugin_c::isLogin()) {
            MySettingListItemData_c bind;
            bind.title = u"绑定Bili账号"_s;
            bind.leaderSvgImg = u"bilibili"_s;
            bind.infoCross = u"可提高搜索播放的稳定性和音质"_s;
            bind.onItemTap = [](MySettingList *, const MySettingListItemData_c &, int) {
                // Login is read at the moment of the tap, so the entry either opens the settings
                // or asks for a login first.
                const UserStore *user = UserStore::to();
                if (user && user->isLogin.value())
                    SnvRoute_c::open(u"/plugins/bilibiliSetting"_s);
                else
                    AppHooks_c::current().showEasyToast(SnvLangs::tip_user_needLogin());
            };
            auto *list = new MySettingList({bind}, false);
            list->setObjectName(u"biliSearchBind"_s);
            lay->addSpacing(int(r(30)));
            lay->addWidget(list);
        }
        lay->addStretch(1);
        return box;
    });
    // A change of the user data or the login state runs the builder again, which decides anew
    // whether the bind entry is shown. The subscriptions are tied to the holder, as refresh is of
    // no use without it.
    if (UserStore *user = UserStore::to()) {
        StreamzqSubscription_c::keepWhileAlive(rb.holder, user->user.watch([refresh = rb.refresh](const UserDataEntity_c &) { refresh(); }, false));
        StreamzqSubscription_c::keepWhileAlive(rb.holder, user->isLogin.watch([refresh = rb.refresh](const bool &) { refresh(); }, false));
    }
    return rb.holder;
}

QWidget *BiliSearchResults_c::view()
{
    // m_host is a QPointer, so it turns null when the widget is destroyed elsewhere, and the next
    // call builds a new stack and controller.
    if (m_host)
        return m_host;
    auto *host = new QStackedWidget;
    host->setObjectName(u"searchBiliResults"_s);
    m_host = host;
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    if (const double half = MyScreen_c::windowSize().width() / 2; half > 0)
        co.autoLayoutTypeByWidth = half;
    co.autoLayoutEnableGrid = false;
    m_ctrl = BiliVideoCtrl::make({}, co, BiliVideoListWidget::initControllerWorker());
    m_ctrl->initialize();
    std::weak_ptr<BiliSearchResults_c> weak = weak_from_this();
    auto *list = new BiliVideoListWidget(
        m_ctrl, MyListEvent_c<MyList::LoadMoreFun>(MyListEventState_e::Enable, [weak]() { return biliSearchLoadMore(weak); }));
    m_list = list;
    m_prompt = buildPrompt();
    host->addWidget(m_prompt);
    host->addWidget(list);
    showCurrent();
    return host;
}

void BiliSearchResults_c::showCurrent()
{
    if (!m_host)
        return;
    // An engaged but empty list still selects the video list, so a search without hits does not
    // fall back to the prompt.
    QWidget *shown = resultBiliVideos ? static_cast<QWidget *>(m_list.data()) : m_prompt.data();
    if (shown)
        m_host->setCurrentWidget(shown);
}

QString BiliSearchResults_c::searchText(const QString &typed)
{
    if (!typed.startsWith(u"http"_s))
        return typed;
    // A link without a recognisable BV id is searched for as typed.
    return BiliIds_c::getBvidFromStr(typed).value_or(typed);
}

QCoro::Task<> BiliSearchResults_c::search(QString text, std::function<bool()> isCurrent)
{
    std::shared_ptr<BiliSearchResults_c> keep = shared_from_this();
    // Makes sure m_ctrl exists, since a search may come before the page was shown.
    view();
    resultBiliVideos = QList<BiliVideoInfoEntity_c>();
    // Without a stored page, loadMore() counts from 1 and asks for page 2 next.
    m_ctrl->removeCtxVal(u"page"_s);
    m_ctrl->setIsAllShimmer(true, false);
    m_ctrl->update_list({});
    showCurrent();
    auto ask = BiliPlugin_c::to().searchType(text, 1);
    const std::optional<QList<BiliVideoInfoEntity_c>> answer = co_await std::move(ask);
    // A newer search has taken over the list and its skeleton rows, so this one leaves them alone.
    // A null isCurrent counts as current.
    if (isCurrent && !isCurrent())
        co_return;
    resultBiliVideos = answer.value_or(QList<BiliVideoInfoEntity_c>());
    m_ctrl->setIsAllShimmer(false, false);
    m_ctrl->update_list(*resultBiliVideos);
    showCurrent();
}

QCoro::Task<MyRefreshResult_e> BiliSearchResults_c::loadMore()
{
    std::shared_ptr<BiliSearchResults_c> keep = shared_from_this();
    if (!m_ctrl)
        co_return MyRefreshResult_e::none;
    // The page is stored only after success: with 2 stored, a failed request for page 3 is made
    // again as page 3.
    const int page = m_ctrl->getCtxVal<int>(u"page"_s).value_or(1) + 1;
    const QString text = m_currentText ? m_currentText() : QString();
    const qsizetype count = m_ctrl->list.size();
    auto ask = BiliPlugin_c::to().searchType(text, page);
    const std::optional<QList<BiliVideoInfoEntity_c>> answer = co_await std::move(ask);
    if (!answer)
        co_return MyRefreshResult_e::fail;
    if (answer->isEmpty())
        co_return MyRefreshResult_e::noMore;
    const QString now = m_currentText ? m_currentText() : QString();
    // The text alone misses a repeated search for the same words, but that search empties the list
    // first, so the row count gives it away, for example 20 before the wait and 0 after.
    if (now != text || m_ctrl->list.size() != count)
        co_return MyRefreshResult_e::none;
    QList<BiliVideoInfoEntity_c> all = resultBiliVideos.value_or(QList<BiliVideoInfoEntity_c>());
    all += *answer;
    resultBiliVideos = all;
    m_ctrl->setCtxVal(u"page"_s, page);
    m_ctrl->update_list(all);
    co_return MyRefreshResult_e::success;
}
