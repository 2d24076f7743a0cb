#include "plugins/song_listener_sheet.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "data/history_entities.h"
#include "folders/dir_entity.h"
#include "folders/song_dir_list.h"
#include "folders/song_imports.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/list/list_widget.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "library/playlist_store.h"
#include "plugins/plugins_store.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QHash<qint64, SongListenerSheet_c::Picker> &listenerSheetPickers()
{
    static QHash<qint64, SongListenerSheet_c::Picker> pickers;
    return pickers;
}

std::weak_ptr<SongListenerSync_c> &listenerSheetOpen()
{
    static std::weak_ptr<SongListenerSync_c> open;
    return open;
}

bool listenerSheetFlag(bool PluginsStore::*flag)
{
    const PluginsStore *s = PluginsStore::to();
    return s && s->*flag;
}

// The icon tile of a row: the kind's picture on the theme's panel colour, curved corners.
class ListenerIconTile : public QWidget
{
public:
    explicit ListenerIconTile(QString icon) : m_icon(std::move(icon)) { setFixedSize(int(r(120)), int(r(120))); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), r(30), r(30));
        p.fillPath(path, MyKit_c::theme().blockColor);
        if (!m_icon.isEmpty()) {
            const double pad = r(25);
            MySvgImage::paint(p, QRectF(rect()).adjusted(pad, pad, -pad, -pad), m_icon);
        }
    }

private:
    QString m_icon;
};

QCoro::Task<std::optional<SongListenerBase_c>> listenerPickFolders()
{
    auto pick = MySongDirList::showSelectDir();
    const std::optional<QList<MyDirPtr>> dirs = co_await std::move(pick);
    if (!dirs || dirs->isEmpty())
        co_return std::nullopt;
    QList<JsonNode_c> items;
    for (const MyDirPtr &d : *dirs)
        items.append(JsonNode_c::object({{u"path"_s, d->path}}));
    co_return SongListenerBase_c::make(2, std::nullopt, items);
}

QCoro::Task<std::optional<SongListenerBase_c>> listenerPickArtists()
{
    auto pick = MySongDirList::showSelectArtists(u"选择本地歌曲歌手分类"_s);
    const std::optional<QList<MyDirPtr>> dirs = co_await std::move(pick);
    if (!dirs || dirs->isEmpty())
        co_return std::nullopt;
    QList<JsonNode_c> items;
    for (const MyDirPtr &d : *dirs)
        items.append(JsonNode_c::object({{u"name"_s, d->name.isEmpty() ? d->path : d->name}}));
    co_return SongListenerBase_c::make(3, std::nullopt, items);
}

// The album categories of the library, one chosen.
QCoro::Task<std::optional<SongListenerBase_c>> listenerPickAlbum()
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return std::nullopt;
    if (!store->cateAlbums.hasLoad()) {
        auto load = store->cateAlbums.loadFloders(store->localSongs.song);
        co_await std::move(load);
    }
    QStringList names = store->cateAlbums.floderSongs.keys();
    std::sort(names.begin(), names.end());
    auto pick = MyPopup::showSelectSimple<QString>(names, u"选择本地歌曲专辑分类"_s, [](const QString &n) { return n; });
    const std::optional<QString> name = co_await std::move(pick);
    if (!name)
        co_return std::nullopt;
    co_return SongListenerBase_c::make(4, std::nullopt, QList<JsonNode_c>{JsonNode_c::object({{u"name"_s, *name}})});
}

QCoro::Task<std::optional<SongListenerBase_c>> listenerPickBiliStar()
{
    auto pick = SongBottomSheetImport_c::showSelectBiliStar();
    const std::optional<BiliStarFolderEntity_c> folder = co_await std::move(pick);
    if (!folder)
        co_return std::nullopt;
    co_return SongListenerBase_c::make(10, std::nullopt,
                                       QList<JsonNode_c>{JsonNode_c::object({{u"id"_s, folder->id}, {u"name"_s, folder->title}})});
}

QCoro::Task<std::optional<SongListenerBase_c>> listenerPickNothing(qint64 id)
{
    co_return SongListenerBase_c(id, nullptr, nullptr);
}

// The sheet's actions keep the state alive while they run (the sheet may close meanwhile).
QCoro::Task<> listenerSheetRunLoad(std::shared_ptr<SongListenerSync_c> s)
{
    auto run = s->onLoad();
    co_await std::move(run);
}

QCoro::Task<> listenerSheetRunAdd(std::shared_ptr<SongListenerSync_c> s)
{
    auto run = s->onAddListener();
    co_await std::move(run);
}

QCoro::Task<> listenerSheetMinWait(qint64 startedMs)
{
    const qint64 left = 500 - (QDateTime::currentMSecsSinceEpoch() - startedMs);
    if (left > 0)
        co_await LoopSleep_c(std::chrono::milliseconds(left));
}

} // namespace

void SongListenerSync_c::setTip(int index, const QString &text)
{
    if (text.isEmpty())
        tips.remove(index);
    else
        tips.insert(index, text);
    workingIndex = index;
}

QString SongListenerSync_c::tipOf(int index) const
{
    if (tips.contains(index))
        return tips.value(index);
    return syncing ? u"等待中..."_s : QString();
}

QString SongListenerSync_c::syncButtonText() const
{
    if (!syncing)
        return u"开始同步音源"_s;
    return stopRequested() ? u"正在终止..."_s : u"终止"_s;
}

bool SongListenerSync_c::addListener(const SongListenerBase_c &b)
{
    if (syncing) {
        MyPopup::showEasyToast(u"请等待同步音源完成"_s);
        return false;
    }
    listeners->list.removeIf([&b](const SongListenerBase_c &x) { return x == b; });
    listeners->list.prepend(b);
    tips.clear();
    listeners->update();
    return true;
}

QList<qint64> SongListenerSync_c::offeredKinds()
{
    QList<qint64> ids{1, 2, 3, 4};
    if (listenerSheetFlag(&PluginsStore::enableBili))
        ids << 10;
    if (listenerSheetFlag(&PluginsStore::enableWebdav) && SongListenerSheet_c::pickerOf(20))
        ids << 20;
    if (listenerSheetFlag(&PluginsStore::enableMusicCloud))
        ids << 30;
    if (listenerSheetFlag(&PluginsStore::enable115Drive) && SongListenerSheet_c::pickerOf(40))
        ids << 40;
    if (listenerSheetFlag(&PluginsStore::enableAliDrive) && SongListenerSheet_c::pickerOf(50))
        ids << 50;
    if (listenerSheetFlag(&PluginsStore::enableBaiduPan) && SongListenerSheet_c::pickerOf(60))
        ids << 60;
    return ids;
}

QString SongListenerSync_c::getSvgImg(qint64 id)
{
    if (id >= 1 && id <= 4)
        return u"song"_s;
    if (id == 10 || id == 11)
        return u"bilibili"_s;
    if (id == 20 || id == 30 || id == 40 || id == 50 || id == 60)
        return u"cloud"_s;
    return QString();
}

QCoro::Task<> SongListenerSync_c::onAddListener()
{
    if (syncing) {
        MyPopup::showEasyToast(u"请等待同步音源完成"_s);
        co_return;
    }
    const QList<qint64> ids = offeredKinds();
    auto pick = MyPopup::showSelectSimple<qint64>(
        ids, u"添加歌单音源"_s, [](const qint64 &id) { return SongListenerBase_c::cGetTypeName(id); }, std::nullopt, std::nullopt, {},
        std::nullopt, {}, [] { return static_cast<QWidget *>(new MySimpleBtn_pointRight()); }, false,
        [](const qint64 &id) { return MyPopup::SimpleRowSvg_c{std::nullopt, getSvgImg(id)}; });
    const std::optional<qint64> id = co_await std::move(pick);
    if (!id)
        co_return;
    SongListenerSheet_c::Picker picker = SongListenerSheet_c::pickerOf(*id);
    if (!picker)
        co_return;
    auto run = picker();
    const std::optional<SongListenerBase_c> made = co_await std::move(run);
    if (made)
        addListener(*made);
}

QCoro::Task<> SongListenerSync_c::onLoad()
{
    if (syncing) {
        stop->setValue(true);
        if (onState)
            onState();
        co_return;
    }
    if (listeners->list.isEmpty()) {
        MyPopup::showEasyToast(u"请先添加歌单音源"_s);
        co_return;
    }
    summary.clear();
    tips.clear();
    workingIndex.reset();
    syncing = true;
    stop->setValue(false);
    listeners->update();
    if (onState)
        onState();
    bool rescan = true;
    QList<SongEntity_c> read;
    const QList<SongListenerBase_c> list = listeners->list;
    for (int i = 0; i < list.size() && !stopRequested(); ++i) {
        setTip(i, u"正在同步..."_s);
        listeners->update();
        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        const SongListenerBase_c b = list[i];
        auto load = b.loadSongs(stop, rescan);
        const std::optional<QList<SongEntity_c>> songs = co_await std::move(load);
        if (b.id >= 1 && b.id <= 4)
            rescan = false;
        auto wait = listenerSheetMinWait(started);
        co_await std::move(wait);
        if (!songs) {
            setTip(i, u"读取音源失败"_s);
        } else {
            read.append(*songs);
            const int added = playlist->prevSongs(*songs);
            setTip(i, u"新增"_s + QString::number(added) + u"首/共"_s + QString::number(songs->size()) + u"首"_s);
        }
        listeners->update();
    }
    const qsizetype a = playlist->song.size() - startCount;
    if (a > 0) {
        summary = u"• 正在导入新增歌曲"_s + QString::number(a) + u"首..."_s;
        if (onState)
            onState();
        songsCtrl->list = playlist->song;
        QList<QPair<SongEntity_c, std::optional<QString>>> signs;
        for (const SongEntity_c &s : read)
            signs.append({s, std::nullopt});
        auto history = HistorySongEntityDB::addListSign(signs, playlist->pid);
        auto save = MyListControllerBase::autoSave(songsCtrl, []() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
            co_return MyListCtrlBehavior_e::SaveAndUpdate;
        });
        co_await std::move(save);
        co_await std::move(history);
    }
    summary = u"•『去重』"_s + (stopRequested() ? u"终止同步"_s : u"同步完成"_s) + u"，共新增导入"_s + QString::number(std::max<qsizetype>(a, 0))
              + u"首"_s;
    syncing = false;
    workingIndex.reset();
    listeners->update();
    if (onState)
        onState();
}

QWidget *SongListenerSheet_c::buildBody(std::shared_ptr<SongListenerSync_c> state)
{
    std::weak_ptr<SongListenerSync_c> weak = state;
    MyListWidgetOptions_c<SongListenerBase_c> o;
    o.base.enableCheck = false;
    o.base.isFixedSize = false;
    o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    o.onEditSave = MyListCtrlBtn_c<MyListWidgetOptions_c<SongListenerBase_c>::EditSaveFun>::hide();
    o.headerBuilder = [weak]() -> QWidget * {
        auto *btn = MyFullBtn::inContent([weak] {
            if (auto s = weak.lock())
                snvDetach(listenerSheetRunAdd(s), "SongListenerSheet.add");
        }, u"添加音源"_s, true, u"addition"_s);
        btn->setObjectName(u"listenerAdd"_s);
        return btn;
    };
    o.itemLeading = [](const SongListenerBase_c &b, int) -> QWidget * { return new ListenerIconTile(SongListenerSync_c::getSvgImg(b.id)); };
    o.selected = [weak](const SongListenerBase_c &, int i) {
        auto s = weak.lock();
        return s && s->syncing && s->workingIndex == i;
    };
    o.itemActions = [weak](const SongListenerBase_c &, int i) -> QWidget * {
        auto s = weak.lock();
        if (!s)
            return nullptr;
        auto *box = new QWidget();
        auto *lay = new QHBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        auto *tip = new MyTextCross(s->tipOf(i));
        tip->setObjectName(u"listenerTip"_s);
        lay->addWidget(tip);
        if (!s->syncing) {
            MyBtnParams p;
            p.svgName = u"subtract"_s;
            p.shadow = false;
            p.onTap = [weak, i] {
                auto st = weak.lock();
                if (!st || st->syncing || i >= st->listeners->list.size())
                    return;
                st->listeners->list.removeAt(i);
                st->tips.clear();
                st->listeners->update();
            };
            auto *minus = new MyBtn(p);
            minus->setObjectName(u"listenerRemove"_s);
            lay->addWidget(minus);
        }
        return box;
    };
    auto *list = new MyListWidget<SongListenerBase_c>(
        state->listeners,
        [](const SongListenerBase_c &b, int) -> QWidget * {
            auto *box = new QWidget();
            auto *lay = new QVBoxLayout(box);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->addStretch(1);
            lay->addWidget(new MyTextMain(b.getTypeName()));
            if (const std::optional<QString> name = b.getName(); name && !name->isEmpty())
                lay->addWidget(new MyTextCross(*name));
            lay->addStretch(1);
            return box;
        },
        o);
    list->setObjectName(u"listenerList"_s);

    const SnvRebuildingHolder_c footer = snvRebuildingHolder([weak]() -> QWidget * {
        auto s = weak.lock();
        auto *box = new QWidget();
        auto *lay = new QVBoxLayout(box);
        lay->setContentsMargins(int(r(30)), int(r(20)), int(r(30)), int(r(20)));
        if (!s)
            return box;
        if (!s->summary.isEmpty()) {
            auto *sum = new MyTextCross(s->summary);
            sum->setObjectName(u"listenerSummary"_s);
            lay->addWidget(sum);
        }
        auto *row = new QHBoxLayout();
        if (!s->syncing) {
            auto *done = new MyFullBtn([] { MyPopup::closeTop(); }, u"完成"_s, false, std::nullopt, false);
            done->setObjectName(u"listenerDone"_s);
            row->addWidget(done);
        }
        MyBtnParams p;
        p.text = s->syncButtonText();
        p.isLoading = std::make_shared<MyRxObj_c<bool>>(s->syncing);
        p.allowLoadingTextAndClick = true;
        p.onTap = [weak] {
            if (auto st = weak.lock())
                snvDetach(listenerSheetRunLoad(st), "SongListenerSheet.sync");
        };
        auto *sync = new MyBtn(p);
        sync->setObjectName(u"listenerSync"_s);
        row->addWidget(sync, 1);
        lay->addLayout(row);
        return box;
    });
    state->onState = footer.refresh;

    auto *body = new QWidget();
    auto *lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(list, 1);
    lay->addWidget(footer.holder);
    // The footer's refresh is owned by the state; it must not outlive the body.
    QObject::connect(body, &QObject::destroyed, [weak] {
        if (auto s = weak.lock())
            s->onState = nullptr;
    });
    return body;
}

QCoro::Task<std::optional<QList<JsonNode_c>>> SongListenerSheet_c::showSongListenerManage(std::shared_ptr<PlaylistEntity_c> playlist,
                                                                                       std::shared_ptr<MyListController<SongEntity_c>> ctrl)
{
    auto state = std::make_shared<SongListenerSync_c>();
    state->playlist = playlist ? playlist : std::make_shared<PlaylistEntity_c>();
    state->songsCtrl = ctrl ? ctrl : MyListController<SongEntity_c>::make(state->playlist->song);
    state->startCount = state->playlist->song.size();
    state->listeners = MyListController<SongListenerBase_c>::make(
        SongListenerBase_c::listFromJson(state->playlist->song_listener.value_or(QList<JsonNode_c>())));
    state->listeners->initialize();
    listenerSheetOpen() = state;
    MyBottomSheetOptions_c so;
    so.enableDismissible = false;
    so.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxHeightLimitWidth(h); };
    auto show = MyPopup::showBottomSheet([state] { return buildBody(state); }, u"同步歌单音源"_s, so);
    co_await std::move(show);
    state->stop->setValue(true);
    const QList<JsonNode_c> out = SongListenerBase_c::listToJson(state->listeners->list);
    state->listeners->deleteCtrl();
    co_return out;
}

void SongListenerSheet_c::registerPicker(qint64 id, Picker picker)
{
    listenerSheetPickers().insert(id, std::move(picker));
}

SongListenerSheet_c::Picker SongListenerSheet_c::pickerOf(qint64 id)
{
    if (listenerSheetPickers().contains(id))
        return listenerSheetPickers().value(id);
    switch (id) {
    case 1:
    case 30: return [id] { return listenerPickNothing(id); };
    case 2: return &listenerPickFolders;
    case 3: return &listenerPickArtists;
    case 4: return &listenerPickAlbum;
    case 10: return &listenerPickBiliStar;
    default: return {};
    }
}

std::shared_ptr<SongListenerSync_c> SongListenerSheet_c::openState()
{
    return listenerSheetOpen().lock();
}
