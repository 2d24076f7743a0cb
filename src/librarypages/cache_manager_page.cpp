/*
 * Builds the settings page for the cache, the app data and the download location, and runs its
 * steps. build() makes the page and hangs a CacheManagerPage on it as a child, which rows and
 * buttons reach through QPointers. A step changes the source store or the database, then refreshes
 * the path lines in the lists or measures the sizes again, which the size lines watch. Steps that
 * touch members after waiting on the store, the database or the user keep a copy of m_alive and
 * test it first.
 */
#include "librarypages/cache_manager_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/parsezq.h"
#include "core/system/app_hooks.h"
#include "data/snv_database.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/list/simple_list.h"
#include "kit/markdown_view.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "library/library_asks.h"
#include "librarypages/page_bits.h"
#include "playback/src_store.h"
#include "shell/global_store.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// 1024 * 1024 * 1024 bytes: the lowest limit stepLimit accepts and the interval given to the
// limit's buttons.
constexpr qint64 kCacheGiB = 1073741824LL;

// A picker set in pickDirectory takes the place of the global one. The callers treat nullopt as no
// choice and change nothing.
QCoro::Task<std::optional<QString>> cachePagePick()
{
    if (CacheManagerPage::pickDirectory)
        co_return co_await CacheManagerPage::pickDirectory();
    co_return co_await GlobalStore::pickDirectory();
}

// Shows the refusal itself, so callers only have to return on false.
QCoro::Task<bool> cachePagePermission()
{
    const bool ok = co_await LibraryAsks::requiredNormalStoragePermission();
    if (!ok)
        MyPopup::showEasyToast(u"未获得足够的权限"_s);
    co_return ok;
}

QWidget *cachePageArrow() { return new MySimpleBtn_pointRight(); }

using CachePageAction = QCoro::Task<> (CacheManagerPage::*)();

// The confirmation alert of every destructive step of the page: on confirm the step runs, the
// restart question follows when asked for, and the alert closes.
void cachePageConfirm(QPointer<CacheManagerPage> self, const QString &title, std::optional<QString> content, CachePageAction action,
                      std::function<void()> after = {})
{
    MyAlertOptions_c o;
    if (content)
        o.contentStr = *content;
    // The alert is detached and may be confirmed after the page is gone. The step is then skipped,
    // but the follow-up and the closing of the alert still run, so the follow-up must not depend
    // on the page.
    o.onConfirmAsync = [self, action, after]() -> QCoro::Task<QVariant> {
        if (self) {
            auto step = (self.data()->*action)();
            co_await std::move(step);
        }
        if (after)
            after();
        MyPopup::closeTop();
        co_return QVariant();
    };
    snvDetach(MyPopup::showAlert(title, o), "CacheManagerPage.confirm");
}

// A row with an arrow that asks before its step runs.
MySettingListItemData_c cachePageConfirmRow(QPointer<CacheManagerPage> self, const QString &title, std::optional<QString> info,
                                            const QString &alertTitle, std::function<std::optional<QString>()> content,
                                            CachePageAction action, std::function<void()> after = {})
{
    MySettingListItemData_c row;
    row.title = title;
    row.infoCross = std::move(info);
    row.longInfo = MySettingListItemData_c::isLongInfo(row.infoCross);
    row.normalAction = &cachePageArrow;
    // The text comes from a function so that it is worked out at the tap, not when the row is
    // made: the one for restoring the defaults depends on whether a custom path is set at that
    // moment.
    row.onItemTap = [self, alertTitle, content, action, after](MySettingList *, const MySettingListItemData_c &, int) {
        cachePageConfirm(self, alertTitle, content ? content() : std::nullopt, action, after);
    };
    return row;
}

} // namespace

// The cache path is read here so that the first build of the cache block already shows it. The
// download path is filled in by loadDownloadConfig.
CacheManagerPage::CacheManagerPage()
{
    if (SrcStore *src = SrcStore::to())
        m_cachePathLine = src->getCacheBasePath();
}

CacheManagerPage *CacheManagerPage::of(QWidget *page) { return page ? page->findChild<CacheManagerPage *>() : nullptr; }

MyPageBaseVH *CacheManagerPage::build(QWidget *parent)
{
    auto *state = new CacheManagerPage();
    MyPageBaseVHParams_c p;
    p.title = SnvLangs::labelText_setting_cacheAndDownload();
    QPointer<CacheManagerPage> s(state);
    // The column body holds all three blocks, while the two row bodies share them out. Each call
    // makes new widgets from the current members, and a body asked for after the state is gone
    // yields an empty widget.
    p.columnBody = [s]() -> QWidget * {
        if (!s)
            return new QWidget();
        return lpScrollColumn({s->buildCacheBlock(), s->buildDataBlock(), s->buildDownloadBlock()});
    };
    p.rowBody = [s]() -> QWidget * {
        if (!s)
            return new QWidget();
        return lpScrollColumn({s->buildCacheBlock()});
    };
    p.rowSBody = [s]() -> QWidget * {
        if (!s)
            return new QWidget();
        return lpScrollColumn({s->buildDataBlock(), s->buildDownloadBlock()});
    };
    auto *page = new MyPageBaseVH(std::move(p), parent);
    // As a child of the page, the state is deleted with it, and of() can find it from the page.
    state->setParent(page);
    page->setObjectName(u"CacheManagerPage"_s);
    // The sizes are measured 500 ms after the page is made.
    std::shared_ptr<bool> alive = state->m_alive;
    auto timer = std::shared_ptr<LoopTimer_c>(LoopClock_c::current().startTimer(500ms, [s, alive] {
        if (*alive && s)
            snvDetach(s->loadSize(), "CacheManagerPage.loadSize");
    }));
    // The connection holds the shared pointer to the timer and so keeps it for as long as the
    // state lives. The flag set here is what waiting steps read: their copies of the pointer keep
    // the bool itself in existence after the object has gone.
    QObject::connect(state, &QObject::destroyed, [timer, alive] {
        *alive = false;
        timer->cancel();
    });
    snvDetach(state->loadDownloadConfig(), "CacheManagerPage.loadDownloadConfig");
    return page;
}

QString CacheManagerPage::sizeLine(qint64 bytes) { return u"占用："_s + Parsezq_c::formatFileSizeToStr(bytes); }

void CacheManagerPage::askRestart() { MyPopup::showSnackBar(u"请手动重启"_s + SnvLangs::appNameEmphasize(), QString()); }

void CacheManagerPage::refreshLists()
{
    // Each build of a block adds its list, and a QPointer turns null once its widget is deleted,
    // so lists of earlier builds are passed over.
    for (const QPointer<MySettingList> &l : m_lists) {
        if (!l)
            continue;
        // The path row has to stay first in both lists, as its text is replaced by position. Rows
        // are copies made when the block was built, so changing the member alone would not show.
        if (l->objectName() == u"cacheList"_s && !l->rows.isEmpty())
            l->rows[0].infoCross = m_cachePathLine;
        if (l->objectName() == u"downloadList"_s && !l->rows.isEmpty())
            l->rows[0].infoCross = m_downloadPathLine;
        l->rebuild();
    }
}

QCoro::Task<> CacheManagerPage::loadSize()
{
    std::shared_ptr<bool> alive = m_alive;
    const qint64 db = SnvDataBase::isOpen() ? SnvDataBase::sizeInBytes() : 0;
    qint64 cache = 0;
    if (SrcStore *src = SrcStore::to())
        cache = co_await src->audioFileCache().getSize();
    // Measuring the cache can take longer than the page lives, and both values notified below are
    // members. The database size, though known at once, is published only together with the cache
    // size.
    if (!*alive)
        co_return;
    dataBaseSize.notify(db);
    cacheSize.notify(cache);
}

// Waits on nothing, but is a coroutine so that it can be detached or awaited like the other steps.
// Without a store the line keeps its value and the lists are still rebuilt.
QCoro::Task<> CacheManagerPage::loadDownloadConfig()
{
    if (SrcStore *src = SrcStore::to())
        m_downloadPathLine = src->getDownloadBasePath();
    refreshLists();
    co_return;
}

QCoro::Task<> CacheManagerPage::clearCache()
{
    // Copied before the wait, because m_alive is itself a member and cannot be read once the
    // object is gone.
    std::shared_ptr<bool> alive = m_alive;
    if (SrcStore *src = SrcStore::to())
        co_await src->clearCache(true);
    if (*alive)
        co_await loadSize();
}

QCoro::Task<> CacheManagerPage::autoClearCache()
{
    std::shared_ptr<bool> alive = m_alive;
    if (SrcStore *src = SrcStore::to())
        co_await src->autoClearCache();
    if (*alive)
        co_await loadSize();
}

QCoro::Task<> CacheManagerPage::clearDataBase()
{
    std::shared_ptr<bool> alive = m_alive;
    if (SnvDataBase::isOpen())
        co_await SnvDataBase::clearDataBase();
    // The size lines are brought up to date only if the page is still there; the clearing itself
    // does not depend on it.
    if (*alive)
        co_await loadSize();
}

QCoro::Task<> CacheManagerPage::restoreDefaultCacheLocation()
{
    std::shared_ptr<bool> alive = m_alive;
    SrcStore *src = SrcStore::to();
    if (!src)
        co_return;
    // The cache is cleared only when a custom path was set, the same condition that puts the
    // warning into this row's alert. Otherwise the step just resets the configuration.
    if (src->cacheConfig.basePath)
        co_await clearCache();
    if (!*alive)
        co_return;
    // A new configuration replaces the whole old one, not only its path, and the path line is read
    // from the store after that.
    src->cacheConfig = MyCacheConfig_c{};
    src->saveCacheConfig();
    m_cachePathLine = src->getCacheBasePath();
    refreshLists();
    askRestart();
}

QCoro::Task<> CacheManagerPage::pickCacheLocation()
{
    std::shared_ptr<bool> alive = m_alive;
    if (!co_await cachePagePermission())
        co_return;
    const std::optional<QString> dir = co_await cachePagePick();
    // A cancelled pick and a page closed in the meantime both leave the cache and the
    // configuration as they were.
    if (!dir || !*alive)
        co_return;
    askRestart();
    // The new path is shown and stored only after the clearing is done, and only if the page still
    // exists then.
    co_await clearCache();
    if (!*alive)
        co_return;
    m_cachePathLine = *dir;
    refreshLists();
    if (SrcStore *src = SrcStore::to()) {
        src->cacheConfig.basePath = *dir;
        src->saveCacheConfig();
    }
}

QCoro::Task<> CacheManagerPage::pickDownloadLocation()
{
    std::shared_ptr<bool> alive = m_alive;
    if (!co_await cachePagePermission())
        co_return;
    const std::optional<QString> dir = co_await cachePagePick();
    if (!dir || !*alive)
        co_return;
    // Unlike a new cache location, this clears nothing and asks for no restart: only the line and
    // the stored path change.
    m_downloadPathLine = *dir;
    refreshLists();
    if (SrcStore *src = SrcStore::to()) {
        src->downloadConfig.basePath = *dir;
        src->saveDownloadConfig();
    }
}

QCoro::Task<> CacheManagerPage::restoreDefaultDownloadLocation()
{
    if (SrcStore *src = SrcStore::to()) {
        src->downloadConfig = MyDownloadConfig_c{};
        src->saveDownloadConfig();
    }
    // Runs after the reset, so that the path it reads from the store and puts into the list is the
    // one now in force.
    co_await loadDownloadConfig();
}

void CacheManagerPage::stepLimit(std::optional<double> value)
{
    SrcStore *src = SrcStore::to();
    if (!src)
        return;
    // No value stands for 4294967296 bytes, which is 4 GiB, the same figure the limit row shows
    // when there is no store.
    const double v = value.value_or(4294967296.0);
    // A value below 1 GiB is ignored, not raised to it: 0 leaves the limit as it was. The finite
    // test is needed as well, since NaN would pass the comparison and converting NaN or infinity
    // to an integer is undefined.
    if (!std::isfinite(v) || v < double(kCacheGiB))
        return;
    src->setMediaCacheLimitSize(qint64(v));
}

QWidget *CacheManagerPage::buildCacheBlock()
{
    QPointer<CacheManagerPage> self(this);
    auto *md = new MyMarkdown(u"* 缓存包含了图片，音乐，以及本地歌曲的缩略图等文件。\n"
                              "* 用空间换时间的典型例子。\n"
                              "* 占用的空间一般比较大，但它可以大幅提高速度、节省流量，甚至无网络时也能流畅使用APP。\n"
                              "* 请勿认为缓存持久存储！Sonvia、系统、清理软件都随时可以清理缓存。\n"
                              "* 清理后可重新下载或生成。"_s,
                              std::nullopt, true);
    // The text starts from the value last measured and then follows the watch, so a block built
    // again later does not fall back to zero.
    auto *size = lpCentredText(sizeLine(cacheSize.value()));
    size->setObjectName(u"cacheSizeLine"_s);
    lpWatch<qint64>(size, cacheSize, [size](const qint64 &v) { size->setText(sizeLine(v)); });

    QList<MySettingListItemData_c> rows;
    rows << cachePageConfirmRow(self, u"自定义缓存位置"_s, m_cachePathLine, u"修改缓存位置"_s, [] {
        return std::optional<QString>(u"• 这将会清除原有的缓存。如果您不了解请勿修改\n• 可能会申请所有文件访问权限，否则无法写入缓存。\n"_s);
    }, &CacheManagerPage::pickCacheLocation);

    MySettingListItemData_c limit;
    limit.title = u"缓存总大小限制"_s;
    limit.infoCross = u"如果音乐缓存总大小大于该设定值，将自动清理部分缓存"_s;
    limit.longInfo = true;
    // Reads the store at each call instead of capturing a number, because the limit changes while
    // the row is on show.
    limit.normalAction = [] {
        SrcStore *src = SrcStore::to();
        return lpCentredText(Parsezq_c::formatFileSizeToStr(src ? src->mediaCacheLimitSize : 4294967296LL));
    };
    limit.onItemTap = [self](MySettingList *list, const MySettingListItemData_c &, int) {
        // The sheet is detached and can outlast both the page and the list, so its callback tests
        // each of them on its own.
        QPointer<MySettingList> l(list);
        auto body = [self, l]() -> QWidget * {
            auto now = [] {
                SrcStore *src = SrcStore::to();
                return double(src ? src->mediaCacheLimitSize : 4294967296LL);
            };
            MySetBtnsOptions o;
            o.interval = double(kCacheGiB);
            o.littleInterval = std::nullopt;
            o.svgName = std::nullopt;
            return MyCtrlBtns::buildSetBtns(
                [self, l](std::optional<double> v) {
                    if (self)
                        self->stepLimit(v);
                    // Rebuilt even when stepLimit turned the value down; the row then shows the
                    // limit that still holds.
                    if (l)
                        l->rebuild();
                },
                [](double v) { return Parsezq_c::formatFileSizeToStr(qint64(v)); }, now, o);
        };
        MyBottomSheetOptions_c o;
        o.depict = u"限制值范围需要在 1 GB 以上"_s;
        snvDetach(MyPopup::showBottomSheet(body, u"缓存总大小限制"_s, o), "CacheManagerPage.limit");
    };
    rows << limit;

    const QString partInfo = u"清理超过7天未被使用的缓存，保留近期使用过的缓存"_s;
    rows << cachePageConfirmRow(self, u"清理部分缓存"_s, partInfo, u"清理部分缓存"_s,
                                [partInfo] { return std::optional<QString>(partInfo); }, &CacheManagerPage::autoClearCache);
    rows << cachePageConfirmRow(self, u"清理所有缓存"_s, std::nullopt, u"清除所有缓存"_s, {}, &CacheManagerPage::clearCache,
                                &CacheManagerPage::askRestart);
    // No restart hint is passed here or for the location row: those two steps call askRestart
    // themselves, and only once they get that far.
    rows << cachePageConfirmRow(self, u"恢复默认设置"_s, std::nullopt, u"是否恢复默认设置"_s, []() -> std::optional<QString> {
        SrcStore *src = SrcStore::to();
        if (src && src->cacheConfig.basePath)
            return u"这将会清理缓存，并恢复默认缓存位置"_s;
        return std::nullopt;
    }, &CacheManagerPage::restoreDefaultCacheLocation);

    auto *list = new MySettingList(rows, true);
    // refreshLists tells the two lists apart by this object name, so the texts in both places have
    // to match.
    list->setObjectName(u"cacheList"_s);
    m_lists << list;
    return new MySettingTitleContentBlock(u"缓存"_s, lpColumn({md, size, list}, 30));
}

QWidget *CacheManagerPage::buildDataBlock()
{
    QPointer<CacheManagerPage> self(this);
    auto *md = new MyMarkdown(u"* 数据一般占用很小，但很重要。\n"
                              "* 清理数据会丢失 登录状态/设置记录/本地歌单/本地歌曲扫描记录 等信息。\n"
                              "* "_s + (SnvDataBase::isOpen() ? SnvDataBase::directoryPath() : QString()),
                              std::nullopt, true);
    // Zero until loadSize has reported, then kept current by the watch, like the cache size line.
    auto *size = lpCentredText(sizeLine(dataBaseSize.value()));
    size->setObjectName(u"dataBaseSizeLine"_s);
    lpWatch<qint64>(size, dataBaseSize, [size](const qint64 &v) { size->setText(sizeLine(v)); });
    auto *btn = MyFullBtn::inContent(
        [self] {
            cachePageConfirm(self, u"清除App数据"_s, u"谨慎操作！这会丢失 登录状态/设置记录/本地歌单/本地歌曲扫描记录 等信息。"_s,
                             &CacheManagerPage::clearDataBase, &CacheManagerPage::askRestart);
        },
        u"清理数据"_s);
    return new MySettingTitleContentBlock(u"数据"_s, lpColumn({md, size, btn}, 30));
}

QWidget *CacheManagerPage::buildDownloadBlock()
{
    QPointer<CacheManagerPage> self(this);
    MySettingListItemData_c loc;
    loc.title = u"自定义下载位置"_s;
    // Can still be without a path at the first build; loadDownloadConfig then writes it into the
    // row through refreshLists.
    loc.infoCross = m_downloadPathLine;
    loc.normalAction = &cachePageArrow;
    // Goes straight to the permission and the picker without an alert, since choosing a download
    // location deletes nothing.
    loc.onItemTap = [self](MySettingList *, const MySettingListItemData_c &, int) {
        if (self)
            snvDetach(self->pickDownloadLocation(), "CacheManagerPage.downloadLocation");
    };
    auto *list = new MySettingList({loc}, true);
    list->setObjectName(u"downloadList"_s);
    m_lists << list;
    // Restoring rewrites only the download configuration and its path line, so the alert carries
    // no warning text and no restart hint follows.
    auto *btn = MyFullBtn::inContent(
        [self] { cachePageConfirm(self, u"是否恢复默认设置"_s, std::nullopt, &CacheManagerPage::restoreDefaultDownloadLocation); },
        u"恢复默认设置"_s);
    return new MySettingTitleContentBlock(u"下载管理"_s, lpColumn({list, btn}, 30));
}
