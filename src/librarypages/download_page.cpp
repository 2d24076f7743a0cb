/*
 * Builds the download page over DownloadSrcController: a control bar above a list of the queue's
 * items. The handlers set in DownloadSrcPage::build keep it current: item start, item state and
 * loop end make the list take the items again, while progress goes through the list's progress
 * stream to the bar in the current row. The list's callbacks reach it through a shared QPointer,
 * because they are made before the list itself exists. A tap on a finished row plays its song.
 */
#include "librarypages/download_page.h"

#include "core/detached_task.h"
#include "data/src_infos.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "library/playlist_store.h"
#include "librarypages/page_bits.h"
#include "lists/my_song_icon.h"
#include "lists/playlist_songs.h"
#include "playback/download_src_controller.h"
#include "playback/src_store.h"
#include "shell/global_store.h"
#include "shell/page_frame.h"
#include "shell/setting_store.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct DownloadStateLook_c
{
    QString icon;
    QRgb color;
};

DownloadStateLook_c downloadLookOf(DownloadSrcItemState_e s)
{
    switch (s) {
    case DownloadSrcItemState_e::Wait:
        return {u"refresh"_s, 0xFF66CCFF};
    case DownloadSrcItemState_e::Success:
        return {u"right"_s, 0xFF66CCFF};
    case DownloadSrcItemState_e::Faild:
        return {u"cancel"_s, 0xFFEBC2CE};
    // Ignore shares the icon of Success and the colour of Faild, so neither alone tells the state.
    case DownloadSrcItemState_e::Ignore:
        return {u"right"_s, 0xFFEBC2CE};
    }
    // Reached only by a value outside the four cases, which then looks like Wait.
    return {u"refresh"_s, 0xFF66CCFF};
}

// The progress of the item being saved: a track and its filled part.
class DownloadProgressBar : public QWidget
{
public:
    // The bar stores no number: it calls value at each paint, so a change shows only after
    // update().
    explicit DownloadProgressBar(std::function<double()> value) : m_value(std::move(value))
    {
        setObjectName(u"downloadProgress"_s);
        setFixedHeight(int(r(12)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF bar(0, 0, width(), height());
        const double radius = height() / 2.0;
        p.setBrush(MyKit_c::theme().contentDecoration.innerListSelectedColor);
        p.drawRoundedRect(bar, radius, radius);
        p.setBrush(QColor::fromRgba(0xFF66CCFF));
        // The clamp keeps the fill inside the track: at width 200, 0.25 fills 50 and 1.3 fills
        // 200.
        p.drawRoundedRect(QRectF(0, 0, bar.width() * std::clamp(m_value(), 0.0, 1.0), bar.height()), radius, radius);
    }

private:
    std::function<double()> m_value;
};

using DownloadListSelf = std::shared_ptr<QPointer<DownloadSrcList>>;

// Builds the middle of a row. The row at currentIndex gets the progress bar in place of the
// artist. That is decided while the row is built, so when currentIndex moves the rows must be
// built again, which is why onItemStart calls refresh().
QWidget *downloadItemInfo(const DownloadListSelf &self, const DownloadSrcEntity_c &item, int index)
{
    const SongEntity_c &s = item.song;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(int(r(30)), 0, 0, 0);
    col->setSpacing(0);
    col->addStretch(1);
    auto *name = new MyTextMain(s.name);
    name->setObjectName(u"songName"_s);
    col->addWidget(name);
    col->addSpacing(int(r(10)));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(r(20)));
    // Null when the song has no audio; the tag then gets no type and hasHash stays false.
    const MySrc_c *first = s.firstAudio();
    bool hasHash = false;
    if (first)
        if (const auto *info = first->infoAs<SongAudioSrcInfo_c>())
            hasHash = info->hasHash();
    row->addWidget(PlaylistSongs::buildAudioSrcTypeTag(first ? std::optional<MySrcType_e>(first->type()) : std::nullopt, hasHash));
    if (DownloadSrcController::exists() && index == DownloadSrcController::to().currentIndex.value()) {
        // Goes through self at paint time, so the bar draws 0 once the list is gone instead of
        // reading a dead object.
        auto *bar = new DownloadProgressBar([self] { return *self ? (*self)->progress.value() : 0.0; });
        if (*self) {
            QPointer<DownloadProgressBar> b(bar);
            // The notified value is ignored on purpose: it only triggers a repaint, and the paint
            // reads progress through the lambda above.
            lpWatch<double>(bar, (*self)->progress, [b](const double &) {
                if (b)
                    b->update();
            });
        }
        row->addWidget(bar, 1);
    } else if (!s.artist.isEmpty()) {
        auto *artist = new MyTextCross(s.artist);
        artist->setObjectName(u"songArtist"_s);
        row->addWidget(artist, 1);
    } else {
        row->addStretch(1);
    }
    col->addLayout(row);
    col->addStretch(1);
    return w;
}

QWidget *downloadItemLeading(const DownloadSrcEntity_c &item)
{
    MySongIcon::Options o;
    o.borderRadius = 25;
    // Depends on the queue's length when the row is built: 30 items give false, 31 give true.
    o.clearMemoryCacheWhenDispose = DownloadSrcController::exists() && DownloadSrcController::to().items.size() > 30;
    // The sources are tried in order, the 96 icon, the temporary icon, then the image of the audio
    // source; with none of them an empty MySrcImage_c is passed on.
    std::optional<MySrcImage_c> icon = item.song.tryGetIcon_96();
    if (!icon)
        icon = item.song.tryGetTempIcon();
    if (!icon)
        icon = SongEntity_c::tryGetAudioImageSrc(&item.song);
    o.icon = icon.value_or(MySrcImage_c());
    auto *w = new MySongIcon(item.song, 160, 160, o);
    w->setObjectName(u"songIcon"_s);
    return w;
}

QWidget *downloadItemState(const DownloadSrcEntity_c &item)
{
    const DownloadStateLook_c look = downloadLookOf(item.state);
    auto *w = new MySvg(look.icon, r(70), QColor::fromRgba(look.color));
    w->setObjectName(u"downloadState"_s);
    return w;
}

void downloadItemTap(const DownloadSrcEntity_c &item)
{
    // Waiting and failed items do nothing on a tap.
    if (item.state != DownloadSrcItemState_e::Success && item.state != DownloadSrcItemState_e::Ignore)
        return;
    if (!PlaylistStore::to())
        return;
    // The lambda captures nothing and takes the song as a parameter. Parameters are kept in the
    // coroutine's frame, whereas captures would die with this local lambda while the coroutine is
    // still suspended.
    auto play = [](SongEntity_c song) -> QCoro::Task<> {
        PlaylistStore *s = PlaylistStore::to();
        if (!s)
            co_return;
        const bool ok = co_await s->play_ssong(s->currentList.value(), song, false);
        // The player page opens only after play_ssong reported success and only with the setting
        // on; without a registered SettingStore the song just plays.
        if (ok && MyStore::isRegistered<SettingStore>() && SettingStore::to().autoIntoMusicWarp)
            SnvRoute_c::open(u"/musicWarp"_s);
    };
    snvDetach(play(item.song), "DownloadSrcList.play");
}

// Puts the folder row in front of the standard menu rows. In edit mode the folder row is left out,
// and when the standard menu answers nothing the result holds just what was added here.
QCoro::Task<std::optional<MyList::MenuRows>> downloadListMenu(MyList::MenuRows rows, bool isEdit)
{
    const MyList::MenuTapFun standard = MyList::defOnMenuTap();
    auto base = standard(std::move(rows), isEdit);
    const std::optional<MyList::MenuRows> given = co_await std::move(base);
    MyList::MenuRows out;
    if (!isEdit)
        out << DownloadSrcList::folderMenuRow();
    out += given.value_or(MyList::MenuRows());
    co_return out;
}

MyListWidgetOptions_c<DownloadSrcEntity_c> downloadListOptions(const DownloadListSelf &self)
{
    MyListWidgetOptions_c<DownloadSrcEntity_c> o;
    o.itemLeading = [](const DownloadSrcEntity_c &item, int) { return downloadItemLeading(item); };
    o.itemActions = [](const DownloadSrcEntity_c &item, int) { return downloadItemState(item); };
    o.onItemTap = [self](const DownloadSrcEntity_c &item, int) {
        // In edit mode a tap must not start playback.
        if (*self && (*self)->typedController->isEdit())
            return;
        downloadItemTap(item);
    };
    o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    o.onPositionTap = MyListCtrlBtn_c<MyList::PositionFun>(MyListCtrlBtnState_e::Show, [self] {
        if (*self && DownloadSrcController::exists())
            snvDetach((*self)->typedController->scrollToIndex(std::max(0, DownloadSrcController::to().currentIndex.value())),
                      "DownloadSrcList.locate");
    });
    o.onMenuTap = &downloadListMenu;
    o.base.enableCheck = false;
    o.base.enableDrop = false;
    return o;
}

DownloadListCtrl downloadListController()
{
    QList<DownloadSrcEntity_c> items;
    if (DownloadSrcController::exists())
        items = DownloadSrcController::to().items;
    return MyListController<DownloadSrcEntity_c>::make(items);
}

} // namespace

// Makes the still empty holder first, since the base class needs callbacks that refer to the list
// before the list is constructed.
DownloadSrcList::DownloadSrcList(QWidget *parent) : DownloadSrcList(std::make_shared<QPointer<DownloadSrcList>>(), parent) {}

// The base class is initialised before m_self, so the callbacks copy self before it is moved away.
// The holder is null until the body stores this in it, and turns null again when the list is
// destroyed; code that uses it has to test it.
DownloadSrcList::DownloadSrcList(std::shared_ptr<QPointer<DownloadSrcList>> self, QWidget *parent)
    : MyListWidget<DownloadSrcEntity_c>(
          downloadListController(), [self](const DownloadSrcEntity_c &item, int i) { return downloadItemInfo(self, item, i); },
          downloadListOptions(self), parent),
      m_self(std::move(self))
{
    *m_self = this;
    setObjectName(u"DownloadSrcList"_s);
}

// The list does not follow the queue by itself, so this has to run after a change to the items.
// Without a controller the list becomes empty.
void DownloadSrcList::refresh()
{
    typedController->update_list(DownloadSrcController::exists() ? DownloadSrcController::to().items
                                                                  : QList<DownloadSrcEntity_c>());
}

// A base of /data gives /data/music; with no store or no base path the result is ./music.
QString DownloadSrcList::folderPath()
{
    const SrcStore *store = SrcStore::to();
    const std::optional<QString> base = store ? store->getDownloadBasePath() : std::nullopt;
    return base.value_or(u"."_s) + u"/music"_s;
}

MySettingListItemData_c DownloadSrcList::folderMenuRow()
{
    MySettingListItemData_c row;
    row.leaderSvgImg = u"folder"_s;
    row.title = u"下载位置"_s;
    row.infoCross = folderPath();
    row.longInfo = MySettingListItemData_c::isLongInfo(row.infoCross);
    row.onItemTap = [](MySettingList *, const MySettingListItemData_c &, int) {
        // The path is worked out again at the tap, so it opens the folder valid then, even if the
        // row's text is older.
        snvDetach(GlobalStore::openDirectory(folderPath()), "DownloadSrcList.openFolder");
    };
    return row;
}

// A paused queue offers clear and start, a queue in another state only pause. The texts also serve
// as keys: the tap handler in build compares them exactly, spaces included, so a change here must
// be made there too.
QStringList DownloadSrcPage::ctrlBarTexts()
{
    if (!DownloadSrcController::exists() || DownloadSrcController::to().items.isEmpty())
        return {};
    if (DownloadSrcController::to().state.value() == DownloadSrcState_e::Pause)
        return {u"取消并清空"_s, u" 开始 "_s};
    return {u" 暂停 "_s};
}

// The controller must exist before this is called. Its four handlers are assigned here, so the
// page built last is the one that gets the queue's events.
QWidget *DownloadSrcPage::build(QWidget *parent)
{
    DownloadSrcController &q = DownloadSrcController::to();
    auto *list = new DownloadSrcList();
    auto *bar = new QWidget();
    bar->setObjectName(u"downloadCtrlBar"_s);
    auto *barLay = new QHBoxLayout(bar);
    barLay->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
    QPointer<DownloadSrcList> l(list);
    QPointer<QWidget> b(bar);
    auto rebuildBar = std::make_shared<std::function<void()>>();
    *rebuildBar = [b, l, rebuildBar] {
        if (!b)
            return;
        auto *lay = static_cast<QHBoxLayout *>(b->layout());
        // Taking an item out of the layout does not delete its widget. deleteLater is needed
        // because this can run from the tap of one of these very buttons.
        while (QLayoutItem *it = lay->takeAt(0)) {
            if (QWidget *w = it->widget())
                w->deleteLater();
            delete it;
        }
        std::weak_ptr<std::function<void()>> weak = rebuildBar;
        for (const QString &text : ctrlBarTexts()) {
            MyBtnParams p;
            p.text = text;
            p.isInContentBlock = true;
            p.onTap = [text, l, weak] {
                DownloadSrcController &c = DownloadSrcController::to();
                if (text == u"取消并清空"_s) {
                    c.clearUploadList();
                    if (l)
                        l->refresh();
                } else if (text == u" 开始 "_s) {
                    c.start();
                } else {
                    c.pause();
                }
                // The texts depend on whether the queue is empty as well as on the state, and the
                // watch below covers the state only, so a tap rebuilds the bar itself.
                if (auto f = weak.lock())
                    (*f)();
            };
            lay->addWidget(new MyBtn(p));
        }
        lay->addStretch(1);
    };
    (*rebuildBar)();
    // Covers state changes that do not come from this bar's buttons.
    lpWatch<DownloadSrcState_e>(bar, q.state, [rebuildBar](const DownloadSrcState_e &) { (*rebuildBar)(); });
    // The handlers can stay on the controller after the page is closed, so they hold the list by
    // QPointer. The refresh comes before the scroll so that the index refers to rows the list
    // already has.
    q.onItemStart = [l](int index) {
        if (!l)
            return;
        l->refresh();
        snvDetach(l->typedController->scrollToIndex(index), "DownloadSrcList.follow");
    };
    q.onItemStateChange = [l](DownloadSrcItemState_e) {
        if (l)
            l->refresh();
    };
    q.onLoopEnd = [l](DownloadSrcController &) {
        if (l)
            l->refresh();
    };
    q.onProgress = [l](int, double v, double total) {
        // A total of 0 or less is skipped, as it gives no usable share; 3 of 12 notifies 0.25.
        if (l && total > 0)
            l->progress.notify(v / total);
    };
    auto *body = new QWidget();
    auto *lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(bar);
    lay->addWidget(list, 1);
    auto *page = new MyPageBase(u"下载管理"_s, body, true, parent);
    page->setObjectName(u"DownloadSrcPage"_s);
    return page;
}
