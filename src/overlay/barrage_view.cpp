#include "overlay/barrage_view.h"

#include "kit/design_units.h"
#include "kit/text_views.h"
#include "overlay/barrage_store.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct BarrageTextLook_c
{
    QFont font;
    QColor color;
    MyTextShadowStyle_e shadow = MyTextShadowStyle_e::None;
};

QFont barrageFont(double size, bool bold)
{
    QFont f;
    f.setPixelSize(std::max(1, int(std::lround(std::min(size, 100000.0)))));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

QColor barrageColorOr(const MyLyricColor &c, const QColor &def)
{
    return c ? QColor::fromRgba(*c) : def;
}

// Text with the style's shadow: an offset copy (shadow) or a ring of copies (glow).
void barrageDrawText(QPainter &p, const QPointF &baseline, const QString &text, const BarrageTextLook_c &look)
{
    p.setFont(look.font);
    const bool dark = look.shadow == MyTextShadowStyle_e::BlackShadow || look.shadow == MyTextShadowStyle_e::BlackShimmer;
    const QColor sc = dark ? QColor(0, 0, 0, 178) : QColor(255, 255, 255, 178);
    switch (look.shadow) {
    case MyTextShadowStyle_e::BlackShadow:
    case MyTextShadowStyle_e::LightShadow: {
        const double o = std::max(1.0, r(4));
        p.setPen(sc);
        p.drawText(baseline + QPointF(o, o), text);
        break;
    }
    case MyTextShadowStyle_e::BlackShimmer:
    case MyTextShadowStyle_e::LightShimmer: {
        const double o = std::max(1.0, r(3));
        QColor glow = sc;
        glow.setAlpha(110);
        p.setPen(glow);
        for (const QPointF d : {QPointF(o, 0), QPointF(-o, 0), QPointF(0, o), QPointF(0, -o), QPointF(o, o),
                                QPointF(-o, -o), QPointF(o, -o), QPointF(-o, o)})
            p.drawText(baseline + d, text);
        break;
    }
    case MyTextShadowStyle_e::None: break;
    }
    p.setPen(look.color);
    p.drawText(baseline, text);
}

// The width a line's pixmap keeps for its shadow.
double barrageShadowPad() { return std::max(2.0, r(6)); }

} // namespace

BarrageOverlayView_c::BarrageOverlayView_c(BarrageStore &store, QWidget *parent)
    : QWidget(parent), m_store(store), m_ticker(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    m_ticker->setTimerType(Qt::PreciseTimer);
    connect(m_ticker, &QTimer::timeout, this, [this] {
        if (!m_store.useItemTimers)
            m_store.expireItems();
        update();
    });
    connect(&m_store, &BarrageStore::lyricListChanged, this, &BarrageOverlayView_c::onLinesChanged);
    connect(&m_store, &BarrageStore::selectIdChanged, this, [this] {
        m_pixmaps.clear();
        update();
    });
    connect(&m_store, &BarrageStore::overlayRebuild, this, [this] {
        m_pixmaps.clear();
        onLinesChanged();
    });
}

void BarrageOverlayView_c::makeOverlayWindow()
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
                   | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(u"Sonvia-悬浮歌词"_s);
}

int BarrageOverlayView_c::frameIntervalMs() const
{
    switch (m_store.animatedLevel) {
    case MyAnimatedLevel_e::Max:
    case MyAnimatedLevel_e::High: return 16;
    default: return 33;
    }
}

void BarrageOverlayView_c::onLinesChanged()
{
    // Keep only the pixmaps of lines still shown.
    QHash<qint64, QPixmap> kept;
    for (const auto &item : m_store.barrageShowList) {
        for (qint64 k : {item.key * 2, item.key * 2 + 1})
            if (auto it = m_pixmaps.constFind(k); it != m_pixmaps.constEnd())
                kept.insert(k, *it);
    }
    m_pixmaps.swap(kept);
    const bool flying = m_store.lyricOverlayType == MyLyricOverlayType_e::Barrage && !m_store.barrageShowList.empty();
    if (flying && !m_ticker->isActive())
        m_ticker->start(frameIntervalMs());
    else if (!flying)
        m_ticker->stop();
    update();
}

const QPixmap &BarrageOverlayView_c::linePixmap(qint64 key, const QString &text, bool highlight, bool translate)
{
    const qint64 k = key * 2 + (highlight ? 1 : 0);
    if (auto it = m_pixmaps.find(k); it != m_pixmaps.end())
        return *it;
    const auto &s = m_store.lyricBarrageStyle;
    BarrageTextLook_c look;
    look.font = barrageFont(m_store.fontSize(), s.isBlod);
    look.color = highlight ? barrageColorOr(s.selectFontColor, BarrageStore::defaultSelectColor())
                           : barrageColorOr(s.fontColor, BarrageStore::defaultLineColor());
    look.shadow = s.textShadowStyle;
    const QFontMetricsF fm(look.font);
    const double pad = barrageShadowPad();
    const double dpr = devicePixelRatioF();
    QPixmap pm(QSize(int(std::ceil((fm.horizontalAdvance(text) + 2 * pad) * dpr)),
                     int(std::ceil((fm.height() + 2 * pad) * dpr))));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::TextAntialiasing);
        barrageDrawText(p, QPointF(pad, pad + fm.ascent()), text, look);
    }
    Q_UNUSED(translate);
    return *m_pixmaps.insert(k, pm);
}

void BarrageOverlayView_c::paintBarrage(QPainter &p, const QRectF &band)
{
    m_store.buildItems();
    const double phase = m_store.controllerValue();
    const double pad = barrageShadowPad();
    for (const auto &item : m_store.barrageShowList) {
        if (!item.lane || item.content.content.isEmpty())
            continue;
        const bool highlight = m_store.selectId == item.id;
        const QPixmap &pm = linePixmap(item.key, item.content.content, highlight, item.isTranslate);
        const double x = band.left() + item.xAt(phase) - pad;
        const double y = band.top() + item.yOffset() - pad;
        if (x > band.right() || x + pm.width() / pm.devicePixelRatio() < band.left())
            continue;
        p.drawPixmap(QPointF(x, y), pm);
    }
}

void BarrageOverlayView_c::paintStatuBar(QPainter &p, const QRectF &area)
{
    const auto &s = m_store.lyricStatuBarStyle;
    if (s.type == MyLyricStatuBarStyleType_e::SystemStyle)
        return;
    if (!m_store.enableShowLines || !m_store.stateBarShowMain || (s.hideWhenPause && !m_store.isPlaying))
        return;
    const bool showTr = s.showTranslate && m_store.stateBarShowTranslate;
    BarrageTextLook_c look;
    look.font = barrageFont(m_store.fontSize(), s.isBlod);
    look.color = barrageColorOr(s.fontColor, BarrageStore::defaultSelectColor());
    look.shadow = s.textShadowStyle;
    const QFontMetricsF fm(look.font);
    double y = area.top();
    const auto drawLine = [&](const QString &text) {
        const QString shown = fm.elidedText(text, Qt::ElideRight, area.width());
        const double w = fm.horizontalAdvance(shown);
        barrageDrawText(p, QPointF(area.left() + (area.width() - w) / 2, y + fm.ascent()), shown, look);
        y += fm.height();
    };
    drawLine(m_store.stateBarShowMain->content.content);
    if (showTr)
        drawLine(m_store.stateBarShowTranslate->content.content);
}

void paintBarrageDesktopList(QPainter &p, const QRectF &area, const BarrageStore &store)
{
    const auto &s = store.lyricDesktopStyle;
    if (!store.lyricSrc || !store.enableShowLines || (s.hideWhenPause && !store.isPlaying))
        return;
    const double size = store.fontSize();
    BarrageTextLook_c base;
    base.font = barrageFont(size, s.isBlod);
    base.color = barrageColorOr(s.fontColor, BarrageStore::defaultLineColor());
    base.shadow = s.textShadowStyle;
    BarrageTextLook_c high = base;
    high.color = barrageColorOr(s.selectFontColor, BarrageStore::defaultSelectColor());
    const QFontMetricsF fm(base.font);
    QRectF listArea = area;
    const bool showInfo = s.showAppendInfo && store.appendInfo;
    BarrageTextLook_c info = base;
    info.font = barrageFont(size / 1.5, s.isBlod);
    const QFontMetricsF fmInfo(info.font);
    if (showInfo)
        listArea.setBottom(area.bottom() - fmInfo.height());
    const auto &lines = store.lyricSrc->lrc;
    const qint64 current = store.desktopSelectIndex();
    const double step = fm.height() + r(s.itemLinePadding) * 0.2;
    const double centerY = listArea.center().y() - fm.height() / 2;
    p.save();
    p.setClipRect(listArea);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double y = centerY + double(i - current) * step;
        if (y + fm.height() < listArea.top() || y > listArea.bottom())
            continue;
        const QString text = fm.elidedText(lines[i].content, Qt::ElideRight, listArea.width());
        const double w = fm.horizontalAdvance(text);
        double x = listArea.left();
        if (s.textAlign == Qt::AlignHCenter || s.textAlign == Qt::AlignCenter)
            x += (listArea.width() - w) / 2;
        else if (s.textAlign == Qt::AlignRight)
            x += listArea.width() - w;
        barrageDrawText(p, QPointF(x, y + fm.ascent()), text, i == current ? high : base);
    }
    p.restore();
    if (showInfo) {
        const QString text = fmInfo.elidedText(*store.appendInfo, Qt::ElideRight, area.width());
        const double w = fmInfo.horizontalAdvance(text);
        double x = area.left();
        if (s.appendInfoTextAlign == Qt::AlignHCenter || s.appendInfoTextAlign == Qt::AlignCenter)
            x += (area.width() - w) / 2;
        else if (s.appendInfoTextAlign == Qt::AlignRight)
            x += area.width() - w;
        barrageDrawText(p, QPointF(x, listArea.bottom() + fmInfo.ascent()), text, info);
    }
}

void BarrageOverlayView_c::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRectF all = rect();
    const bool mask = m_store.maskOn();
    if (mask) {
        QColor c = m_store.screenMaskConfig->color;
        c.setAlphaF(float(m_store.screenMaskConfig->opacity));
        p.fillRect(all, c);
    }
    const auto done = [this] {
        if (++m_frames == 1)
            emit firstFramePainted();
    };
    if (!m_store.isWindowReady) {
        p.fillRect(all, QColor(255, 255, 255, 3));
        QFont f;
        f.setPixelSize(std::max(10, int(r(40))));
        p.setFont(f);
        p.setPen(QColor::fromRgba(0x662F363E));
        p.drawText(all, Qt::AlignCenter, QFontMetricsF(f).elidedText(u"Sonvia"_s, Qt::ElideRight, all.width()));
        done();
        return;
    }
    if (!m_store.enableShow) {
        done();
        return;
    }
    const SnvBarrageContext_c c = m_store.context();
    const double sw = width();
    const double sh = height();
    QRectF area = all;
    if (mask) {
        const double W = SnvBarrageScheduling_c::screenWidth(c);
        const double H = SnvBarrageScheduling_c::screenHeight(c);
        switch (c.type) {
        case MyLyricOverlayType_e::Barrage:
            area = QRectF(0, H * SnvBarrageScheduling_c::barrageDy(c), sw, H * SnvBarrageScheduling_c::barrageHeight(c));
            break;
        case MyLyricOverlayType_e::StatuBar:
            area = QRectF(SnvBarrageScheduling_c::barrageDx(c) * W, SnvBarrageScheduling_c::barrageDy(c),
                          W * SnvBarrageScheduling_c::barrageWidth(c), sh);
            break;
        case MyLyricOverlayType_e::Desktop:
            area = QRectF(W * SnvBarrageScheduling_c::barrageDx(c), H * SnvBarrageScheduling_c::barrageDy(c),
                          W * SnvBarrageScheduling_c::barrageWidth(c), H * SnvBarrageScheduling_c::barrageHeight(c));
            break;
        default: break;
        }
    }
    if (m_store.enableRangeMask) {
        QPainterPath path;
        path.addRoundedRect(area, r(50), r(50));
        p.fillPath(path, QColor::fromRgba(0x33000000));
    }
    switch (c.type) {
    case MyLyricOverlayType_e::Barrage: paintBarrage(p, area); break;
    case MyLyricOverlayType_e::StatuBar: paintStatuBar(p, area); break;
    case MyLyricOverlayType_e::Desktop: paintBarrageDesktopList(p, area, m_store); break;
    case MyLyricOverlayType_e::Gradient: break;
    }
    done();
}
