#include "nowplaying/index_media_icon.h"

#include "core/detached_task.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/kit_events.h"
#include "kit/misc/drag_over.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "library/playlist_store.h"
#include "nowplaying/audio_icon.h"
#include "nowplaying/circle_media_progress.h"
#include "playback/my_media_player.h"
#include "shell/music_play_button.h"
#include "shell/snv_route.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// A picture drawn once and kept while its key (size, scale, colours) stays: the turning cover
// repaints what lies under and over it 30 times a second.
class IndexKeptPicture
{
public:
    template <typename Paint>
    const QImage &get(const QString &key, QSize size, qreal dpr, Paint paint)
    {
        if (key != m_key) {
            m_key = key;
            m_image = QImage(size * dpr, QImage::Format_ARGB32_Premultiplied);
            m_image.setDevicePixelRatio(dpr);
            m_image.fill(Qt::transparent);
            QPainter p(&m_image);
            p.setRenderHint(QPainter::Antialiasing);
            paint(p);
        }
        return m_image;
    }

private:
    QImage m_image;
    QString m_key;
};

namespace {

constexpr double kPadding = 25;
constexpr double kInset = 15;
constexpr double kIconPadding = 4;

const MyThemeImageStyle_c *imageStyle() { return MyKit_c::themeStoreOrNull() ? &MyKit_c::theme().imageStyle : nullptr; }

// The image style's frame of a circle, in front of what it surrounds.
void paintFrame(QPainter &p, const QRectF &circle)
{
    const MyThemeImageStyle_c *s = imageStyle();
    if (!s)
        return;
    const double pen = std::max(1.0, circle.width() / 50);
    p.setPen(QPen(s->borderColor, pen));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
}

QString keptKey(const QWidget *w, const QColor &c, double extra = 0)
{
    return QString::number(w->width()) + u'x' + QString::number(w->height()) + u'@' + QString::number(w->devicePixelRatioF())
           + u'#' + QString::number(c.rgba(), 16) + u'/' + QString::number(extra);
}

// Draws the frames of the outer circle and of the inset circle over the rings and the cover.
class IndexIconFront : public QWidget
{
public:
    explicit IndexIconFront(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The frames are drawn again with every frame of the turning cover under them: they are
        // kept as a picture.
        const MyThemeImageStyle_c *s = imageStyle();
        if (!s)
            return;
        const double in = r(kPadding + kInset);
        const QImage &frames = m_frames.get(keptKey(this, s->borderColor, in), size(), devicePixelRatioF(), [&](QPainter &fp) {
            const QRectF all(rect());
            paintFrame(fp, all);
            paintFrame(fp, all.adjusted(in, in, -in, -in));
        });
        QPainter p(this);
        p.drawImage(QPointF(0, 0), frames);
    }

private:
    IndexKeptPicture m_frames;
};

// The icon fills what the rings' and the holder's margins leave of a box of `size` units; each
// margin is rounded down to whole pixels on its own, so the design units alone come out too big.
double iconSide(int size)
{
    const int inner = int(r(size)) - 2 * (int(r(kPadding)) + int(r(kInset)) + int(r(kIconPadding)));
    return std::max(1.0, inner / r(1));
}

QWidget *tipText(const QString &text)
{
    auto *t = new MyTextMain(text, MyTextStyle::main(40));
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    return t;
}

// The inset circle inside the rings, holding the drag-over control with the cover.
class IndexIconInner : public QWidget
{
public:
    explicit IndexIconInner(QWidget *drag)
    {
        auto *lay = new QVBoxLayout(this);
        const int in = int(r(kInset));
        lay->setContentsMargins(in, in, in, in);
        lay->addWidget(drag);
    }
};

} // namespace

void MyIndexMediaIcon::onUp()
{
    QTimer::singleShot(200, [] { SnvRoute_c::open(u"/musicWarp"_s); });
}

void MyIndexMediaIcon::onDown()
{
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        snvDetach(p->playOrPause(), "MyIndexMediaIcon.playOrPause");
}

void MyIndexMediaIcon::onLeft()
{
    if (PlaylistStore *s = PlaylistStore::to())
        snvDetach([](PlaylistStore *s) -> QCoro::Task<> { co_await s->next_click(true, true); }(s), "MyIndexMediaIcon.next");
}

void MyIndexMediaIcon::onRight()
{
    if (PlaylistStore *s = PlaylistStore::to())
        snvDetach([](PlaylistStore *s) -> QCoro::Task<> { co_await s->prev_click(true); }(s), "MyIndexMediaIcon.prev");
}

MyIndexMediaIcon::MyIndexMediaIcon(int size, QWidget *parent)
    : QWidget(parent), m_size(size), m_disc(std::make_unique<IndexKeptPicture>())
{
    setObjectName(u"indexMediaIcon"_s);
    AudioIcon::Params ip;
    ip.size = iconSide(size);
    ip.circle = true;
    ip.loading = true;
    ip.open = true;
    ip.border = false;
    m_icon = new AudioIcon(ip);
    m_icon->setObjectName(u"Icon"_s);
    m_icon->installEventFilter(this);

    auto *holder = new QWidget;
    auto *hl = new QVBoxLayout(holder);
    const int ipad = int(r(kIconPadding));
    hl->setContentsMargins(ipad, ipad, ipad, ipad);
    hl->addWidget(m_icon, 0, Qt::AlignCenter);

    MyDragOver::Params dp;
    dp.bound = bound;
    dp.clip = false;
    dp.onVerticalLower = &MyIndexMediaIcon::onUp;
    dp.onVerticalUpper = &MyIndexMediaIcon::onDown;
    dp.onHorizontalLower = &MyIndexMediaIcon::onLeft;
    dp.onHorizontalUpper = &MyIndexMediaIcon::onRight;
    dp.verticalLowerTip = tipText(u"Hi"_s);
    auto *play = new MusicPlayButton(128, false, true);
    play->setAttribute(Qt::WA_TransparentForMouseEvents);
    dp.verticalUpperTip = play;
    dp.horizontalLowerTip = tipText(u"下一曲•"_s);
    dp.horizontalUpperTip = tipText(u"•上一曲"_s);
    m_drag = new MyDragOver(dp, holder);

    m_rings = new CircleMediaProgress(new IndexIconInner(m_drag), this);
    m_front = new IndexIconFront(this);
    applySize();
}

MyIndexMediaIcon::~MyIndexMediaIcon() = default;

QSize MyIndexMediaIcon::sizeHint() const { return QSize(int(r(m_size)), int(r(m_size))); }

void MyIndexMediaIcon::applySize()
{
    // Design units follow the window's size: every margin is set again in pixels of now.
    setFixedSize(sizeHint());
    const int in = int(r(kInset));
    const int ipad = int(r(kIconPadding));
    if (QWidget *inner = m_drag->parentWidget(); inner && inner->layout())
        inner->layout()->setContentsMargins(in, in, in, in);
    if (QWidget *holder = m_icon->parentWidget(); holder && holder->layout())
        holder->layout()->setContentsMargins(ipad, ipad, ipad, ipad);
    m_icon->setSide(iconSide(m_size));
}

void MyIndexMediaIcon::resizeEvent(QResizeEvent *)
{
    const int pad = int(r(kPadding));
    m_rings->setGeometry(rect().adjusted(pad, pad, -pad, -pad));
    m_front->setGeometry(rect());
    m_front->raise();
}

bool MyIndexMediaIcon::event(QEvent *e)
{
    if (e->type() == MyKitRebuildEvent_c::type()) {
        // The cover's new face can end the page this view is on.
        const QPointer<MyIndexMediaIcon> self(this);
        applySize();
        if (!self)
            return true;
    }
    return QWidget::event(e);
}

void MyIndexMediaIcon::paintEvent(QPaintEvent *)
{
    const MyThemeImageStyle_c *s = imageStyle();
    if (!s)
        return;
    const QImage &disc = m_disc->get(keptKey(this, s->backgroundColor), size(), devicePixelRatioF(), [&](QPainter &dp) {
        dp.setPen(Qt::NoPen);
        dp.setBrush(s->backgroundColor);
        dp.drawEllipse(QRectF(rect()));
    });
    QPainter p(this);
    p.drawImage(QPointF(0, 0), disc);
}

// The cover takes taps itself; a drag that starts on it moves the drag-over control instead.
bool MyIndexMediaIcon::eventFilter(QObject *o, QEvent *e)
{
    if (o != m_icon)
        return QWidget::eventFilter(o, e);
    auto *me = dynamic_cast<QMouseEvent *>(e);
    if (!me)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (me->button() == Qt::LeftButton) {
            m_last = me->globalPosition();
            m_dragging = false;
        }
        return false;
    case QEvent::MouseMove: {
        if (!m_last)
            return false;
        const QPointF d = me->globalPosition() - *m_last;
        if (!m_dragging) {
            if (d.manhattanLength() < 4)
                return true;
            m_dragging = true;
            m_icon->cancelPress();
            m_drag->onDragStart(std::abs(d.x()) > std::abs(d.y()) ? MyDragOver::Axis::Horizontal
                                                                  : MyDragOver::Axis::Vertical);
        }
        m_last = me->globalPosition();
        m_drag->onDragUpdate(MyDragOver::Axis::Vertical, d.y());
        m_drag->onDragUpdate(MyDragOver::Axis::Horizontal, d.x());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_last)
            return false;
        m_last.reset();
        if (m_dragging) {
            m_dragging = false;
            m_drag->onDragEnd(m_drag->axis());
            return true;
        }
        return false;
    default:
        return false;
    }
}
