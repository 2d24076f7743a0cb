/*
 * Scrolls one line of text across the screen and provides the page that sets its text and colours.
 * Both pages work on one static configuration: the input edits its text, the colour rows replace
 * its colours, and save() writes the whole row. The banner reads text and font colour again at
 * each paint, so a late load or an edit shows at the next frame. The start button asks for full
 * screen, opens the banner page, and ends full screen after the awaited route call returns.
 */
#include "overlaylink/scroll_barrage.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/my_store.h"
#include "core/setting_key.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/inputs.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "overlaylink/lyric_style_controls.h"
#include "shell/page_views.h"
#include "shell/setting_store.h"
#include "shell/snv_route.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <cmath>

using namespace Qt::StringLiterals;

// ---- configuration ----

QString ScrollBarrageConfig_c::colorText(const QColor &c)
{
    // Gives #aarrggbb. The padding matters for small alpha values: alpha 0x0a with 66ccff prints
    // as a66ccff, seven digits, and becomes #0a66ccff. Unpadded, parseColor would refuse it for
    // its length.
    return u"#"_s + QString::number(c.rgba(), 16).rightJustified(8, u'0');
}

std::optional<QColor> ScrollBarrageConfig_c::parseColor(const QString &text)
{
    if (!text.startsWith(u'#'))
        return std::nullopt;
    bool ok = false;
    // Fails on an empty rest, on non-hex characters and on values beyond 32 bits. The length is
    // checked afterwards.
    const quint32 v = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Sizes include the '#'. Six digits carry no alpha and are made opaque: #66ccff becomes
    // 0xff66ccff. Eight digits are taken as they are, and other lengths such as #fff give none.
    if (text.size() == 7)
        return QColor::fromRgba(0xFF000000u | v);
    if (text.size() == 9)
        return QColor::fromRgba(v);
    return std::nullopt;
}

JsonNode_c ScrollBarrageConfig_c::toJson() const
{
    // An unset colour is written as null, so it stays distinct from a chosen colour that happens
    // to equal the default.
    return JsonNode_c::object({{u"text"_s, *text},
                               {u"fontColor"_s, fontColor ? JsonNode_c(colorText(*fontColor)) : JsonNode_c()},
                               {u"bgColor"_s, bgColor ? JsonNode_c(colorText(*bgColor)) : JsonNode_c()}});
}

std::optional<ScrollBarrageConfig_c> ScrollBarrageConfig_c::fromJsonStr(const QString &text)
{
    const auto node = JsonNode_c::parse(text);
    if (!node || !node->isObject())
        return std::nullopt;
    ScrollBarrageConfig_c c;
    const JsonNode_c t = node->value(u"text"_s);
    // A missing or null text is accepted, but a text of another type rejects the whole row. The
    // colours below are treated more mildly: a bad one costs that colour alone.
    if (!t.isNull() && !t.isString())
        return std::nullopt;
    *c.text = t.toString();
    if (const JsonNode_c f = node->value(u"fontColor"_s); f.isString())
        c.fontColor = parseColor(f.toString());
    if (const JsonNode_c b = node->value(u"bgColor"_s); b.isString())
        c.bgColor = parseColor(b.toString());
    return c;
}

ScrollBarrageConfig_c &ScrollBarrage_c::config()
{
    static ScrollBarrageConfig_c c;
    return c;
}

QCoro::Task<> ScrollBarrage_c::load()
{
    static bool loaded = false;
    if (loaded)
        co_return;
    // Both pages call load(). With the flag set before the await, opening the banner from the
    // settings page starts no second read that could overwrite fresh edits.
    loaded = true;
    const std::optional<QString> row = co_await snv_setting_detail::read(ScrollBarrageConfig_c::rowKey);
    if (row)
        if (auto c = ScrollBarrageConfig_c::fromJsonStr(*row))
            config() = *c;
}

void ScrollBarrage_c::save()
{
    snv_setting_detail::startWrite(ScrollBarrageConfig_c::rowKey, config().toJson().toJsonText());
}

// ---- banner ----

ScrollBarrageBanner_c::ScrollBarrageBanner_c(QWidget *parent) : QWidget(parent)
{
    m_clock.start();
    auto *t = new QTimer(this);
    t->setTimerType(Qt::PreciseTimer);
    connect(t, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // The tick just asks for a repaint about every 16 ms. The position comes from the elapsed
    // clock, so late or merged ticks make the motion coarser but not slower.
    t->start(16);
}

QString ScrollBarrageBanner_c::shownText() const
{
    const QString t = *ScrollBarrage_c::config().text;
    return t.isEmpty() ? u"请输入弹幕内容"_s : t;
}

double ScrollBarrageBanner_c::fontPixelSize() const
{
    // Uses the window's shorter side, so turning the window keeps the size. If r(100) is 100, a
    // 1920 by 1080 window gives (1080 - 100) / 1.5, about 653. The floor of 12 keeps tiny windows
    // from producing a zero or negative size, which QFont does not accept.
    const double side = std::min(window()->width(), window()->height());
    return std::max(12.0, (side - r(100)) / 1.5);
}

double ScrollBarrageBanner_c::speed() const
{
    // Pixels per second: a quarter of the longer side, so 1920 gives 480 and that side is crossed
    // in four seconds. Below 800 pixels the floor of 200 applies.
    return std::max(200.0, std::max(window()->width(), window()->height()) / 4.0);
}

double ScrollBarrageBanner_c::offsetAt(qint64 ms) const
{
    QFont f;
    f.setPixelSize(int(fontPixelSize()));
    const double textW = QFontMetricsF(f).horizontalAdvance(shownText());
    // One pass is the banner's length along the text plus the measured text width. With 1920 and
    // 1080 the run is 3000; at 480 pixels per second, 7 seconds make 3360, which wraps to 360.
    const double run = (turned() ? height() : width()) + textW;
    // fmod with a zero divisor would give NaN, and the text would have no valid position.
    if (run <= 0)
        return 0;
    return std::fmod(speed() * double(ms) / 1000.0, run);
}

void ScrollBarrageBanner_c::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f;
    f.setPixelSize(int(fontPixelSize()));
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(ScrollBarrage_c::config().shownFontColor());
    const QFontMetricsF fm(f);
    double along = width();
    double across = height();
    if (turned()) {
        // Moves the origin to the top right corner and turns the axes clockwise, so x runs down
        // the widget and y runs to the left. In a 1080 by 1920 widget the point (100, 50) lands at
        // (1030, 100). Length and breadth swap to match.
        p.translate(width(), 0);
        p.rotate(90);
        along = height();
        across = width();
    }
    // Starts at the far end and falls as the offset grows; it turns negative while the head of the
    // text is already past the near edge.
    const double x = along - offsetAt(m_clock.elapsed());
    // drawText takes the baseline, not the top, hence the ascent. With 1080 across, a line height
    // of 760 and an ascent of 600, the baseline is 160 + 600 = 760.
    p.drawText(QPointF(x, (across - fm.height()) / 2 + fm.ascent()), shownText());
}

// ---- pages ----

namespace {

QList<MySettingListItemData_c> scrollBarrageRows()
{
    auto &c = ScrollBarrage_c::config();
    QList<MySettingListItemData_c> rows;
    // Shared by both colour rows. The lambdas copy all they need, since a tap comes long after
    // this function has returned.
    const auto colour = [](const QString &title, const QString &icon, QColor shown, QColor preset,
                           std::function<void(QColor)> set) {
        MySettingListItemData_c row;
        row.title = title;
        row.normalAction = [icon, shown] { return new MySvg(icon, r(64), shown); };
        row.onItemTap = [title, shown, preset, set](MySettingList *, const MySettingListItemData_c &, int) {
            snvDetach(MyPopup::showSelectColor(shown, set, {preset}, title), "ScrollBarrage.colour");
        };
        return row;
    };
    rows << colour(u"字体颜色"_s, u"textSize"_s, c.shownFontColor(), QColor::fromRgba(0xFF66CCFF), [](QColor v) {
        ScrollBarrage_c::config().fontColor = v;
        ScrollBarrage_c::save();
    });
    rows << colour(u"背景颜色"_s, u"page"_s, c.shownBgColor(), QColor(0, 0, 0), [](QColor v) {
        ScrollBarrage_c::config().bgColor = v;
        ScrollBarrage_c::save();
    });
    MySettingListItemData_c reset;
    reset.title = u"恢复默认"_s;
    reset.normalAction = [] { return new MySimpleBtn_pointRight(); };
    reset.onItemTap = [](MySettingList *, const MySettingListItemData_c &, int) {
        MyAlertOptions_c o;
        o.closeOnConfirm = true;
        o.onConfirm = [] {
            // Replaces the whole configuration, the text included, and not just the two colours
            // listed above.
            ScrollBarrage_c::config() = ScrollBarrageConfig_c();
            ScrollBarrage_c::save();
            return QVariant(true);
        };
        snvDetach([](MyAlertOptions_c o) -> QCoro::Task<> { co_await MyPopup::showAlert(u"是否恢复默认设置？"_s, o); }(o),
                  "ScrollBarrage.reset");
    };
    rows << reset;
    return rows;
}

QWidget *scrollBarrageInfo()
{
    auto *box = new QWidget();
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    MyInputParams ip;
    // The editor receives the configuration's text object itself, which is why the two callbacks
    // below have nothing to copy and just start the write.
    ip.value = ScrollBarrage_c::config().text;
    ip.hintText = u"弹幕内容"_s;
    ip.onTapOutside = [](MyInputBaseEditor &) { ScrollBarrage_c::save(); };
    ip.onEditingComplete = [] { ScrollBarrage_c::save(); };
    v->addWidget(new MyInput(ip, std::nullopt, true));
    v->addWidget(MyFullBtn::inContent(
        [] {
            // The coroutine captures nothing, so it does not depend on the button or the page
            // while it waits.
            snvDetach([]() -> QCoro::Task<> {
                SettingStore *s = MyStore::tryFind<SettingStore>();
                // Without a settings store the full-screen step is skipped, but the pause and the
                // banner page still follow.
                if (s) {
                    auto full = s->setFullScreen(true, true);
                    co_await std::move(full);
                }
                co_await QCoro::sleepFor(std::chrono::milliseconds(500));
                co_await SnvRoute_c::toNamedRaw(u"/plugins/scrollBarrage/view"_s);
                // Looked up again instead of reusing the first pointer, because the store may have
                // gone during the long wait on the banner page.
                if (SettingStore *st = MyStore::tryFind<SettingStore>()) {
                    auto leave = st->setFullScreen(false, true);
                    co_await std::move(leave);
                }
            }(),
                      "ScrollBarrage.start");
        },
        u"全屏开始"_s));
    MyTitleBlockOptions_c o;
    o.info = u"Sonvia 插件\n• 全屏滚动弹幕"_s;
    return new MySettingTitleContentBlock(SnvTranslationExtension::xtr(u"plugin_scrollBarrage"_s), box, o);
}

// The banner page: the background colour, a bar with the back button, the banner.
class ScrollBarrageViewPage_c : public QWidget
{
public:
    ScrollBarrageViewPage_c()
    {
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        auto *bar = new QWidget();
        bar->setFixedHeight(int(r(100)));
        auto *h = new QHBoxLayout(bar);
        h->setContentsMargins(int(r(30)), 0, 0, 0);
        MyBtnParams back;
        back.svgName = u"pointLeft_full_mini"_s;
        back.onTap = [] { SnvRoute_c::back(); };
        h->addWidget(new MyBtn(back));
        h->addStretch();
        v->addWidget(bar);
        banner = new ScrollBarrageBanner_c();
        // Takes all the height the bar leaves. The banner's own size sets the scroll distance and
        // the centring, while font size and speed follow the window. The layout makes this page
        // its parent, so it is deleted with the page.
        v->addWidget(banner, 1);
    }
    ScrollBarrageBanner_c *banner;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The banner paints no background of its own, so this fill shows behind its text.
        p.fillRect(rect(), ScrollBarrage_c::config().shownBgColor());
    }
};

} // namespace

QWidget *ScrollBarrage_c::settingPage()
{
    snvDetach(load(), "ScrollBarrage.load");
    MyPageBaseVHParams_c p;
    p.title = u"Hi MiraV - 2"_s;
    p.bodyRatio = 0.5;
    // The input and the rows read the configuration when these builders run, not when the page
    // object is set up.
    p.columnBody = [] { return new MyPageContent({scrollBarrageInfo(), LyricStyleCtl::settingList(scrollBarrageRows())}); };
    p.rowBody = [] { return new MyPageContent({scrollBarrageInfo()}); };
    p.rowSBody = [] { return new MyPageContent({LyricStyleCtl::settingList(scrollBarrageRows())}); };
    return new MyPageBaseVH(p);
}

QWidget *ScrollBarrage_c::viewPage()
{
    // Needed when this route is opened directly; after the settings page has started the load,
    // this call returns at once.
    snvDetach(load(), "ScrollBarrage.load");
    return new ScrollBarrageViewPage_c();
}

void ScrollBarrage_c::registerRoutes()
{
    SnvRoute_c::registerPage(u"/plugins/scrollBarrage/setting"_s, [](const QVariant &) { return settingPage(); });
    SnvRoute_c::registerPage(u"/plugins/scrollBarrage/view"_s, [](const QVariant &) { return viewPage(); });
}
