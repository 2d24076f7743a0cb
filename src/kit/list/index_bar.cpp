/*
 * Draws a strip of tags and turns a pointer's position into a chosen tag. The mouse handlers call
 * pointerDown, pointerMove and pointerUp; the first two go through handleTap to notifyTapIndex,
 * which stores the index, passes it to a throttle for the list and refreshes the bubble. The strip
 * also slides by itself: setStripOffset checks the last finger position again, so the tag can
 * change under a finger that rests. m_lastY and m_current are cleared on release, and a set
 * m_lastY marks a press in progress.
 */
#include "kit/list/index_bar.h"

#include "kit/animation_stop.h"
#include "kit/kit_env.h"
#include "kit/painted_texts.h"
#include "kit/route.h"
#include "kit/theme.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

MyIndexBar::MyIndexBar(Params params, QWidget *parent) : QWidget(parent), m_p(std::move(params))
{
    setObjectName(u"indexBar"_s);
    setCursor(Qt::PointingHandCursor);
    // Tags past the strip's ends are reached by sliding it.
    MyPaintedTexts_c::setScrollsItsTexts(this);
    // Header tags come first, so an index below headerTags.size() is a header tag; setTags keeps
    // the same order.
    m_useTagList = m_p.headerTags + m_p.tags;
    if (m_p.controller)
        m_listSub = m_p.controller->addWatcher([this] { followList(); });
    QPointer<MyIndexBar> self = this;
    // The bubble is inserted through the overlay manager and not as a child of the bar. Until that
    // succeeds m_bubble is null and refreshBubble does nothing.
    m_insertTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(100), [self] {
        if (!self || !MyOverlayManager::getState())
            return;
        auto *bubble = new QWidget;
        bubble->setObjectName(u"indexBubble"_s);
        // The bubble must not catch the pointer that is sliding along the strip.
        bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (MyOverlayManager::insert(bubble)) {
            bubble->hide();
            self->m_bubble = bubble;
        } else {
            delete bubble;
        }
    });
}

MyIndexBar::~MyIndexBar()
{
    stopStripAnimation();
    if (m_bubble)
        m_bubble->deleteLater();
    // An id is still set if the bar goes during a press. The registered check captures this bar,
    // so it has to be removed.
    if (m_focusCheckId && m_p.controller)
        m_p.controller->clearFocusCheckFunc(m_focusCheckId);
}

double MyIndexBar::cellHeight() { return r(60); }

// A bar without a controller has no list to follow and counts as filled.
bool MyIndexBar::holdsItems() const { return !m_p.controller || m_p.controller->itemCount() > 0; }

void MyIndexBar::setVisible(bool visible)
{
    // The wish is kept apart from the actual state, so a bar over an empty list can appear once
    // items arrive.
    m_wanted = visible;
    QWidget::setVisible(visible && holdsItems());
}

void MyIndexBar::followList()
{
    const bool show = m_wanted && holdsItems();
    // The two are equal exactly when the state is wrong: it should show but is hidden, or should
    // hide but is not. The base method is called so that m_wanted keeps the caller's wish.
    if (show == isHidden())
        QWidget::setVisible(show);
    if (isVisible())
        askShownOverItems();
}

void MyIndexBar::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    askShownOverItems();
}

// Called when the bar is shown and when the list changes, since either can come last. The flag
// limits the request to one for the bar's lifetime.
void MyIndexBar::askShownOverItems()
{
    if (m_itemsAsked || !m_p.onShownOverItems || !m_p.controller || m_p.controller->itemCount() == 0)
        return;
    m_itemsAsked = true;
    QPointer<MyIndexBar> self = this;
    m_itemsTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(0), [self] {
        // Checked again because the list may have been emptied since the timer was started.
        if (self && self->m_p.onShownOverItems && self->holdsItems())
            self->m_p.onShownOverItems();
    });
}

void MyIndexBar::setTags(QStringList tags, QStringList headerTags)
{
    m_p.tags = std::move(tags);
    m_p.headerTags = std::move(headerTags);
    m_useTagList = m_p.headerTags + m_p.tags;
    // A shorter tag list lowers the largest offset, so the current one is clamped again. That call
    // returns early if the offset stays, hence the separate update.
    setStripOffset(m_offset);
    update();
}

double MyIndexBar::maxStripOffset() const
{
    // 28 tags of 60 pixels in an area of 1000 give 680; a strip that fits gives 0 and cannot
    // slide.
    return std::max(0.0, m_useTagList.size() * cellHeight() - contentsRect().height());
}

double MyIndexBar::stripWidth() { return r(50); }

QSize MyIndexBar::sizeHint() const { return {int(stripWidth()), int(m_useTagList.size() * cellHeight()) + contentsMargins().top() + contentsMargins().bottom()}; }

void MyIndexBar::setStripOffset(double offset)
{
    const double v = std::clamp(offset, 0.0, maxStripOffset());
    if (v == m_offset)
        return;
    m_offset = v;
    update();
    followFinger();
}

// Uses the bar top saved by the last handleTap. With an offset of 120 and the finger 90 pixels
// below the top, cells of 60 give index 3.
void MyIndexBar::followFinger()
{
    if (!m_lastY || m_useTagList.isEmpty())
        return;
    const int index = int((m_offset + *m_lastY - m_barTop) / cellHeight());
    notifyTapIndex(index);
}

void MyIndexBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect area = contentsRect();
    p.setClipRect(area);
    for (int i = 0; i < m_useTagList.size(); ++i) {
        const QRectF cell(area.x(), area.y() + i * cellHeight() - m_offset, area.width(), cellHeight());
        // Cells outside the visible area are skipped, so painting a long strip costs no more text
        // than can be seen.
        if (cell.bottom() < area.top() || cell.top() > area.bottom())
            continue;
        const bool current = m_current && *m_current == i;
        MyTextPainter::paint(p, cell, m_useTagList[i], current ? MyTextStyle::main(38) : MyTextStyle::cross(38), Qt::AlignCenter);
    }
}

// A missing index counts as 0. With five tags and autoReset, -1 gives the first tag and 7 gives
// the last with index 4; without autoReset both give no tag and return the index unchanged. An
// empty strip never gives a tag.
QPair<std::optional<QString>, int> MyIndexBar::getTag(std::optional<int> index, bool autoReset) const
{
    int i = index.value_or(0);
    if (i < 0) {
        if (!autoReset)
            return {std::nullopt, i};
        i = 0;
    }
    if (i < m_useTagList.size())
        return {m_useTagList[i], i};
    if (autoReset && !m_useTagList.isEmpty())
        return {m_useTagList.last(), int(m_useTagList.size()) - 1};
    return {std::nullopt, i};
}

bool MyIndexBar::notifyTapIndex(int index)
{
    const auto [tag, i] = getTag(index, true);
    // Moving within one cell ends here, so haptics, bubble and list react only to a new tag.
    if (!tag || (m_current && *m_current == i))
        return false;
    m_current = i;
    if (!m_tapEvent)
        m_tapEvent = std::make_unique<EventzqThrottle_c<int>>(std::chrono::milliseconds(300), [this](const int &v) { handleTapEvent(v); }, true);
    m_tapEvent->notify(i);
    HapticFeedbackUtil_c::lite();
    update();
    refreshBubble();
    return true;
}

// Looks the index up without autoReset, so one that no longer exists is dropped and not moved to
// another tag. Header tags do not move the list while sliding. The callback counts from the first
// ordinary tag: with two header tags, index 5 is reported as 3.
void MyIndexBar::handleTapEvent(int index)
{
    const auto [tag, i] = getTag(index, false);
    if (!tag || i < m_p.headerTags.size())
        return;
    if (m_p.onTagFocus)
        m_p.onTagFocus(i - int(m_p.headerTags.size()), *tag);
}

bool MyIndexBar::handleTap(double y, double pointDy, bool resetAutoScroll)
{
    m_lastY = y;
    if (m_useTagList.isEmpty())
        return false;
    if (!isVisible() && !testAttribute(Qt::WA_WState_Created))
        return false;
    const QRect area = contentsRect();
    m_barTop = mapToGlobal(area.topLeft()).y();
    m_barHeight = area.height();
    // Above the strip this is negative and past its end too large; notifyTapIndex turns these into
    // the first and the last tag.
    const int index = int(std::floor((y - m_barTop + m_offset) / cellHeight()));
    if (!notifyTapIndex(index))
        return false;
    if (!resetAutoScroll)
        return true;
    // In a bar 1000 high, the top 250 pixels scroll up unless the finger is moving down, and the
    // bottom 250 scroll down unless it is moving up. This is reached only when the tag has
    // changed.
    if (y <= m_barTop + m_barHeight / 4 && pointDy <= 0)
        setAutoScroll(AutoScroll::Up);
    else if (y >= m_barTop + 3 * m_barHeight / 4 && pointDy >= 0)
        setAutoScroll(AutoScroll::Down);
    else
        setAutoScroll(AutoScroll::None);
    return true;
}

void MyIndexBar::stopStripAnimation()
{
    myStopAnimation(m_anim);
}

void MyIndexBar::animateStripTo(double target, int ms, QEasingCurve::Type curve)
{
    // Two running animations would both write the offset, so the old one stops first.
    stopStripAnimation();
    if (ms <= 0) {
        setStripOffset(target);
        return;
    }
    auto *a = new QVariantAnimation(this);
    a->setStartValue(m_offset);
    a->setEndValue(target);
    a->setDuration(ms);
    a->setEasingCurve(curve);
    connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setStripOffset(v.toDouble()); });
    m_anim = a;
    // The animation deletes itself when it stops, and m_anim, a QPointer, becomes null with it.
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

void MyIndexBar::setAutoScroll(AutoScroll state)
{
    // Repeated moves in the same quarter leave the running animation alone instead of restarting
    // it.
    if (state == m_auto)
        return;
    m_auto = state;
    switch (state) {
    case AutoScroll::Down: {
        const double end = maxStripOffset();
        // Two milliseconds per pixel keep the speed the same from any offset: 300 pixels left take
        // 600 ms.
        if (m_offset < end)
            animateStripTo(end, int((end - m_offset) * 2), QEasingCurve::Linear);
        break;
    }
    case AutoScroll::Up:
        if (m_offset > 0)
            animateStripTo(0, int(m_offset * 2), QEasingCurve::Linear);
        break;
    case AutoScroll::None: stopStripAnimation(); break;
    }
}

void MyIndexBar::createScrollToCenter(int index)
{
    removeScrollToCenter();
    // Brings the tag's top edge to the middle of the area: index 20 with cells of 60 in an area of
    // 600 gives 900. Tags in the first half page give zero or less and leave the strip where it
    // is.
    double target = index * cellHeight() - contentsRect().height() / 2.0;
    if (target <= 0)
        return;
    target = std::min(target, maxStripOffset());
    QPointer<MyIndexBar> self = this;
    m_centreTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [self, target] {
        if (!self)
            return;
        // The curve overshoots its target; setStripOffset clamps this at the ends of the strip.
        self->animateStripTo(target, 500, QEasingCurve::OutBack);
        self->m_centreTimer.reset();
    });
}

void MyIndexBar::removeScrollToCenter() { m_centreTimer.reset(); }

bool MyIndexBar::defFocusCheck(int index) const { return m_p.controller && m_p.controller->defFocusCheck(index); }

void MyIndexBar::showPopup(bool visible)
{
    m_popupVisible = visible;
    refreshBubble();
}

void MyIndexBar::refreshBubble()
{
    if (!m_bubble)
        return;
    // The range is checked because setTags can shorten the strip while an index is chosen.
    const bool show = m_popupVisible && m_current && *m_current >= 0 && *m_current < m_useTagList.size();
    // Direct children are enough, since each takes its own descendants with it.
    for (QWidget *c : m_bubble->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        c->deleteLater();
    if (!show || !m_p.popupBuilder) {
        m_bubble->hide();
        return;
    }
    QWidget *content = m_p.popupBuilder(*m_current, m_useTagList[*m_current]);
    MyContentBlockOptions_c o;
    o.width = 350;
    o.height = 350;
    o.padding = {};
    o.margin = {};
    MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    o.boxShadow = {(!s || s->isLight()) ? MyBoxShadow::units(QColor::fromRgba(0xFFC8C8C8), {0, 0}, 40)
                                        : MyBoxShadow::plain(Qt::black, {0, 0}, 20)};
    auto *block = new MySettingContentBlock(content, o, m_bubble);
    block->show();
    QWidget *root = m_bubble->parentWidget();
    const QSize sz = block->sizeHint().expandedTo(QSize(int(r(350)), int(r(350))));
    // Centred in its parent: a bubble 350 wide in a parent of 1080 starts at 365.
    m_bubble->setGeometry(root ? (root->width() - sz.width()) / 2 : 0, root ? (root->height() - sz.height()) / 2 : 0, sz.width(), sz.height());
    block->setGeometry(0, 0, sz.width(), sz.height());
    m_bubble->show();
    m_bubble->raise();
}

void MyIndexBar::pointerDown(double globalY)
{
    removeScrollToCenter();
    if (m_p.controller)
        m_p.controller->clearFocusCheckFunc();
    if (m_p.onPressDown)
        m_p.onPressDown();
    // The id is kept so that pointerUp can remove this check again.
    if (m_p.controller)
        m_focusCheckId = m_p.controller->focusCheckFuncs.add([this](int i) { return defFocusCheck(i); });
    // A press alone picks a tag but does not start the strip sliding.
    handleTap(globalY, 0, false);
    showPopup(true);
}

void MyIndexBar::pointerMove(double globalY, double dy)
{
    handleTap(globalY, dy, true);
    showPopup(true);
}

void MyIndexBar::pointerUp()
{
    if (m_p.controller) {
        m_p.controller->clearFocusCheckFunc(m_focusCheckId);
        m_focusCheckId.reset();
        m_p.controller->update();
    }
    const auto [tag, i] = getTag(m_current, true);
    // getTag reads a missing index as 0, so m_current is tested too; otherwise a release without a
    // choice would report the first tag.
    if (tag && m_current) {
        if (m_p.onRelease)
            m_p.onRelease(i, *tag);
        createScrollToCenter(i);
    }
    // Cleared after the callback so that the next press on the same tag counts as new. Without a
    // last position, the later centring slide cannot pick tags.
    m_current.reset();
    m_lastY.reset();
    showPopup(false);
    setAutoScroll(AutoScroll::None);
    update();
}

void MyIndexBar::wheelBy(double dy)
{
    removeScrollToCenter();
    setStripOffset(m_offset + dy);
}

void MyIndexBar::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    if (e->button() == Qt::LeftButton)
        pointerDown(e->globalPosition().y());
}

void MyIndexBar::mouseMoveEvent(QMouseEvent *e)
{
    e->accept();
    // No position means no press is active, for instance while another button is held.
    if (!m_lastY)
        return;
    // Has to be taken before pointerMove, which overwrites m_lastY.
    const double dy = e->globalPosition().y() - *m_lastY;
    pointerMove(e->globalPosition().y(), dy);
}

void MyIndexBar::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    if (e->button() == Qt::LeftButton)
        pointerUp();
}

void MyIndexBar::wheelEvent(QWheelEvent *e)
{
    e->accept();
    // One wheel step of 120 slides the strip by one cell; a positive delta goes towards the start.
    wheelBy(-e->angleDelta().y() / 120.0 * cellHeight());
}

// Each key returned here must exist in s_createDefTagList: the grouping looks up positions with a
// default of 0, which would file an unknown key under "7". A word without a pinyin result goes to
// "#".
QString MyIndexBar::categoryKey(const QString &word)
{
    const std::optional<QString> py = StringUtilzq_c::getFirstCharPinyin(word);
    if (!py || py->isEmpty())
        return u"#"_s;
    const QChar c = py->at(0);
    if (c >= u'0' && c <= u'9')
        return u"7"_s;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return QString(c.toUpper());
    return u"#"_s;
}

QWidget *MyIndexBar::s_buildDetail(QWidget *list, MyIndexBar *bar, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(list, 0, 0);
    // List and bar share one grid cell, so the bar lies over the list's right edge, and raise
    // keeps it on top.
    g->addWidget(bar, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    bar->raise();
    return w;
}
