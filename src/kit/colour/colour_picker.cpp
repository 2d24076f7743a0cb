/*
 * Builds the picker's widgets and keeps them all on one colour, m_color. Swatches, wheel, opacity
 * bar and recent chips report through callbacks that end in pick(), which stores the colour,
 * updates the other views and then tells the owner. Finished choices go on to remember(), which
 * rebuilds the recent row; a drag on the wheel or the bar gets there at its release. The selection
 * marks are worked out from m_color by syncMarks(), so it has to run after anything that changes
 * the colour or the chips.
 */
#include "kit/colour/colour_picker.h"

#include "kit/colour/colour_chip.h"
#include "kit/colour/colour_paint.h"
#include "kit/colour/colour_wheel.h"
#include "kit/colour/opacity_bar.h"
#include "kit/colour/primary_swatches.h"
#include "kit/design_units.h"
#include "kit/switches.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "kit/wrap_layout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QString rgbName(QRgb rgb)
{
    return QColor::fromRgb(rgb).name(QColor::HexRgb);
}

// fromRgb ignores the alpha bits of a QRgb and gives an opaque colour, so the alpha is set
// separately.
QColor withAlpha(QRgb rgb, int alpha)
{
    QColor c = QColor::fromRgb(rgb);
    c.setAlpha(alpha);
    return c;
}

MyText *caption(const QString &text)
{
    return new MyText(text, MyTextStyle::cross());
}
} // namespace

MyColorPicker::MyColorPicker(QColor initial, QList<QColor> recent, std::function<void(QColor)> onChange, QWidget *parent)
    : QWidget(parent), m_onChange(std::move(onChange)), m_color(initial.isValid() ? initial : QColor(Qt::black))
{
    setObjectName(u"colorPicker"_s);
    // Invalid colours, repeats and whatever comes after five accepted ones are dropped; the order
    // given is kept.
    for (const QColor &c : recent)
        if (c.isValid() && m_recent.size() < maxRecent && !m_recent.contains(c))
            m_recent.append(c);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(r(30)));

    // The current colour and its code.
    auto *now = new QWidget();
    auto *nowRow = new QHBoxLayout(now);
    nowRow->setContentsMargins(0, 0, 0, 0);
    nowRow->setSpacing(int(r(30)));
    m_preview = new MyColorChip(m_color, 120, 30);
    m_preview->setObjectName(u"colorPreview"_s);
    m_code = new MyText(MyColorPaint_c::hexText(m_color), MyTextStyle::main(kindLabelUnits));
    m_code->setObjectName(u"colorCode"_s);
    nowRow->addWidget(m_preview);
    nowRow->addWidget(m_code, 1);
    column->addWidget(now);

    // The two kinds, their labels in the main text style.
    const int startKind = MyPrimarySwatches_c::swatchOf(m_color) >= 0 ? 0 : 1;
    m_kinds = new MySwitchText({u"推荐"_s, u"自定义"_s}, startKind, [this](int i) { setKind(i); });
    m_kinds->setObjectName(u"colorKinds"_s);
    m_kinds->slotPainter = [this](QPainter &p, const QRectF &slot, int index, bool fg) {
        const QString text = m_kinds->texts.value(index);
        MyTextPainter::paint(p, slot, text, fg ? MyTextStyle::main(kindLabelUnits, QColor(Qt::white)) : MyTextStyle::main(kindLabelUnits),
                             Qt::AlignCenter);
    };
    column->addWidget(m_kinds);

    // The swatches: every primary, then the shades of the one picked.
    m_swatchPage = new QWidget();
    auto *swatchColumn = new QVBoxLayout(m_swatchPage);
    swatchColumn->setContentsMargins(0, 0, 0, 0);
    swatchColumn->setSpacing(int(r(30)));
    const QList<MyPrimarySwatch_c> &swatches = MyPrimarySwatches_c::all();
    // The callback keeps the index, not the colour, as it needs the swatch's shades as well. The
    // alpha comes from m_color at the time of the tap, so choosing a swatch leaves the opacity as
    // it was.
    for (int i = 0; i < swatches.size(); ++i) {
        auto *chip = new MyColorChip(QColor::fromRgb(swatches[i].primary), swatchUnits, swatchRadiusUnits,
                                     [this, i] {
                                         // Shown before pick(), which then finds this primary in
                                         // m_shownPrimary and does not fill the shades a second
                                         // time.
                                         showShadesOf(i);
                                         const QColor c = withAlpha(MyPrimarySwatches_c::all()[i].primary, m_color.alpha());
                                         pick(c, From::Swatch);
                                         remember(c);
                                     });
        chip->setObjectName(u"colorPrimary"_s + rgbName(swatches[i].primary));
        m_primaries << chip;
    }
    swatchColumn->addWidget(chipRow(m_primaries));
    for (int i = 0; i < 10; ++i) {
        // White is a placeholder until showShadesOf() fills the chip. The callback asks the chip
        // for its colour when tapped, since the same ten chips serve whichever primary is shown.
        auto *chip = new MyColorChip(Qt::white, swatchUnits, swatchRadiusUnits);
        chip->onTap = [this, chip] {
            const QColor c = withAlpha(chip->color().rgb(), m_color.alpha());
            pick(c, From::Swatch);
            remember(c);
        };
        // The chip was made without onTap, so its constructor left out the cursor and the tab
        // focus.
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFocusPolicy(Qt::TabFocus);
        m_shades << chip;
    }
    m_shadeRow = new QWidget();
    auto *shadeColumn = new QVBoxLayout(m_shadeRow);
    shadeColumn->setContentsMargins(0, 0, 0, 0);
    shadeColumn->setSpacing(int(r(20)));
    shadeColumn->addWidget(caption(u"色调"_s));
    shadeColumn->addWidget(chipRow(m_shades));
    swatchColumn->addWidget(m_shadeRow);
    column->addWidget(m_swatchPage);

    // The wheel.
    m_wheelPage = new QWidget();
    auto *wheelRow = new QHBoxLayout(m_wheelPage);
    wheelRow->setContentsMargins(0, 0, 0, 0);
    m_wheel = new MyColorWheel(m_color);
    m_wheel->onChange = [this](QColor c) { pick(c, From::Wheel); };
    m_wheel->onChangeEnd = [this](QColor c) { remember(c); };
    wheelRow->addStretch(1);
    wheelRow->addWidget(m_wheel);
    wheelRow->addStretch(1);
    column->addWidget(m_wheelPage);

    // The opacity.
    column->addWidget(caption(u"不透明度"_s));
    m_opacity = new MyColorOpacityBar(m_color);
    m_opacity->onChange = [this](int a) {
        // Built on m_color, so red, green and blue stay those of the picker and the bar supplies
        // the alpha alone.
        QColor c = m_color;
        c.setAlpha(a);
        pick(c, From::Opacity);
    };
    // The bar sends its last change before it reports the end, so m_color already holds the final
    // alpha here.
    m_opacity->onChangeEnd = [this](int) { remember(m_color); };
    column->addWidget(m_opacity);

    // The recent colours.
    m_recentBlock = new QWidget();
    auto *recentColumn = new QVBoxLayout(m_recentBlock);
    recentColumn->setContentsMargins(0, 0, 0, 0);
    recentColumn->setSpacing(int(r(20)));
    recentColumn->addWidget(caption(u"最近使用"_s));
    m_recentRow = new QWidget();
    auto *recentWrap = new MyWrapLayout(swatchSpacing, 0, m_recentRow);
    recentWrap->setLineSpacing(swatchSpacing);
    recentColumn->addWidget(m_recentRow);
    column->addWidget(m_recentBlock);
    column->addStretch(1);

    // These calls need every widget above to exist. syncMarks() comes last because it compares the
    // colours of the shade chips and the recent chips, which the first two calls set up.
    showShadesOf(MyPrimarySwatches_c::swatchOf(m_color));
    rebuildRecent();
    setKind(startKind);
    syncMarks();
}

QWidget *MyColorPicker::chipRow(const QList<MyColorChip *> &chips)
{
    auto *row = new QWidget();
    auto *wrap = new MyWrapLayout(swatchSpacing, 0, row);
    wrap->setLineSpacing(swatchSpacing);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (MyColorChip *chip : chips)
        wrap->addWidget(chip);
    return row;
}

void MyColorPicker::setKind(int kind)
{
    // Any value but 1 falls back to the swatches.
    m_kind = kind == 1 ? 1 : 0;
    // The switch calls setKind() itself, so it is set only when it stands on the other kind.
    if (m_kinds->current() != m_kind)
        m_kinds->setCurrent(m_kind);
    m_swatchPage->setVisible(m_kind == 0);
    m_wheelPage->setVisible(m_kind == 1);
}

void MyColorPicker::showShadesOf(int primary)
{
    const QList<MyPrimarySwatch_c> &swatches = MyPrimarySwatches_c::all();
    // An index out of range, such as the -1 of swatchOf(), becomes -1 and hides the whole shade
    // row with its caption.
    m_shownPrimary = primary >= 0 && primary < swatches.size() ? primary : -1;
    m_shadeRow->setVisible(m_shownPrimary >= 0);
    if (m_shownPrimary < 0)
        return;
    const QList<QRgb> &shades = swatches[m_shownPrimary].shades;
    for (int i = 0; i < m_shades.size(); ++i) {
        // value() gives 0 past the end of the list, so a shorter list would show black chips
        // rather than read out of bounds.
        const QRgb rgb = shades.value(i);
        m_shades[i]->setColor(QColor::fromRgb(rgb));
        m_shades[i]->setObjectName(u"colorShade"_s + rgbName(rgb));
    }
}

void MyColorPicker::pick(QColor c, From from)
{
    m_color = c;
    // The wheel keeps finer hue, saturation and value than a QColor stores, so handing its own
    // colour back could shift its marks. The setColor() calls here do not trigger onChange, so no
    // loop arises.
    if (from != From::Wheel)
        m_wheel->setColor(c);
    m_opacity->setColor(c);
    m_preview->setColor(c);
    m_code->setText(MyColorPaint_c::hexText(c));
    // A colour that belongs to no swatch leaves the shades on show as they are.
    const int primary = MyPrimarySwatches_c::swatchOf(c);
    if (primary >= 0 && primary != m_shownPrimary)
        showShadesOf(primary);
    syncMarks();
    // Told last, so an owner that asks for color() or shownPrimary() in the callback gets the new
    // state.
    if (m_onChange)
        m_onChange(c);
}

void MyColorPicker::syncMarks()
{
    // rgb() drops the alpha, so a half see-through red still marks the opaque red shade. The
    // recent chips compare with alpha, since there the two are separate entries.
    const QRgb rgb = m_color.rgb();
    for (MyColorChip *chip : std::as_const(m_primaries))
        chip->setSelected(MyPrimarySwatches_c::swatchOf(m_color) == m_primaries.indexOf(chip));
    for (MyColorChip *chip : std::as_const(m_shades))
        chip->setSelected(chip->color().rgb() == rgb);
    for (MyColorChip *chip : std::as_const(m_recentChips))
        chip->setSelected(chip->color().rgba() == m_color.rgba());
}

void MyColorPicker::remember(QColor c)
{
    // A known colour keeps its place: the row is not reordered and its chips are not rebuilt.
    for (const QColor &known : std::as_const(m_recent))
        if (known.rgba() == c.rgba())
            return;
    // Newest first; with five in the list, a sixth pushes out the last one.
    m_recent.prepend(c);
    while (m_recent.size() > maxRecent)
        m_recent.removeLast();
    rebuildRecent();
    // The rebuilt chips start unselected.
    syncMarks();
}

void MyColorPicker::rebuildRecent()
{
    QLayout *wrap = m_recentRow->layout();
    for (MyColorChip *chip : std::as_const(m_recentChips)) {
        // deleteLater() acts once control is back in the event loop, so the old chip leaves the
        // layout and is hidden now, or it would overlap the new ones until then.
        wrap->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_recentChips.clear();
    for (const QColor &c : std::as_const(m_recent)) {
        // The colour is captured by value, as m_recent may change later. The tap does not call
        // remember(): the colour is in the list already.
        auto *chip = new MyColorChip(c, swatchUnits, swatchRadiusUnits, [this, c] { pick(c, From::Recent); });
        chip->setObjectName(u"colorRecent"_s + c.name(QColor::HexArgb));
        wrap->addWidget(chip);
        m_recentChips << chip;
    }
    m_recentBlock->setVisible(!m_recent.isEmpty());
}
