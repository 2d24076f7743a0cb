/*
 * Builds widgets that fill a page frame and paints the framed picture. The two-layout page turns
 * its parameters into those of the base page, with an adaptive layout as the body, while the two
 * list views put their widgets in a scroll view. The picture takes its geometry from one chain:
 * side() from the page size, frameRect() from side(), pictureRect() from frameRect(). Painting
 * works through that chain anew on each paint event, so no size is stored.
 */
#include "shell/page_views.h"

#include "kit/decoration.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "shell/theme_store.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Empties p: the title and the three builders are moved out, so the caller must not use them
// afterwards.
MyPageBaseParams_c vhPageParams(MyPageBaseVHParams_c &p)
{
    MyPageBaseParams_c page;
    page.title = std::move(p.title);
    page.padding = p.padding;
    page.resizeToAvoidBottomInset = p.resizeToAvoidBottomInset;
    page.useBackgroundImage = p.useBackgroundImage;
    page.limitWidth = false;
    auto *adaptive = new MyAdaptiveLayout(std::move(p.columnBody), std::move(p.rowBody), std::move(p.rowSBody), p.bodyRatio,
                                          p.bodyRatio, p.enableAnimated);
    if (!p.columnWhenNarrow)
        adaptive->setColumnWhenNarrow(false);
    page.body = adaptive;
    return page;
}
} // namespace

// The base is built before m_adaptive, so body() can be read here; the cast relies on vhPageParams
// putting a MyAdaptiveLayout there.
MyPageBaseVH::MyPageBaseVH(MyPageBaseVHParams_c params, QWidget *parent)
    : MyPageBase(vhPageParams(params), parent), m_adaptive(static_cast<MyAdaptiveLayout *>(body()))
{
}

MyPageContent::MyPageContent(QList<QWidget *> views, std::optional<MyEdgeInsets> insets, QWidget *bottom, QWidget *parent)
    : QWidget(parent), m_bottom(bottom)
{
    setObjectName(QStringLiteral("pageContent"));
    m_scroll = new MyScrollView(insets.value_or(MyEdgeInsets{}), Qt::Vertical, std::move(views));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_scroll, 1);
    if (bottom)
        lay->addWidget(bottom);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

MyPageCenterContent::MyPageCenterContent(QList<QWidget *> views, QWidget *parent)
    : MyScrollView(MyEdgeInsets{}, Qt::Vertical, std::move(views), true, parent)
{
    setObjectName(QStringLiteral("pageCenterContent"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Centred across the column too: each view keeps its own width.
    for (int i = 0; i < contentLayout()->count(); ++i)
        if (QWidget *w = contentLayout()->itemAt(i)->widget())
            contentLayout()->setAlignment(w, Qt::AlignHCenter);
}

MyPageSvgImg::MyPageSvgImg(QString svgName, QWidget *parent) : QWidget(parent), svgName(std::move(svgName))
{
    setObjectName(QStringLiteral("pageSvgImg"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// With a page content of 1200 by 500, min(600, 500) / 1.5 gives about 333. ThemeStore comes first,
// then the kit's store with the window size; with neither, the side is 0 and nothing is painted.
double MyPageSvgImg::side()
{
    double width = 0, height = 0;
    if (MyStore::isRegistered<ThemeStore>()) {
        width = ThemeStore::to().pageContentWidth();
        height = ThemeStore::to().pageContentHeight();
    } else if (const MyThemeStoreBase *s = MyKit_c::themeStoreOrNull()) {
        width = s->windowWidth();
        height = s->windowHeight();
    }
    return std::max(0.0, std::min(width / 2, height) / 1.5);
}

double MyPageSvgImg::cornerRadius() { return std::trunc(side() / 7); }

QRectF MyPageSvgImg::frameRect() const
{
    // Whole inside its own box where that is smaller (a pane under other views).
    const double s = std::min({side(), double(width()), double(height())});
    return QRectF((width() - s) / 2, (height() - s) / 2, s, s);
}

QRectF MyPageSvgImg::pictureRect() const
{
    const QRectF f = frameRect();
    // Capped at half the frame, so a small frame yields an empty picture rectangle and not one of
    // negative size.
    const double in = std::min(r(30), f.width() / 2);
    return f.adjusted(in, in, -in, -in);
}

void MyPageSvgImg::paintEvent(QPaintEvent *)
{
    const QRectF f = frameRect();
    if (f.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The default image frame: style colour and shadows under, a border of side / 25 over.
    const MyThemeImageStyle_c &style = MyKit_c::theme().imageStyle;
    MyBoxDecoration_c under;
    under.color = style.backgroundColor;
    // Taken from the drawn frame, not cornerRadius(), so a frame shrunk to its widget keeps its
    // proportions: 210 wide gives 30.
    under.borderRadius = MyBorderRadius::pixels(std::trunc(f.width() / 7));
    under.boxShadow = style.shadows(f.width());
    MyDecorationPainter::paint(p, f, under);
    p.save();
    // Keeps the picture inside the rounded corners; the restore lifts the clip before the border
    // is drawn.
    p.setClipPath(MyDecorationPainter::outline(f, under));
    MySvgImage::paint(p, pictureRect(), svgName);  // dimmed at night as the user chose
    p.restore();
    MyBoxDecoration_c over;
    over.borderRadius = under.borderRadius;
    over.border = MyBorder_c{style.borderColor, f.width() / 25};
    MyDecorationPainter::paint(p, f, over);
}
