/*
 * Lays out a child widget inside a decorated card and works out the card's size, colour and place
 * from its options. The margin lies inside the widget but outside the painted card, so cardRect()
 * is what painting and the opaque face go by, while the layout keeps the content clear of margin
 * and padding together. Sizes are computed in applyMargins() and the face in placeFace(); both run
 * again on a rebuild event, and the face on a resize too. The titled variant stacks its own
 * widgets into the same layout.
 */
#include "kit/content_blocks.h"

#include "kit/kit_env.h"
#include "kit/kit_events.h"
#include "kit/layout_views.h"
#include "kit/opaque_face.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {
// A block of a fixed width stands in a wider place at that width: its content's height is asked
// at the block's own width, not at the width offered around it (a wrapping text gets its lines).
class ContentBlockLayout : public QVBoxLayout
{
public:
    using QVBoxLayout::QVBoxLayout;
    int heightForWidth(int w) const override
    {
        const QWidget *block = parentWidget();
        // A block fixed at 300 and offered 500 is asked for its height at 300. Without a fixed
        // width the maximum is Qt's very large default, so the offered width is used.
        return QVBoxLayout::heightForWidth(block ? std::min(w, block->maximumWidth()) : w);
    }
};
} // namespace

MySettingContentBlock::MySettingContentBlock(QWidget *child, Options o, QWidget *parent)
    : QWidget(parent), options(std::move(o)), m_child(child)
{
    // Under the content: made before it.
    m_face = new MyOpaqueFace(this, [this] { return color(); });
    m_layout = new ContentBlockLayout(this);
    m_layout->setSpacing(0);
    // May be null: the titled block passes none and fills the layout itself.
    if (child)
        m_layout->addWidget(child);
    // Writes into m_layout, so the layout has to exist by now.
    applyMargins();
    setSizePolicy(options.width ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                  options.height ? QSizePolicy::Fixed : QSizePolicy::Preferred);
}

MySettingContentBlock *MySettingContentBlock::inContent(QWidget *child, std::optional<MyEdgeInsets> margin,
                                                        std::optional<MyEdgeInsets> padding, std::optional<double> width,
                                                        QWidget *parent)
{
    Options o;
    // Insets not given keep the defaults of Options.
    if (margin)
        o.margin = *margin;
    if (padding)
        o.padding = *padding;
    o.width = width;
    auto *b = new MySettingContentBlock(child, o, parent);
    b->m_surfaceColour = true;
    // With a width the Fixed policy from the constructor stays; without one the block spreads
    // sideways. The vertical policy is carried over, as setSizePolicy() replaces both.
    if (!width)
        b->setSizePolicy(QSizePolicy::Expanding, b->sizePolicy().verticalPolicy());
    return b;
}

MySettingContentBlock *MySettingContentBlock::btnInContent(QWidget *child, std::optional<double> height,
                                                           std::optional<MyEdgeInsets> margin,
                                                           std::optional<MyEdgeInsets> padding, QWidget *parent)
{
    Options o;
    o.height = height;
    // An argument that is given replaces the whole default, not single sides of it.
    o.margin = margin.value_or(MyEdgeInsets{0, 15, 0, 0});
    o.padding = padding.value_or(MyEdgeInsets::all(15));
    o.borderRadius = MyBorderRadius::circular({30});
    auto *b = new MySettingContentBlock(child, o, parent);
    b->m_surfaceColour = true;
    b->setSizePolicy(QSizePolicy::Expanding, b->sizePolicy().verticalPolicy());
    return b;
}

QColor MySettingContentBlock::color() const
{
    // A colour set in the options wins over everything, then the surface colour of the two
    // factories; translucency matters only when neither applies.
    if (options.color)
        return *options.color;
    const MyTheme_c &t = MyKit_c::theme();
    if (m_surfaceColour)
        return t.blockColor;
    bool translucent;
    if (options.isTranslucent)
        translucent = *options.isTranslucent;
    else {
        // Left unset, translucency follows the background image: the mask colour when the store
        // has one, the plain block colour when it has none or there is no store.
        const MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
        translucent = s && s->getBackgroundImg().has_value();
    }
    return translucent ? t.contentDecoration.maskBlockColor : t.contentDecoration.blockColor;
}

QRectF MySettingContentBlock::cardRect() const { return options.margin.deflate(QRectF(rect())); }

void MySettingContentBlock::applyMargins()
{
    // The layout fills the whole widget, so margin and padding are added up to bring the content
    // inside the card.
    const QMarginsF m = options.margin.margins() + options.padding.margins();
    m_layout->setContentsMargins(int(std::round(m.left())), int(std::round(m.top())), int(std::round(m.right())),
                                 int(std::round(m.bottom())));
    // The width option measures the card, padding included, and is scaled by r(); the margin comes
    // on top unscaled. With a width of 400 and 10 on both sides the widget is r(400) + 20 wide.
    // The height works the same way.
    if (options.width)
        setFixedWidth(int(std::round(r(*options.width) + options.margin.horizontal())));
    if (options.height)
        setFixedHeight(int(std::round(r(*options.height) + options.margin.vertical())));
}

MyBorderRadius MySettingContentBlock::radius() const { return options.borderRadius.value_or(MyBorderRadius::circular({50})); }

void MySettingContentBlock::placeFace()
{
    QRect part = MyDecorationPainter::coveredBand(cardRect(), radius());
    if (options.border && options.border->width > 0) {
        // Rounded up to keep the face clear of the border: a border of 1.5 takes 2 pixels off each
        // side.
        const int w = int(std::ceil(options.border->width));
        part = part.adjusted(w, w, -w, -w);
    }
    m_face->setFace(part);
}

void MySettingContentBlock::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The face has its own rectangle, which does not follow the card by itself.
    placeFace();
}

QSize MySettingContentBlock::sizeHint() const { return QWidget::sizeHint(); }
QSize MySettingContentBlock::minimumSizeHint() const { return QWidget::minimumSizeHint(); }

bool MySettingContentBlock::event(QEvent *e)
{
    // The layout margins and fixed sizes hold numbers computed earlier, so they are worked out
    // anew here. The event still goes on to QWidget.
    if (e->type() == MyKitRebuildEvent_c::type()) {
        applyMargins();
        placeFace();
    }
    return QWidget::event(e);
}

void MySettingContentBlock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Put together at each paint, so a changed theme or option shows with the next repaint.
    MyBoxDecoration_c d;
    d.color = color();
    d.borderRadius = radius();
    d.border = options.border;
    d.boxShadow = options.boxShadow;
    MyDecorationPainter::paint(p, cardRect(), d);
}

// Builds a card from a title row, an optional info text and an optional child, one below the
// other. The base gets no child, because the title has to come first in the layout. Options is
// filled by position, so the values must stay in the order of its fields.
MySettingTitleContentBlock::MySettingTitleContentBlock(QString title, QWidget *child, TitleOptions t, QWidget *parent)
    : MySettingContentBlock(nullptr,
                            Options{t.height, t.width, t.padding, t.margin, MyBorderRadius::circular({50}), t.border, t.color, {},
                                    t.isTranslucent},
                            parent),
      title(std::move(title))
{
    // Reads the member: the parameter of the same name has been moved from by now.
    auto *titleView = new MyTextInnerLine(this->title, 20, Qt::AlignLeft, std::nullopt, t.titleSvgImg);
    // The card grows with its title: a long one wraps instead of ending in "…".
    titleView->maxLines = 0;
    auto *titleBox = new QWidget;
    auto *tl = new QHBoxLayout(titleBox);
    const int side = int(std::round(r(20)));
    tl->setContentsMargins(side, 0, side, 0);
    tl->addWidget(titleView);
    tl->addStretch(1);
    m_column << titleBox;
    // An empty info adds neither the text nor its gap.
    if (!t.info.isEmpty()) {
        auto *info = new MyTextCross(t.info);
        info->maxLines = 0;
        info->elide = false;
        info->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_column << new MySizedBox(std::nullopt, t.gap) << info;
    }
    // The gap goes in front of what it separates, so no empty space is left at the end when there
    // is no child.
    if (child)
        m_column << new MySizedBox(std::nullopt, t.gap) << child;
    for (QWidget *w : m_column)
        contentLayout()->addWidget(w);
    // At a fixed height the spare room gathers below the content instead of being spread between
    // the rows.
    if (t.height)
        contentLayout()->addStretch(1);
}
