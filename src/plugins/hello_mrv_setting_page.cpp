/*
 * Builds the greeting plugin's settings page from three cards: preview, editable rows and display
 * time. Taps start detached coroutines that ask for a value and then hand a small change function
 * to edit(), which alters the config held by PluginsStore and saves it. The cards do not update
 * themselves after an edit: the rows and the time card watch the store and reread the config when
 * it notifies. The preview tile paints separately, taking its mesh phase from AudioStore's
 * controller and asking the ticker for another frame while that controller runs.
 */
#include "plugins/hello_mrv_setting_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "plugins/plugin_page_cards.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/mesh_gradient.h"
#include "kit/popup/my_popup.h"
#include "kit/progress/progress_bar.h"
#include "kit/rebuilding_holder.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "overlaylink/lyric_style_controls.h"
#include "playback/anim_controller.h"
#include "playback/audio_store.h"
#include "playback/src_store.h"
#include "plugins/plugins_store.h"
#include "shell/global_pages.h"
#include "shell/my_image.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Stands in for an unset time in both the label and the bar, so the two agree: 2000 of 5000 ms
// puts the bar at 0.4 and the text at 2.0.
constexpr auto helloDefaultTime = std::chrono::milliseconds(2000);

// Without a theme store the light look is used, so painting never depends on the store being
// there.
bool helloThemeLight()
{
    const MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    return !t || t->isLight();
}

MyBoxDecoration_c helloDisc(QColor color, double s, QList<MyBoxShadow> shadows)
{
    MyBoxDecoration_c d;
    d.color = color;
    // The radius is cut to a whole number: s = 101 gives 50, not 50.5.
    d.borderRadius = MyBorderRadius::pixels(std::trunc(s / 2));
    d.border = MyBorder_c{Qt::transparent, 4};
    d.boxShadow = std::move(shadows);
    return d;
}

MyBoxDecoration_c helloRing(QColor color, double s)
{
    MyBoxDecoration_c d;
    d.shape = MyBoxShape_e::circle;
    // The ring's width grows with the tile: s = 200 gives a border of 10.
    d.border = MyBorder_c{color, s / 20};
    return d;
}

// The text input page: an empty confirm toasts the title and stays; none when nothing was confirmed.
QCoro::Task<std::optional<QString>> helloDefaultAskText(QString title)
{
    // Shared between this coroutine and the confirm callback, which is copied along with arg. It
    // tells a confirmed text from a page that was left with text still in the field.
    auto confirmed = std::make_shared<bool>(false);
    TextInputPageArg_c arg;
    arg.title = title;
    arg.maxLines = 1;
    arg.minLines = 1;
    arg.onConfirm = [confirmed, title](TextInputPageArg_c &a) {
        if (a.bindStr->value().value_or(QString()).isEmpty()) {
            // Returning before the flag is set and before back() is what keeps the page open.
            MyPopup::showEasyToast(title);
            return;
        }
        *confirmed = true;
        SnvRoute_c::back();
    };
    // The page gets a copy of arg inside the QVariant, so the answer is read back through this
    // handle and not from a field of arg.
    auto text = arg.bindStr;
    auto open = SnvRoute_c::toNamedRaw(u"/global/textInput"_s, QVariant::fromValue(arg));
    co_await std::move(open);
    if (!*confirmed)
        co_return std::nullopt;
    // Read only after the page has closed, so the value is the one the field ended with. An empty
    // one still counts as no answer.
    const QString value = text->value().value_or(QString());
    co_return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

QCoro::Task<std::optional<MySrcImage_c>> helloDefaultPickImage()
{
    // The name is fixed, so each pick is given the same target path.
    const QString path = SrcStore::getSaveToPrivateDirectoryFilePath(u"HelloMRVImg"_s);
    auto pick = MyImage::localImagePicker(false, path, 1.0,
                                          u"• 支持动态图片gif、高清jpg等。\n• 如果图片太大可能会导致卡顿。"_s);
    const MyImage::Picked picked = co_await std::move(pick);
    co_return picked.first;
}

// The title is taken by value because the coroutine is started detached and outlives the caller's
// temporary string. isTitle selects the field that is written: title when true, depict when false.
QCoro::Task<> helloEditText(QString title, bool isTitle)
{
    auto ask = HelloMiravelSettingPage::askText()(title);
    const std::optional<QString> text = co_await std::move(ask);
    // An empty answer is treated like a cancel, so this path cannot clear a field. Only the reset
    // row takes a set text away.
    if (!text || text->isEmpty())
        co_return;
    const QString value = *text;
    // The config is looked up inside edit(), after the wait, because it may have been replaced or
    // dropped while the input page was open. In the latter case the answer is discarded.
    HelloMiravelSettingPage::edit([value, isTitle](HelloMRVConfig_c &c) { (isTitle ? c.title : c.depict) = value; });
}

// Works like helloEditText: ask through the replaceable function, stop on none, then write through
// edit().
QCoro::Task<> helloEditImage()
{
    auto pick = HelloMiravelSettingPage::pickImage()();
    const std::optional<MySrcImage_c> icon = co_await std::move(pick);
    if (!icon)
        co_return;
    const MySrcImage_c chosen = *icon;
    HelloMiravelSettingPage::edit([chosen](HelloMRVConfig_c &c) { c.icon = chosen; });
}

// The reset happens in the confirm callback, so dismissing the alert leaves the config as it was.
QCoro::Task<> helloAskReset()
{
    MyAlertOptions_c o;
    o.onConfirm = [] {
        MyPopup::closeTop();
        // Assigning a newly constructed config resets the whole object, the display time and
        // picture included, with a single save.
        HelloMiravelSettingPage::edit([](HelloMRVConfig_c &c) { c = HelloMRVConfig_c(); });
        return QVariant(true);
    };
    auto alert = MyPopup::showAlert(u"是否恢复默认设置？"_s, o);
    co_await std::move(alert);
}

// A borrowed pointer into the store, null when there is no store or no config. Fetch it again for
// each use and do not hold it across a co_await, since the config can go away meanwhile.
const HelloMRVConfig_c *helloConfig()
{
    const PluginsStore *s = PluginsStore::to();
    return s && s->helloMRVConfig ? &*s->helloMRVConfig : nullptr;
}

MySettingListItemData_c helloArrowRow(const QString &title, std::optional<QString> info, std::function<void()> tap)
{
    MySettingListItemData_c row;
    row.title = title;
    // An unset text and an empty one look the same: the row shows only its title and the arrow.
    if (info && !info->isEmpty())
        row.infoCross = info;
    row.normalAction = [] { return new MySimpleBtn_pointRight(); };
    row.onItemTap = [tap](MySettingList *, const MySettingListItemData_c &, int) { tap(); };
    return row;
}

// Reads the config once and copies what the rows show, so a list is a snapshot that has to be
// rebuilt after a change. Without a config the rows still appear, but edit() then returns false
// and their taps change nothing.
QList<MySettingListItemData_c> helloRows()
{
    const HelloMRVConfig_c *c = helloConfig();
    QList<MySettingListItemData_c> rows;
    rows << helloArrowRow(u"标题"_s, c ? c->title : std::nullopt,
                          [] { snvDetach(helloEditText(u"请输入标题"_s, true), "HelloMiravelSettingPage.title"); });
    rows << helloArrowRow(u"内容"_s, c ? c->depict : std::nullopt,
                          [] { snvDetach(helloEditText(u"请输入内容"_s, false), "HelloMiravelSettingPage.depict"); });
    MySettingListItemData_c img;
    img.title = u"自定义图片"_s;
    // Worked out here and captured as a plain bool, so the label's builder does not touch the
    // config later.
    const bool chosen = c && c->icon;
    img.normalAction = [chosen] { return new MyTextCross(chosen ? u"已选择"_s : u"『无』"_s); };
    img.onItemTap = [](MySettingList *, const MySettingListItemData_c &, int) {
        snvDetach(helloEditImage(), "HelloMiravelSettingPage.image");
    };
    rows << img;
    rows << helloArrowRow(u"恢复默认"_s, std::nullopt, [] { snvDetach(helloAskReset(), "HelloMiravelSettingPage.reset"); });
    return rows;
}

QWidget *helloRowsCard()
{
    // The builder makes a whole new list from the current config on each run, which is how changed
    // texts reach the screen.
    const SnvRebuildingHolder_c holder = snvRebuildingHolder([] {
        auto *list = new MySettingList(helloRows(), true);
        list->setObjectName(u"helloMRVList"_s);
        return list;
    });
    if (PluginsStore *s = PluginsStore::to())
        StreamzqSubscription_c::keepWhileAlive(holder.holder, s->addWatcher(holder.refresh));
    return pluginPagesRowsCard(holder.holder);
}

// Without a store the task ends at once and nothing is shown.
QCoro::Task<> helloPreview()
{
    if (PluginsStore *s = PluginsStore::to()) {
        auto tip = s->helloMRVShowTip();
        co_await std::move(tip);
    }
}

QWidget *helloInfoCard()
{
    auto *col = new QWidget;
    auto *lay = new QVBoxLayout(col);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto *preview = MyFullBtn::loading(&helloPreview, u"点击预览"_s, false, true);
    preview->setObjectName(u"helloMRVPreview"_s);
    lay->addWidget(preview);
    lay->addWidget(new HelloMRVPreviewTile, 0, Qt::AlignHCenter);
    MyTitleBlockOptions_c o;
    o.info = u"• Hi MiraV 第一版\n• 在启动"_s + SnvTranslationExtension::xtr(u"appNameEmphasize"_s) + u"时自定义弹出欢迎~"_s;
    return new MySettingTitleContentBlock(SnvTranslationExtension::xtr(u"plugin_helloMRV"_s), col, o);
}

// None covers two cases, no config and a config without a time. Callers put helloDefaultTime in
// its place.
std::optional<std::chrono::milliseconds> helloTime()
{
    const HelloMRVConfig_c *c = helloConfig();
    return c ? c->time : std::nullopt;
}

QWidget *helloTimeCard()
{
    // The bar spans 0 to 5000 ms, the same scale timeFromFraction() uses. Change one and the other
    // must follow, as must the watcher below.
    const double fraction = double(helloTime().value_or(helloDefaultTime).count()) / 5000.0;
    QWidget *slider = LyricStyleCtl::slider(fraction, [](double v) {
        // Values below a fifth of the bar are raised to the minimum: v = 0.1 means 500 ms and is
        // stored as 1000. The watcher then sets the bar from the stored time, at 0.2.
        const auto ms = HelloMiravelSettingPage::timeFromFraction(v);
        HelloMiravelSettingPage::edit([ms](HelloMRVConfig_c &c) { c.time = ms; });
    });
    slider->setObjectName(u"helloMRVTimeBar"_s);
    // At least 100 units high; the bar keeps its own height with its shadow.
    auto *box = new QWidget;
    box->setMinimumHeight(int(r(100)));
    auto *boxLay = new QVBoxLayout(box);
    boxLay->setContentsMargins(0, 0, 0, 0);
    boxLay->addWidget(slider, 0, Qt::AlignVCenter);
    MyTitleBlockOptions_c o;
    o.info = HelloMiravelSettingPage::timeDepict(helloTime());
    auto *card = new MySettingTitleContentBlock(u"显示时长"_s, box, o);
    card->setObjectName(u"helloMRVTimeCard"_s);
    // The description and the bar follow the config; the bar itself stays (a drag goes on).
    if (PluginsStore *s = PluginsStore::to()) {
        // Guarded pointers, since card and slider are separate widgets and either could be deleted
        // before a notification arrives. Each is checked on its own.
        QPointer<MySettingTitleContentBlock> guard(card);
        QPointer<QWidget> bar(slider);
        StreamzqSubscription_c::keepWhileAlive(card, s->addWatcher([guard, bar] {
                                                   if (!guard)
                                                       return;
                                                   // Each MyText found directly in the card's column
                                                   // receives the time text. Another MyText added to
                                                   // that column would be overwritten here.
                                                   for (QWidget *w : guard->columnWidgets())
                                                       if (auto *t = qobject_cast<MyText *>(w))
                                                           t->setText(HelloMiravelSettingPage::timeDepict(helloTime()));
                                                   if (bar)
                                                       if (auto *fill = bar->findChild<MyProgressBar *>())
                                                           fill->setLength(double(helloTime().value_or(helloDefaultTime).count()) / 5000.0);
                                               }));
    }
    return card;
}

} // namespace

// ---- decorations

MyBoxDecoration_c _AnimateStyle_c::defLightDecoration(double s)
{
    // Three layers give the raised look: a faint dark shadow to the lower right, a white glow to
    // the upper left and an unblurred white edge. The edge offset has a floor of 1.5 so it stays
    // visible on small tiles: s = 300 gives 2, while s = 150 would give 1 and is raised to 1.5.
    return helloDisc(QColor(0xFFF2F2F9), s,
                     {MyBoxShadow::plain(QColor(0, 15, 30, int(0.15 * 255)), QPointF(s / 16, s / 16), s / 12),
                      MyBoxShadow::plain(Qt::white, QPointF(-s / 16, -s / 16), s / 12),
                      MyBoxShadow::plain(Qt::white, QPointF(-std::max(s / 150, 1.5), -std::max(s / 150, 1.5)), 0)});
}

MyBoxDecoration_c _AnimateStyle_c::defNightDecoration(double s)
{
    // Same layering in dark tones, but the two wide shadows use a constant blur of 60 and do not
    // scale it with s. The edge offset is at least 1: s = 300 gives 1.5.
    return helloDisc(QColor(0xFF2F363E), s,
                     {MyBoxShadow::unitsBlur(QColor(0xFF19191E), QPointF(s / 16, s / 16), 60),
                      MyBoxShadow::unitsBlur(QColor(0xFF3F4451), QPointF(-s / 20, -s / 20), 60),
                      MyBoxShadow::plain(QColor(0xFF4B4B55), QPointF(-std::max(s / 200, 1.0), -std::max(s / 200, 1.0)), 0)});
}

MyBoxDecoration_c _AnimateStyle_c::defLightFDecoration(double s) { return helloRing(QColor(0xFFF7F8FC), s); }
MyBoxDecoration_c _AnimateStyle_c::defNightFDecoration(double s) { return helloRing(QColor(0xFF353B45), s); }

// Pairs disc and ring of the same theme, so paintEvent() takes both from one object and cannot mix
// them.
_AnimateStyle_c _AnimateStyle_c::forTheme(bool light)
{
    if (light)
        return {&defLightDecoration, &defLightFDecoration};
    return {&defNightDecoration, &defNightFDecoration};
}

// ---- preview tile

HelloMRVPreviewTile::HelloMRVPreviewTile(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"helloMRVTile"_s);
    // The widget is larger than the square by the shadow room on both sides: a side of 300 has a
    // pad of 50 and makes 400. The size is fixed here from the window as it is at construction.
    const int s = int(side() + 2 * shadowPad());
    setFixedSize(s, s);
}

double HelloMRVPreviewTile::shadowPad() { return side() / 6; }

// Taking r(x) as x, a 1600 x 1000 window is wide, so w becomes 800; min(800 - 200, 1000 - 700) is
// 300 and the side is 210. In a small window the difference turns negative and the result is held
// at 0, where paintEvent() draws nothing.
double HelloMRVPreviewTile::side()
{
    const MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    const QSizeF win = MyScreen_c::windowSize();
    double w = t ? t->windowWidth() : win.width();
    const double h = t ? t->windowHeight() : win.height();
    // The tile sits in one slot of the wide layout.
    if (w > h)
        w /= 2;
    return std::max(0.0, 0.7 * std::min(w - r(200), h - r(700)));
}

QSize HelloMRVPreviewTile::sizeHint() const
{
    // Must use the same formula as the constructor, or the layout would be told another size than
    // the one fixed there.
    const int s = int(side() + 2 * shadowPad());
    return QSize(s, s);
}

// Gives the frame loop its first tick. paintEvent() asks for further ones only while visible, so
// the loop has to be started again after each hide.
void HelloMRVPreviewTile::showEvent(QShowEvent *) { MyTicker_c::to().wake(this, MyTicker_c::to().now() + 100); }
void HelloMRVPreviewTile::hideEvent(QHideEvent *) { MyTicker_c::to().unwatch(this); }

void HelloMRVPreviewTile::paintEvent(QPaintEvent *)
{
    const double pad = shadowPad();
    // The pad is taken off both sides to get back the square. Below 2 there is nothing worth
    // drawing, and the sizes derived from it would become useless.
    const double s = std::min(width(), height()) - 2 * pad;
    if (s < 2)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool light = helloThemeLight();
    const _AnimateStyle_c style = _AnimateStyle_c::forTheme(light);
    const QRectF square(pad, pad, s, s);
    // The disc sits r(10) inside the square, leaving the outer band to the ring, which is drawn on
    // the full square at the end.
    const QRectF inner = square.adjusted(r(10), r(10), -r(10), -r(10));
    const MyBoxDecoration_c disc = style.decoration(inner.width());
    MyDecorationPainter::paint(p, inner, disc);
    const std::array<QColor, 4> colors =
        light ? std::array<QColor, 4>{QColor(0xFFA0E6FF), QColor(0xFFACE0C9), QColor(0xFFA0E6FF), QColor(0xFF323278)}
              : std::array<QColor, 4>{QColor(0xFF9BAA82), QColor(0xFF000050), QColor(0xFF9BAA82), QColor(0xFF14194B)};
    double t = 0;
    bool moving = false;
    if (AudioStore *a = AudioStore::to()) {
        // The phase comes from the audio store's own controller, so the tile follows that
        // animation and does not run one of its own. Without the store t stays 0 and the picture
        // stands still.
        MyAnimController_c *mesh = a->initMeshController();
        t = mesh->value();
        moving = mesh->isAnimating();
    }
    // The mesh drawn small and scaled up.
    QImage mesh(QSize(std::max(2, int(inner.width() / 8)), std::max(2, int(inner.height() / 8))), QImage::Format_RGB32);
    {
        // The inner scope ends this painter before the image is drawn; an image should not be read
        // while a painter is still active on it.
        QPainter mp(&mesh);
        MyMeshGradient_c::paint(mp, QRectF(mesh.rect()), colors, MyMeshGradientOptions_c{}, MyMeshGradient_c::timeOf(t));
    }
    p.save();
    // The mesh is a rectangle and is cut to the disc's outline. The clip is lifted by restore()
    // before the ring is painted, since the ring lies outside it.
    p.setClipPath(MyDecorationPainter::outline(inner, disc));
    p.drawImage(inner, mesh);
    p.restore();
    MyDecorationPainter::paint(p, square, style.fDecoration(s));
    // The next frame is requested from within the paint, so the loop ends by itself once the mesh
    // stops, the tile is hidden or the animation level rules it out.
    if (moving && isVisible() && myIsAnimated(MyAnimatedLevel_e::Medium))
        MyTicker_c::to().wake(this, MyTicker_c::to().now() + 100);
}

// ---- page

QString HelloMiravelSettingPage::timeDepict(std::optional<std::chrono::milliseconds> time)
{
    // One decimal is kept, so 2500 ms reads 2.5 and 1666 ms reads 1.7.
    const double seconds = double(time.value_or(helloDefaultTime).count()) / 1000.0;
    return u"• "_s + QString::number(seconds, 'f', 1) + u"秒"_s;
}

std::chrono::milliseconds HelloMiravelSettingPage::timeFromFraction(double v)
{
    // Must come before the clamp: NaN passes through std::clamp, and converting it to an integer
    // is undefined. Infinities also become 0 here and so end at 1000 ms.
    if (!std::isfinite(v))
        v = 0;
    // The fraction is cut to whole milliseconds, not rounded: 0.5 gives 2500 and 0.33333 gives
    // 1666.
    const qint64 ms = qint64(std::clamp(v, 0.0, 1.0) * 5000);
    return std::chrono::milliseconds(std::clamp<qint64>(ms, 1000, 5000));
}

// The single place where this page changes the config. The change runs at once on the store's own
// object, so it must not keep the reference. True means it was applied and the save was called.
bool HelloMiravelSettingPage::edit(const std::function<void(HelloMRVConfig_c &)> &change)
{
    PluginsStore *s = PluginsStore::to();
    if (!s || !s->helloMRVConfig)
        return false;
    change(*s->helloMRVConfig);
    s->saveHelloMRVConfig();
    return true;
}

std::function<QCoro::Task<std::optional<QString>>(QString)> &HelloMiravelSettingPage::askText()
{
    // The function static is returned by reference, so assigning to the result swaps the question
    // for the rest of the run. Put the old function back after a replacement.
    static std::function<QCoro::Task<std::optional<QString>>(QString)> f = &helloDefaultAskText;
    return f;
}

std::function<QCoro::Task<std::optional<MySrcImage_c>>()> &HelloMiravelSettingPage::pickImage()
{
    static std::function<QCoro::Task<std::optional<MySrcImage_c>>()> f = &helloDefaultPickImage;
    return f;
}

// The narrow layout holds all cards in one column; the wide one splits the same cards over rowBody
// and rowSBody. A new card has to be added to both forms. Each builder creates new widgets, so
// none is shared between layouts.
QWidget *HelloMiravelSettingPage::build()
{
    MyPageBaseVHParams_c p;
    p.title = u"Hi MiraV - 1"_s;
    p.columnBody = [] { return new MyPageContent({helloInfoCard(), helloRowsCard(), helloTimeCard()}); };
    p.rowBody = [] { return new MyPageContent({helloInfoCard()}); };
    p.rowSBody = [] { return new MyPageContent({helloRowsCard(), helloTimeCard()}); };
    auto *page = new MyPageBaseVH(p);
    page->setObjectName(u"HelloMiravelSettingPage"_s);
    return page;
}
