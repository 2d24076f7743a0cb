/*
 * Builds the catalogue page from a model list or strip and a song list, each driven by a
 * controller that the page holds. The start-up action of modelsCtrl runs loadModelList, which
 * fills the models and then calls loadSongList; a tap on a model reaches the same loader through
 * onTapModel. Fetched songs are cached on the model's entry in modelsCtrl->list, and songCtrl
 * shows those of the model at currentIndex. Loads can finish after the page has gone or the choice
 * has changed, so they check both before they write.
 */
#include "orvex/orvex_models_page.h"

#include "account/user_store.h"
#include "core/i18n/snv_langs.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/list/list_widget.h"
#include "kit/popup/my_popup.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "library/playlist_store.h"
#include "lists/playlist_songs.h"
#include "orvex/orvex_banner.h"
#include "orvex/orvex_calls.h"
#include "shell/my_image.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QWidget *orvexModelImage(const OrvexAIModel_c &m, double size)
{
    MyImageParams_c p;
    // A model with neither icon gets an empty image source. The fixed size set below keeps its
    // place in the layout all the same.
    p.src = m.listIcon().value_or(MySrcImage_c());
    p.width = p.height = r(size);
    p.borderRadius = r(25);
    p.showDefStyle = true;
    auto *img = new MyImage(p);
    img->setFixedSize(int(r(size)), int(r(size)));
    return img;
}

// One chip of the narrow layout's model strip: the image over the name, on the block look.
class OrvexModelChip : public QWidget
{
public:
    // The selection is fixed at construction, so a change of model needs new chips;
    // buildModelListLine makes them on each controller update.
    OrvexModelChip(const OrvexAIModel_c &m, bool selected, std::function<void()> onTap)
        : m_selected(selected), m_onTap(std::move(onTap))
    {
        setObjectName(u"orvexModelChip"_s);
        setCursor(Qt::PointingHandCursor);
        auto *v = new QVBoxLayout(this);
        const int pad = int(r(20));
        v->setContentsMargins(pad, pad, pad, pad);
        v->setSpacing(int(r(10)));
        v->addWidget(orvexModelImage(m, 160), 0, Qt::AlignHCenter);
        auto *name = new MyTextMain(m.name);
        name->align = Qt::AlignCenter;
        name->setFixedWidth(int(r(200)));
        v->addWidget(name, 0, Qt::AlignHCenter);
    }
    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto &style = MyKit_c::theme().listBoxItemStyle;
        // The theme may have no style function, and the function may return no decoration; the
        // chip then has no background. A 100 by 80 chip is decorated over 96 by 76, starting at
        // (2, 2). Reading the theme at each paint lets a repaint pick up a new one.
        if (const std::optional<MyBoxDecoration_c> d = style ? style(m_selected) : std::nullopt)
            MyDecorationPainter::paint(p, QRectF(rect()).adjusted(2, 2, -2, -2), *d);
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (m_onTap)
            m_onTap();
    }

private:
    bool m_selected;
    std::function<void()> m_onTap;
};

// Lets the edit callback in buildSongList stay an ordinary function: its captures are used before
// this coroutine exists, so none has to outlive the call.
QCoro::Task<bool> orvexAnswerTrue() { co_return true; }

} // namespace

OrvexAiModelsPage::OrvexAiModelsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"OrvexAiModelsPage"_s);
    // The body builders below hand both controllers to the lists, so these must exist before
    // MyPageBaseVH can call a builder.
    makeControllers();
    QPointer<OrvexAiModelsPage> self(this);
    MyPageBaseVHParams_c p;
    p.title = SnvLangs::labelText_orvexAI();
    p.columnBody = [self]() -> QWidget * {
        auto *box = new QWidget();
        // A caller still gets a widget when the page is gone, merely an empty one.
        if (!self)
            return box;
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        QWidget *strip = self->buildModelListLine();
        strip->setFixedHeight(int(r(300)));
        v->addWidget(strip);
        v->addWidget(self->buildSongList(), 1);
        return box;
    };
    p.rowBody = [self]() -> QWidget * {
        auto *box = new QWidget();
        if (!self)
            return box;
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        QWidget *models = self->buildModelList();
        // Converts the window width to design units before choosing the list width: 1600 at a
        // factor of 2 is 800, which gives 200. A factor of 0 or less counts as 1 and keeps the
        // division defined.
        const double f = MyScreen_c::factor() > 0 ? MyScreen_c::factor() : 1.0;
        models->setFixedWidth(int(r(modelListWidth(MyScreen_c::windowSize().width() / f))));
        h->addWidget(models);
        h->addWidget(self->buildSongList(), 1);
        return box;
    };
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new MyPageBaseVH(p));
}

void OrvexAiModelsPage::makeControllers()
{
    QPointer<OrvexAiModelsPage> self(this);
    MyListControllerOptions_c mo;
    mo.isAllShimmer = true;
    // Holds the page through a QPointer because the controller is shared and may outlive it.
    modelsCtrl = OrvexModelsCtrl::make({}, mo, [self](MyListControllerBase &) {
        if (self)
            snvDetach(self->loadModelList(self->modelsCtrl), "OrvexAiModelsPage.loadModelList");
    });
    MyListControllerOptions_c so;
    so.layoutType = MyListLayoutType_e::Auto;
    so.isAllShimmer = true;
    // This controller loads nothing itself; loadSongList fills it. Its start-up action only
    // follows the current song, so that the rows are redrawn when playback moves on. The
    // subscription is handed to c itself, which the capture by reference relies on.
    songCtrl = OrvexSongsCtrl::make({}, so, [](MyListControllerBase &c) {
        PlaylistStore *ps = PlaylistStore::to();
        if (!ps)
            return;
        c.addWorker(ps->currentSong.watch([&c](const SongEntity_c &) { c.update(); }));
    });
    // Both members are assigned before either is initialised, since the start-up action of
    // modelsCtrl reads self->modelsCtrl and its load goes on to use songCtrl. The song controller
    // goes first so that it is ready for that load.
    songCtrl->initialize();
    modelsCtrl->initialize();
}

OrvexAiModelsPage::~OrvexAiModelsPage() { *m_alive = false; }

// A quarter of the window if that is at least 200, else half, but not under 200. So 1200 gives
// 300, 600 gives 300 (its quarter is 150), and 300 gives 200.
double OrvexAiModelsPage::modelListWidth(double windowWidth)
{
    const double quarter = windowWidth / 4;
    return quarter >= 200 ? quarter : std::max(windowWidth / 2, 200.0);
}

bool OrvexAiModelsPage::isAdmin()
{
    const UserStore *s = UserStore::to();
    return s && s->isAdmin();
}

// Null is normal here, for instance before the models have loaded. The pointer leads into the
// controller's list and dies when that list is replaced, so do not keep it across a co_await.
OrvexAIModel_c *OrvexAiModelsPage::getCurrentModel()
{
    if (!modelsCtrl || currentIndex < 0 || currentIndex >= modelsCtrl->list.size())
        return nullptr;
    return &modelsCtrl->list[currentIndex];
}

QCoro::Task<> OrvexAiModelsPage::loadModelList(std::shared_ptr<OrvexModelsCtrl> ctrl)
{
    // The weak pointer expires together with the page's members, so after the await the coroutine
    // can tell that the page is gone without touching it. The controller, held by value in ctrl,
    // stays valid meanwhile.
    std::weak_ptr<bool> alive = m_alive;
    auto load = OrvexCalls_c::load_orvex_modelList();
    const std::optional<QList<OrvexAIModel_c>> models = co_await std::move(load);
    if (alive.expired() || ctrl->isClosed())
        co_return;
    // An empty optional leaves the present list as it was, while an empty list replaces it.
    if (models) {
        ctrl->list = *models;
        if (!ctrl->list.isEmpty()) {
            // A reload keeps the chosen index if it still fits; index 5 with three models falls
            // back to 0.
            if (currentIndex < 0 || currentIndex >= ctrl->list.size())
                currentIndex = 0;
            // Detached, so the models are shown without waiting for the songs.
            snvDetach(loadSongList(currentIndex), "OrvexAiModelsPage.loadSongList");
        }
    }
    // With no models loadSongList is not started from here, so the shimmer that songCtrl was
    // created with has to be ended here.
    if (ctrl->list.isEmpty() && songCtrl)
        songCtrl->setIsAllShimmer(false);
    ctrl->setIsAllShimmer(false);
}

QCoro::Task<> OrvexAiModelsPage::loadSongList(int index)
{
    std::weak_ptr<bool> alive = m_alive;
    auto models = modelsCtrl;
    if (!models || index < 0 || index >= models->list.size())
        co_return;
    // An unset songList means not loaded yet. A model whose loaded list is empty is not fetched
    // again, whereas a failed load leaves it unset and the next tap tries again.
    if (!models->list[index].songList) {
        if (songCtrl)
            songCtrl->setIsAllShimmer(true);
        const qint64 lmid = models->list[index].lmid;
        auto load = OrvexCalls_c::load_orvex_modelSongList(lmid);
        std::optional<QList<OrvexAISong_c>> songs = co_await std::move(load);
        // The model list may have been replaced by a shorter one during the await, so the index is
        // checked again before it is used.
        if (alive.expired() || models->isClosed() || index >= models->list.size())
            co_return;
        if (songs) {
            QList<SongEntity_c> converted;
            // Taken by non-const reference because toSong writes the song id into the audio
            // source. aiSongList is stored after this loop. Both lists keep the same order, which
            // the edit action in buildSongList needs to find a song by its row.
            for (OrvexAISong_c &s : *songs)
                converted.append(s.toSong());
            models->list[index].aiSongList = *songs;
            models->list[index].songList = converted;
        }
    }
    // A load that ends after another model was chosen leaves the chosen model's songs shown.
    if (index != currentIndex || !songCtrl)
        co_return;
    // After a failed load this shows an empty list, and the shimmer still ends.
    songCtrl->list = models->list[index].songList.value_or(QList<SongEntity_c>());
    songCtrl->setIsAllShimmer(false);
}

void OrvexAiModelsPage::onTapModel(int index)
{
    // Set before the load starts, because loadSongList compares its index with this one before it
    // shows anything. The update that follows moves the highlight at once, ahead of the songs.
    currentIndex = index;
    if (modelsCtrl)
        modelsCtrl->update();
    snvDetach(loadSongList(index), "OrvexAiModelsPage.onTapModel");
}

QWidget *OrvexAiModelsPage::buildModelList()
{
    QPointer<OrvexAiModelsPage> self(this);
    MyListWidgetOptions_c<OrvexAIModel_c> o;
    o.base.enableCheck = false;
    o.base.enableDrop = false;
    o.itemLeading = [](const OrvexAIModel_c &m, int) { return orvexModelImage(m, MyListBase::defListBoxItemLeadingSize); };
    // Reads currentIndex at each call, so an update of the controller is enough to move the
    // highlight.
    o.selected = [self](const OrvexAIModel_c &, int i) { return self && i == self->currentIndex; };
    o.onItemTap = [self](const OrvexAIModel_c &, int i) {
        if (self)
            self->onTapModel(i);
    };
    // Checked when the list is built, so a change of user shows up only in a list built later.
    if (isAdmin()) {
        o.onItemMenu = MyListCtrlBtn_c<MyListWidgetOptions_c<OrvexAIModel_c>::ItemMenuFun>(
            MyListCtrlBtnState_e::Show,
            [](OrvexAIModel_c m, int, QList<MySettingListItemData_c> rows) -> QCoro::Task<MyItemMenuAnswer_c> {
                MySettingListItemData_c edit;
                edit.title = SnvLangs::btn_editInfo();
                edit.leaderSvgName = u"edit"_s;
                // The model is captured by value, since the tap comes after this coroutine has
                // returned its rows.
                edit.onItemTap = [m](MySettingList *, const MySettingListItemData_c &, int) {
                    // closeTop acts on whatever popup is on top, so it runs before the new page is
                    // opened.
                    MyPopup::closeTop();
                    SnvRoute_c::open(u"/plugins/orvexai/addModel"_s, QVariant::fromValue(m));
                };
                rows.prepend(edit);
                co_return MyItemMenuAnswer_c{m.name, std::nullopt, rows};
            });
    }
    auto *list = new MyListBaseWidget<OrvexAIModel_c>(
        modelsCtrl, [](const OrvexAIModel_c &m, int) -> QWidget * { return new MyTextMain(m.name); }, o);
    list->setObjectName(u"orvexModelList"_s);
    return list;
}

QWidget *OrvexAiModelsPage::buildModelListLine()
{
    auto *scroll = new QScrollArea();
    scroll->setObjectName(u"orvexModelStrip"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(u"QScrollArea{background:transparent;}"_s);
    scroll->viewport()->setAutoFillBackground(false);
    auto *row = new QWidget();
    row->setAutoFillBackground(false);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(int(r(20)), int(r(10)), int(r(20)), int(r(10)));
    h->setSpacing(int(r(20)));
    scroll->setWidget(row);
    QPointer<OrvexAiModelsPage> self(this);
    QPointer<QWidget> rowRef(row);
    // Rebuilds the whole strip from the controller's list; it runs once directly and then on each
    // controller update.
    auto fill = [self, rowRef] {
        if (!self || !rowRef)
            return;
        QLayout *lay = rowRef->layout();
        while (QLayoutItem *it = lay->takeAt(0)) {
            // A tap on a chip can lead here through onTapModel while that chip's own mouse handler
            // is still running. The widget is therefore deleted later from the event loop, while
            // its layout item can go at once.
            if (QWidget *w = it->widget())
                w->deleteLater();
            delete it;
        }
        const QList<OrvexAIModel_c> &models = self->modelsCtrl->list;
        for (int i = 0; i < models.size(); ++i)
            lay->addWidget(new OrvexModelChip(models[i], i == self->currentIndex, [self, i] {
                if (self)
                    self->onTapModel(i);
            }));
        // The stretch keeps a few chips at the left edge of a wide strip. takeAt removes it on the
        // next run like any other item, where widget() is null.
        static_cast<QHBoxLayout *>(lay)->addStretch(1);
    };
    // The watcher reports later changes, so a strip built after the models have loaded would stay
    // empty without this first call.
    fill();
    // Bound to the row, so the subscription ends with the strip and not with the longer-lived
    // controller.
    StreamzqSubscription_c::keepWhileAlive(row, modelsCtrl->addWatcher(fill));
    return scroll;
}

QWidget *OrvexAiModelsPage::buildSongList()
{
    QPointer<OrvexAiModelsPage> self(this);
    auto songs = songCtrl;
    PlaylistSongsOptions_c o;
    o.enable_addToOther = true;
    o.enable_addToPlaylist = true;
    o.enableDrop = false;
    o.enableCheck = true;
    o.enable_download = false;
    o.enable_itemBind = false;
    o.enable_itemScript = false;
    o.enable_menuEdit_sort = false;
    o.enable_indexBar = true;
    if (isAdmin()) {
        // The publishing page takes the song as the server keeps it, so the row index is looked up
        // in aiSongList and the SongEntity_c passed in is ignored. If the index does not fit, the
        // page opens with an empty argument.
        o.onItemEdit = MyListCtrlBtn_c<PlaylistSongsOptions_c::ItemEditFun>(
            MyListCtrlBtnState_e::Show, [self](SongEntity_c &, int index) {
                std::optional<OrvexAISong_c> song;
                if (self)
                    if (const OrvexAIModel_c *m = self->getCurrentModel(); m && m->aiSongList && index >= 0 &&
                                                                         index < m->aiSongList->size())
                        song = m->aiSongList->at(index);
                SnvRoute_c::open(u"/plugins/orvexai/addSong"_s, song ? QVariant::fromValue(*song) : QVariant());
                return orvexAnswerTrue();
            });
    } else {
        o.onItemEdit = MyListCtrlBtn_c<PlaylistSongsOptions_c::ItemEditFun>::hide();
    }
    // No page, model or banner image means no header. In the column layout the banner is half as
    // high as the window is wide: 200 for a width of 400.
    o.headerBuilder = [self]() -> QWidget * {
        if (!self)
            return nullptr;
        const OrvexAIModel_c *m = self->getCurrentModel();
        const std::optional<MySrcImage_c> img = m ? m->viewImg() : std::nullopt;
        if (!img)
            return nullptr;
        const bool column = MyAdaptiveLayout::isColumn();
        const QSizeF win = MyScreen_c::windowSize();
        const double height = column ? win.width() / 2.0 : std::min(win.height() / 2.0, r(500));
        return new OrvexBanner(*img, m->viewText(), height);
    };
    // The playlist is made from the controller's list at the time of the call, so it follows the
    // chosen model. The captured shared pointer keeps the controller alive for it.
    auto *view = new PlaylistSongs(
        songs,
        [songs] {
            PlaylistEntity_c list = PlaylistPid_e::createPlaylist_PublicList();
            list.setSongs(songs->list);
            return list;
        },
        o);
    view->setObjectName(u"orvexSongList"_s);
    return view;
}
