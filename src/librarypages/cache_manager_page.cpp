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

constexpr qint64 kCacheGiB = 1073741824LL;

QCoro::Task<std::optional<QString>> cachePagePick()
{
    if (CacheManagerPage::pickDirectory)
        co_return co_await CacheManagerPage::pickDirectory();
    co_return co_await GlobalStore::pickDirectory();
}

QCoro::Task<bool> cachePagePermission()
{
    const bool ok = co_await LibraryAsks::requiredNormalStoragePermission();
    if (!ok)
        MyPopup::showEasyToast(u"未获得足够的权限"_s);
    co_return ok;
}

QWidget *cachePageArrow() { return new MySimpleBtn_pointRight(); }

} // namespace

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
    state->setParent(page);
    page->setObjectName(u"CacheManagerPage"_s);
    // The sizes are measured 500 ms after the page is made.
    std::shared_ptr<bool> alive = state->m_alive;
    auto timer = std::shared_ptr<LoopTimer_c>(LoopClock_c::current().startTimer(500ms, [s, alive] {
        if (*alive && s)
            snvDetach(s->loadSize(), "CacheManagerPage.loadSize");
    }));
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
    for (const QPointer<MySettingList> &l : m_lists) {
        if (!l)
            continue;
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
    if (!*alive)
        co_return;
    dataBaseSize.notify(db);
    cacheSize.notify(cache);
}

QCoro::Task<> CacheManagerPage::loadDownloadConfig()
{
    if (SrcStore *src = SrcStore::to())
        m_downloadPathLine = src->getDownloadBasePath();
    refreshLists();
    co_return;
}

QCoro::Task<> CacheManagerPage::clearCache()
{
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
    if (*alive)
        co_await loadSize();
}

QCoro::Task<> CacheManagerPage::restoreDefaultCacheLocation()
{
    std::shared_ptr<bool> alive = m_alive;
    SrcStore *src = SrcStore::to();
    if (!src)
        co_return;
    if (src->cacheConfig.basePath)
        co_await clearCache();
    if (!*alive)
        co_return;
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
    if (!dir || !*alive)
        co_return;
    askRestart();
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
    co_await loadDownloadConfig();
}

void CacheManagerPage::stepLimit(std::optional<double> value)
{
    SrcStore *src = SrcStore::to();
    if (!src)
        return;
    const double v = value.value_or(4294967296.0);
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
    auto *size = lpCentredText(sizeLine(cacheSize.value()));
    size->setObjectName(u"cacheSizeLine"_s);
    lpWatch<qint64>(size, cacheSize, [size](const qint64 &v) { size->setText(sizeLine(v)); });

    QList<MySettingListItemData_c> rows;
    MySettingListItemData_c loc;
    loc.title = u"自定义缓存位置"_s;
    loc.infoCross = m_cachePathLine;
    loc.normalAction = &cachePageArrow;
    loc.onItemTap = [self](MySettingList *, const MySettingListItemData_c &, int) {
        MyAlertOptions_c o;
        o.contentStr = u"• 这将会清除原有的缓存。如果您不了解请勿修改\n• 可能会申请所有文件访问权限，否则无法写入缓存。\n"_s;
        o.onConfirmAsync = [self]() -> QCoro::Task<QVariant> {
            if (self)
                co_await self->pickCacheLocation();
            MyPopup::closeTop();
            co_return QVariant();
        };
        snvDetach(MyPopup::showAlert(u"修改缓存位置"_s, o), "CacheManagerPage.cacheLocation");
    };
    rows << loc;

    MySettingListItemData_c limit;
    limit.title = u"缓存总大小限制"_s;
    limit.infoCross = u"如果音乐缓存总大小大于该设定值，将自动清理部分缓存"_s;
    limit.longInfo = true;
    limit.normalAction = [] {
        SrcStore *src = SrcStore::to();
        return lpCentredText(Parsezq_c::formatFileSizeToStr(src ? src->mediaCacheLimitSize : 4294967296LL));
    };
    limit.onItemTap = [self](MySettingList *list, const MySettingListItemData_c &, int) {
        QPointer<MySettingList> l(list);
        auto body = [self, l]() -> QWidget * {
            SrcStore *src = SrcStore::to();
            const double now = double(src ? src->mediaCacheLimitSize : 4294967296LL);
            MySetBtnsOptions o;
            o.interval = double(kCacheGiB);
            o.littleInterval = std::nullopt;
            o.svgName = std::nullopt;
            return MyCtrlBtns::buildSetBtns(
                [self, l](std::optional<double> v) {
                    if (self)
                        self->stepLimit(v);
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

    MySettingListItemData_c part;
    part.title = u"清理部分缓存"_s;
    part.infoCross = u"清理超过7天未被使用的缓存，保留近期使用过的缓存"_s;
    part.longInfo = true;
    part.normalAction = &cachePageArrow;
    part.onItemTap = [self](MySettingList *, const MySettingListItemData_c &, int) {
        MyAlertOptions_c o;
        o.contentStr = u"清理超过7天未被使用的缓存，保留近期使用过的缓存"_s;
        o.onConfirmAsync = [self]() -> QCoro::Task<QVariant> {
            if (self)
                co_await self->autoClearCache();
            MyPopup::closeTop();
            co_return QVariant();
        };
        snvDetach(MyPopup::showAlert(u"清理部分缓存"_s, o), "CacheManagerPage.autoClear");
    };
    rows << part;

    MySettingListItemData_c all;
    all.title = u"清理所有缓存"_s;
    all.normalAction = &cachePageArrow;
    all.onItemTap = [self](MySettingList *, const MySettingListItemData_c &, int) {
        MyAlertOptions_c o;
        o.onConfirmAsync = [self]() -> QCoro::Task<QVariant> {
            if (self)
                co_await self->clearCache();
            askRestart();
            MyPopup::closeTop();
            co_return QVariant();
        };
        snvDetach(MyPopup::showAlert(u"清除所有缓存"_s, o), "CacheManagerPage.clearAll");
    };
    rows << all;

    MySettingListItemData_c reset;
    reset.title = u"恢复默认设置"_s;
    reset.normalAction = &cachePageArrow;
    reset.onItemTap = [self](MySettingList *, const MySettingListItemData_c &, int) {
        MyAlertOptions_c o;
        SrcStore *src = SrcStore::to();
        if (src && src->cacheConfig.basePath)
            o.contentStr = u"这将会清理缓存，并恢复默认缓存位置"_s;
        o.onConfirmAsync = [self]() -> QCoro::Task<QVariant> {
            if (self)
                co_await self->restoreDefaultCacheLocation();
            MyPopup::closeTop();
            co_return QVariant();
        };
        snvDetach(MyPopup::showAlert(u"是否恢复默认设置"_s, o), "CacheManagerPage.reset");
    };
    rows << reset;

    auto *list = new MySettingList(rows, true);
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
    auto *size = lpCentredText(sizeLine(dataBaseSize.value()));
    size->setObjectName(u"dataBaseSizeLine"_s);
    lpWatch<qint64>(size, dataBaseSize, [size](const qint64 &v) { size->setText(sizeLine(v)); });
    auto *btn = MyFullBtn::inContent(
        [self] {
            MyAlertOptions_c o;
            o.contentStr = u"谨慎操作！这会丢失 登录状态/设置记录/本地歌单/本地歌曲扫描记录 等信息。"_s;
            o.onConfirmAsync = [self]() -> QCoro::Task<QVariant> {
                if (self)
                    co_await self->clearDataBase();
                askRestart();
                MyPopup::closeTop();
                co_return QVariant();
            };
            snvDetach(MyPopup::showAlert(u"清除App数据"_s, o), "CacheManagerPage.clearData");
        },
        u"清理数据"_s);
    return new MySettingTitleContentBlock(u"数据"_s, lpColumn({md, size, btn}, 30));
}

QWidget *CacheManagerPage::buildDownloadBlock()
{
    QPointer<CacheManagerPage> self(this);
    MySettingListItemData_c loc;
    loc.title = u"自定义下载位置"_s;
    loc.infoCross = m_downloadPathLine;
    loc.normalAction = &cachePageArrow;
    loc.onItemTap = [self](MySettingList *, const MySettingListItemData_c &, int) {
        if (self)
            snvDetach(self->pickDownloadLocation(), "CacheManagerPage.downloadLocation");
    };
    auto *list = new MySettingList({loc}, true);
    list->setObjectName(u"downloadList"_s);
    m_lists << list;
    auto *btn = MyFullBtn::inContent(
        [self] {
            MyAlertOptions_c o;
            o.onConfirmAsync = [self]() -> QCoro::Task<QVariant> {
                if (self)
                    co_await self->restoreDefaultDownloadLocation();
                MyPopup::closeTop();
                co_return QVariant();
            };
            snvDetach(MyPopup::showAlert(u"是否恢复默认设置"_s, o), "CacheManagerPage.downloadReset");
        },
        u"恢复默认设置"_s);
    return new MySettingTitleContentBlock(u"下载管理"_s, lpColumn({list, btn}, 30));
}
