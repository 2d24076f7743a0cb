/*
 * Supplies the colours, block background, buttons and rebuildable body for controls that may sit
 * on a masked background. MoreMaskColors_c::current chooses between the mask's colours and the kit
 * theme's, and the paint code calls it on each paint instead of storing the result, so a repaint
 * is enough to pick up a change of theme or mask.
 */
#include "nowplaying/more_blocks.h"

#include "kit/buttons.h"
#include "kit/decoration.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "nowplaying/warp_icons.h"
#include "shell/music_warp_mask_style.h"
#include "shell/theme_store.h"

#include <QMouseEvent>
#include <cmath>

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

MoreMaskColors_c MoreMaskColors_c::current(std::optional<bool> maskStyle)
{
    const MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    const bool light = !t || t->isLight();
    const auto *themes = MyStore::tryFind<ThemeStore>();
    // An explicit argument wins. Otherwise a mask is assumed when there is no ThemeStore, or when
    // the store has a crude mask style.
    const bool mask = maskStyle.value_or(!themes || themes->tryCrudeMaskStyle().has_value());
    MoreMaskColors_c c;
    c.border = light ? QColor(255, 255, 255, 51) : QColor(200, 200, 200, 26);
    // Without a kit theme store the mask colours are used even if the caller passed false, so the
    // kit theme is read only when a store exists.
    if (mask || !t) {
        const MusicWarpCrudeMaskStyle_c style = MusicWarpCrudeMaskStyle_c::of(light);
        c.text = style.color;
        c.secondary = style.secondColor;
        c.fill = style.blockColor;
    } else {
        // No mask over the background: the kit's own text and block colours.
        const MyTheme_c &theme = MyKit_c::theme();
        c.text = theme.textMainColor;
        c.secondary = theme.textCrossColor;
        c.fill = theme.contentDecoration.blockColor;
    }
    return c;
}

QColor moreText() { return MoreMaskColors_c::current().text; }

void MoreBlock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const MoreMaskColors_c c = MoreMaskColors_c::current();
    p.setPen(QPen(c.border, 1));
    p.setBrush(c.fill);
    const double rad = r(40);
    // The half-pixel inset centres the 1 px border on the edge pixels; without it the outer half
    // would be clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rad, rad);
}

MyBtn *moreButton(const QString &text, std::function<void()> tap, QWidget *parent, std::optional<QString> svgImg)
{
    MyBtnParams bp;
    if (!text.isEmpty())
        bp.text = text;
    // The presence of the value decides, so even an empty string makes an icon button and leaves
    // the width unset.
    const bool iconOnly = svgImg.has_value();
    bp.svgImg = std::move(svgImg);
    bp.onTap = std::move(tap);
    bp.size = r(160);
    if (!iconOnly)
        bp.width = r(420);
    auto *b = new MyBtn(bp, parent);
    // While a mask is drawn: selected in the accent colour, else the block fill and border.
    b->painter.redecorate = [](const MyBtnPainter &btn, MyBoxDecoration_c themes) {
        const auto *store = MyStore::tryFind<ThemeStore>();
        // Looked up at each call, so the button follows a mask that is switched on or off later. A
        // missing store counts as masked, as in MoreMaskColors_c::current.
        if (store && !store->tryCrudeMaskStyle())
            return themes;
        const MoreMaskColors_c c = MoreMaskColors_c::current(true);
        MyBoxDecoration_c d;
        d.shape = themes.shape;
        d.color = btn.params.selected ? QColor::fromRgba(0xFF66CCFF) : c.fill;
        if (!btn.params.selected)
            d.border = MyBorder_c{c.border, 1};
        // A quarter of the size, in whole pixels: 50 gives 12. Other shapes get no radius.
        if (d.shape == MyBoxShape_e::rectangle)
            d.borderRadius = MyBorderRadius::pixels(std::trunc(btn.size() / 4.0));
        return d;
    };
    return b;
}

QWidget *moreStepperBody(std::function<QWidget *()> build, std::function<StreamzqSubscription_c(std::function<void()>)> listen)
{
    auto *box = new QWidget;
    auto *lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    // Shared with the callback below, so both see the current child; the QPointer turns null if
    // that child is destroyed elsewhere.
    auto holder = std::make_shared<QPointer<QWidget>>(build());
    lay->addWidget(*holder);
    auto sub = std::make_shared<StreamzqSubscription_c>(listen([box, lay, holder, build] {
        // Deletion is deferred because the change may come from a handler of the old child that is
        // still running.
        if (*holder)
            (*holder)->deleteLater();
        *holder = build();
        lay->addWidget(*holder);
    }));
    // The callback holds raw pointers to the box and its layout, so the subscription must end with
    // the box. This connection also keeps the subscription alive until then.
    QObject::connect(box, &QObject::destroyed, [sub] { sub->reset(); });
    return box;
}

MoreIconBtn::MoreIconBtn(QString icon, std::function<void()> tap, double size, bool bare, QWidget *parent)
    : QWidget(parent), m_icon(std::move(icon)), m_tap(std::move(tap)), m_bare(bare)
{
    setFixedSize(int(size), int(size));
    setCursor(Qt::PointingHandCursor);
}

void MoreIconBtn::setIcon(const QString &icon)
{
    m_icon = icon;
    update();
}

void MoreIconBtn::setSelected(bool on)
{
    // Has no visible effect on a bare button, which paints only its icon.
    m_selected = on;
    update();
}

void MoreIconBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const MoreMaskColors_c c = MoreMaskColors_c::current();
    QColor tint = m_bare ? QColor(Qt::white) : c.text;
    if (!m_bare) {
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double rad = std::trunc(height() / 4.0);
        if (m_selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(0xFF66CCFF));
            tint = Qt::white;
        } else {
            p.setPen(QPen(c.border, 1));
            p.setBrush(c.fill);
        }
        p.drawRoundedRect(box, rad, rad);
    }
    // The icon takes half the width, centred: 40 px at an offset of 20 in an 80 px button.
    const double s = width() * 0.5;
    snvWarpIcon(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), m_icon, tint);
}

void MoreIconBtn::mouseReleaseEvent(QMouseEvent *e)
{
    // A press that is dragged off the button and released outside does not count as a tap.
    if (m_tap && rect().contains(e->position().toPoint()))
        m_tap();
}
