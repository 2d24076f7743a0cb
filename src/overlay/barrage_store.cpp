/*
 * Turns the messages of the overlay link into the state the overlay shows and signals the view
 * when it changes. receiveMsg hands each message to handle, which edits fields, adds or drops
 * lines, or places the window; lyricListChanged then asks for a sync of the lines and
 * overlayRebuild for a redraw from scratch. Line numbers are resolved against the stored lyric, so
 * the lyric has to arrive before its lines. The store also lends its clock and geometry to the
 * process-wide lane scheduler until it is destroyed. Lanes are given out later, by buildItems,
 * when the view draws.
 */
#include "overlay/barrage_store.h"

#include "core/detached_task.h"
#include "core/media_src/my_src.h"
#include "lyrics/lyric_scroll_controller.h"
#include "lyrics/word_lyric_controller.h"
#include "data/src_infos.h"
#include "kit/theme.h"
#include "overlay/barrage_init.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Raised before use, so the first key is 1. The view builds its picture keys as key * 2 and key *
// 2 + 1, which stay distinct because a key is not reused within the process.
qint64 barrageItemKeyCounter = 0;

// The length decides how the digits are read: "#336699" has 7 characters and gets full alpha,
// giving 0xFF336699, while "#80336699" has 9 and its first pair is the alpha. Another length, a
// missing '#' or a non-hex digit gives nullopt.
std::optional<QColor> barrageMaskColor(const QString &text)
{
    if (!text.startsWith(u'#'))
        return std::nullopt;
    bool ok = false;
    const quint32 v = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    if (text.size() == 7)
        return QColor::fromRgba(0xFF000000u | v);
    if (text.size() == 9)
        return QColor::fromRgba(v);
    return std::nullopt;
}
} // namespace

BarrageScreenMask_c BarrageScreenMask_c::fromJson(const JsonNode_c &map)
{
    BarrageScreenMask_c m;
    m.enable = map.optBool(u"enable"_s).value_or(false);
    // An unreadable string becomes black, an integer is taken as ARGB bits, and a missing key or
    // another type keeps the member's default.
    if (const auto c = map.value(u"color"_s); c.isString())
        m.color = barrageMaskColor(c.toString()).value_or(QColor(0, 0, 0));
    else if (c.isInt())
        m.color = QColor::fromRgba(quint32(c.toInt()));
    const JsonNode_c o = map.value(u"opacity"_s);
    // The cap keeps the screen visible through the mask: a sent 0.9 is stored as 0.7. A value that
    // is not a number leaves the default of 0.5.
    if (o.isInt() || o.isDouble())
        m.opacity = std::clamp(o.toDouble(), 0.0, 0.7);
    return m;
}

BarrageStore::BarrageStore()
{
    // The clock has to be set first, since m_controllerStart reads it in the next statement. The
    // scheduler's nowMs below calls through the member, so a clock installed later is picked up
    // there too.
    clockMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    m_controllerStart = clockMs();
    auto &sched = SnvBarrageScheduling_c::instance();
    // These callbacks capture this and sit in an object that outlives the store, so the destructor
    // must replace each of them. A second store would take them over from the first.
    sched.contextSource = [this] { return context(); };
    sched.nowMs = [this] { return clockMs(); };
    sched.removeByTag = [this](qint64 tag) { removeBarrageByTag(tag); };
    sched.onUpdate = [this] { updateOverlayBuild(); };
}

BarrageStore::~BarrageStore()
{
    // The scroll controller goes first because it was built with a pointer to the word controller.
    m_desktopScroll.reset();
    m_word.reset();
    auto &sched = SnvBarrageScheduling_c::instance();
    // Left callable rather than empty, so the scheduler still gets a default context when the
    // store is gone.
    sched.contextSource = [] { return SnvBarrageContext_c(); };
    sched.nowMs = SnvBarrageScheduling_c::defNowMs;
    sched.removeByTag = nullptr;
    sched.onUpdate = nullptr;
}

void BarrageStore::restartController() { m_controllerStart = clockMs(); }

double BarrageStore::controllerValue() const
{
    const qint64 t = clockMs() - m_controllerStart;
    // The second modulo keeps the phase in range when the clock stands before the start: at t =
    // -1000 the first gives -1000, adding 12000 makes 11000, and the result is 11000 / 12000,
    // about 0.917.
    const qint64 m = ((t % controllerCycleMs) + controllerCycleMs) % controllerCycleMs;
    return double(m) / double(controllerCycleMs);
}

SnvBarrageContext_c BarrageStore::context() const
{
    SnvBarrageContext_c c;
    c.type = lyricOverlayType;
    c.isVertical = isVertical;
    c.barrage = lyricBarrageStyle;
    c.statuBar = lyricStatuBarStyle;
    c.desktop = lyricDesktopStyle;
    return c;
}

double BarrageStore::fontSize() const { return SnvBarrageScheduling_c::fontSize(context()); }

QSizeF BarrageStore::measureLine(const QString &text) const
{
    const double size = fontSize();
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(size > 0) || text.isEmpty())
        return {};
    QFont font;
    // The cap keeps the rounded size within int, and the floor of 1 is there because Qt wants a
    // positive pixel size. The view's barrageFont rounds the same way; if the two differ, the
    // measured width no longer fits the drawn text.
    font.setPixelSize(std::max(1, int(std::lround(std::min(size, 100000.0)))));
    const bool bold = lyricOverlayType == MyLyricOverlayType_e::StatuBar ? lyricStatuBarStyle.isBlod
                                                                          : lyricBarrageStyle.isBlod;
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    const QFontMetricsF fm(font);
    return {fm.horizontalAdvance(text), fm.height()};
}

MyBarrageItem_c BarrageStore::makeItem(qint64 id, bool isTranslate, const LyricSrcItemEntity_c &line,
                                       std::optional<double> position)
{
    MyBarrageItem_c item;
    // Key, tag, size, start phase and birth time are fixed here, once per item. The text is
    // measured with the kind and style of this moment, so these must be set before a line is made.
    // A main line and its translation get different tags.
    item.key = ++barrageItemKeyCounter;
    item.id = id;
    item.tag = getAdditionTag();
    item.isTranslate = isTranslate;
    item.content = line;
    item.position = position.value_or(SnvBarrageScheduling_c::randomPosition());
    const QSizeF size = measureLine(line.content);
    item.textWidth = size.width();
    item.textHeight = size.height();
    item.startPhase = controllerValue();
    item.bornMs = clockMs();
    return item;
}

// ---- commands ----

void BarrageStore::receiveMsg(const BarrageMsg_c &msg)
{
    // A throwing command ends here and handled is still emitted. Changes made before the throw
    // stay; nothing is rolled back.
    try {
        handle(msg);
    } catch (...) {
    }
    emit handled(msg.cmd);
}

void BarrageStore::handle(const BarrageMsg_c &msg)
{
    const JsonNode_c &c = msg.content;
    switch (msg.cmd) {
    case BarrageCmd_c::ClearAll: clearLyricList(); break;
    case BarrageCmd_c::Close:
        clearLyricList();
        if (exitProcess)
            exitProcess(0);
        break;
    case BarrageCmd_c::Rebuild: updateOverlayBuild(); break;
    case BarrageCmd_c::Init:
        if (!c.isObject())
            break;
        // Caught here and not only in receiveMsg, so that a failing init map still leads to the
        // window being placed with whatever was applied.
        try {
            barrageInitDo(c);
        } catch (...) {
        }
        // Cleared before the call because reSetWindowSizeAndPosition arms its ready timer only
        // while this is false; the view shows its placeholder meanwhile.
        isWindowReady = false;
        reSetWindowSizeAndPosition();
        break;
    case BarrageCmd_c::ScreenMask:
        // An object sets the mask, null removes it and another type leaves it alone. The window is
        // placed in each case, since a mask in force widens it to the whole display.
        if (c.isObject())
            screenMaskConfig = BarrageScreenMask_c::fromJson(c);
        else if (c.isNull())
            screenMaskConfig.reset();
        isWindowReady = false;
        reSetWindowSizeAndPosition();
        updateOverlayBuild();
        break;
    case BarrageCmd_c::Clear: clearLyricList(BarrageMsg_c::readClearDropsLyric(c)); break;
    case BarrageCmd_c::FreeLine:
        if (const auto free = BarrageMsg_c::readFreeLine(c)) {
            // A free line brings no translation, so the one of the previous line must not stay
            // under it on the status bar.
            if (lyricOverlayType == MyLyricOverlayType_e::StatuBar)
                stateBarShowTranslate.reset();
            addBarrageItem(makeItem(free->id, false, LyricSrcItemEntity_c::fromJson(free->line), std::nullopt));
        }
        break;
    case BarrageCmd_c::LyricLine:
        if (const auto line = BarrageMsg_c::readLyricLine(c))
            addLyric(line->id, line->raw, line->tr);
        break;
    case BarrageCmd_c::DesktopAppendInfo:
        if (c.isString() || c.isNull()) {
            appendInfo = c.isString() ? std::optional<QString>(c.toString()) : std::nullopt;
            updateBarrageItem();
        }
        break;
    case BarrageCmd_c::LyricSrc: {
        try {
            if (const auto src = BarrageMsg_c::readLyricSrc(c)) {
                // Two levels of optional: an empty outer one leaves the lyric as it is, an empty
                // inner one clears it, and a filled inner one replaces it.
                if (src->lyricSrc) {
                    if (*src->lyricSrc)
                        setLyricSrc(LyricSrcEntity_c::fromJson(**src->lyricSrc));
                    else
                        setLyricSrc(std::nullopt);
                }
                if (src->srcInfo) {
                    // Reset before the new source is read, so that a source that is null,
                    // unreadable or without an offset does not keep the offset of the last one.
                    lyricOffsetSeconds = 0;
                    if (*src->srcInfo) {
                        const auto s = MySrc_c::fromStringOrNull(**src->srcInfo,
                                                                 std::make_shared<SongAppendLyricInfo_c>());
                        if (s)
                            if (const auto *info = s->infoAs<SongAppendLyricInfo_c>())
                                lyricOffsetSeconds = info->offset.value_or(0);
                    }
                }
            }
        } catch (...) {
        }
        updateBarrageItem();
        break;
    }
    case BarrageCmd_c::Position:
        if (c.isInt()) {
            positionMs = c.toInt();
            // No controller is made just for a position; wordLyricController() hands the stored
            // positionMs to a new one.
            if (m_word)
                m_word->onUpdateWordAnimateController(positionMs);
            emit positionChanged();
        }
        break;
    case BarrageCmd_c::WordLyric:
        if (c.isBool()) {
            enableLyricWord = c.toBool();
            updateBarrageItem();
        }
        break;
    case BarrageCmd_c::SelectLine:
        if (c.isInt())
            updateSelectId(c.toInt());
        break;
    case BarrageCmd_c::ShowLyric:
        enableShow = c.isBool() && c.toBool();
        updateOverlayBuild();
        break;
    case BarrageCmd_c::RangePreview:
        enableRangeMask = c.isBool() && c.toBool();
        updateOverlayBuild();
        break;
    case BarrageCmd_c::OverlayType:
        // An unreadable kind keeps the old one, yet the window is still placed again and the lines
        // are cleared. The false below keeps the lyric, so later line numbers still resolve.
        if (const auto type = BarrageMsg_c::readOverlayType(c))
            lyricOverlayType = *type;
        isWindowReady = false;
        reSetWindowSizeAndPosition();
        clearLyricList(false);
        break;
    case BarrageCmd_c::Playing:
        if (c.isBool()) {
            isPlaying = c.toBool();
            updateBarrageItem();
        }
        break;
    case BarrageCmd_c::LinesAllowed:
        if (c.isBool()) {
            enableShowLines = c.toBool();
            updateBarrageItem();
        }
        break;
    case BarrageCmd_c::BarrageStyle:
        if (c.isObject()) {
            lyricBarrageStyle = MyLyricBarrageStyle_c::fromJson(c);
            // Without an id the selection stays; the call only repeats the scroll or the signal
            // for the current kind.
            updateSelectId(std::nullopt);
            reSetWindowSizeAndPosition(false);
        }
        break;
    case BarrageCmd_c::StatuBarStyle:
        if (c.isObject()) {
            lyricStatuBarStyle = MyLyricStatuBarStyle_c::fromJson(c);
            reSetWindowSizeAndPosition(false);
        }
        break;
    case BarrageCmd_c::DesktopStyle:
        if (c.isObject()) {
            lyricDesktopStyle = MyLyricDesktopStyle_c::fromJson(c);
            reSetWindowSizeAndPosition(false);
        }
        break;
    case BarrageCmd_c::Theme:
        if (const auto index = BarrageMsg_c::readTheme(c); index && *index != themeIndex) {
            themeIndex = *index;
            m_theme = MyTheme_c::ofIndex(themeIndex);
            emit themeChanged();
        }
        break;
    case BarrageCmd_c::ScreenMaskConfig:
        if (c.isObject()) {
            screenMaskConfig = BarrageScreenMask_c::fromJson(c);
            updateOverlayBuild();
        } else if (c.isNull()) {
            screenMaskConfig.reset();
            updateOverlayBuild();
        }
        break;
    default: break;
    }
}

const MyTheme_c &BarrageStore::theme() const
{
    // The base theme is fetched once and held for the life of the process. The returned reference
    // may point into m_theme instead, so do not keep it across a Theme command, which replaces
    // that pointer.
    static const std::shared_ptr<const MyThemeData_c> base = MyTheme_c::getBaseTheme();
    return *(m_theme ? m_theme : base)->ext;
}

void BarrageStore::barrageInitDo(const JsonNode_c &map)
{
    // Steps run in a fixed order and a wrong shape ends the run, with earlier steps left in force.
    // If lyricStatuBarStyle is a number, the kind and the barrage style are already applied, while
    // the desktop style, the word flag and the animation level stay untouched. An unknown integer
    // kind is skipped without ending the run.
    const JsonNode_c type = map.value(u"lyricOverlayType"_s);
    if (!type.isNull()) {
        if (!type.isInt())
            return;
        if (const auto t = MyLyricOverlayType_c::toEnum(type.toInt()))
            lyricOverlayType = *t;
    }
    // Returns true for a missing key as well as for an applied one, and false just for a value
    // that is not an object.
    const auto styleOf = [&](const QString &key, auto apply) {
        const JsonNode_c v = map.value(key);
        if (v.isNull())
            return true;
        if (!v.isObject())
            return false;
        apply(v);
        return true;
    };
    if (!styleOf(u"lyricBarrageStyle"_s, [&](const JsonNode_c &v) { lyricBarrageStyle = MyLyricBarrageStyle_c::fromJson(v); }))
        return;
    if (!styleOf(u"lyricStatuBarStyle"_s,
                 [&](const JsonNode_c &v) { lyricStatuBarStyle = MyLyricStatuBarStyle_c::fromJson(v); }))
        return;
    if (!styleOf(u"lyricDesktopStyle"_s, [&](const JsonNode_c &v) { lyricDesktopStyle = MyLyricDesktopStyle_c::fromJson(v); }))
        return;
    if (const JsonNode_c w = map.value(u"enableLyricWord"_s); w.isBool())
        enableLyricWord = w.toBool();
    if (const JsonNode_c l = map.value(u"useAnimatedLevel"_s); l.isInt()) {
        const qint64 code = l.toInt();
        // The range is tested on the 64-bit value before narrowing; otherwise 4294967306 would
        // turn into 10 on the usual int conversion. An integer outside 10 to 50 sets Undefined
        // rather than keeping the old level.
        animatedLevel = (code >= 10 && code <= 50) ? MyAnimatedLevel_c::toEnum(int(code)).value_or(MyAnimatedLevel_e::Undefined)
                                                   : MyAnimatedLevel_e::Undefined;
    }
}

// ---- lines ----

void BarrageStore::addLyric(qint64 id, qint64 raw, std::optional<qint64> tr)
{
    // The desktop list shows the whole lyric and follows selectId, so there are no single lines to
    // queue.
    if (lyricOverlayType == MyLyricOverlayType_e::Desktop)
        return;
    const LyricSrcItemEntity_c *line = lyricSrc ? lyricSrc->getLrcItemByIndex(raw) : nullptr;
    std::optional<double> position;
    // Chosen once so that a line and its translation ask for the same position. For the status bar
    // it stays empty and makeItem fills it.
    if (lyricOverlayType == MyLyricOverlayType_e::Barrage || lyricOverlayType == MyLyricOverlayType_e::Gradient)
        position = SnvBarrageScheduling_c::randomPosition();
    std::optional<MyBarrageItem_c> main;
    std::optional<MyBarrageItem_c> trans;
    if (line)
        main = makeItem(id, false, *line, position);
    if (tr && lyricSrc)
        if (const LyricSrcItemEntity_c *t = lyricSrc->getLrcItemByIndex(*tr))
            trans = makeItem(id, true, *t, position);
    // Both are added without an update, so the view gets one lyricListChanged, below, with the
    // pair complete.
    if (main)
        addBarrageItem(*main, false);
    if (trans)
        addBarrageItem(*trans, false);
    else if (lyricOverlayType == MyLyricOverlayType_e::StatuBar)
        stateBarShowTranslate.reset();
    updateBarrageItem();
}

void BarrageStore::addBarrageItem(MyBarrageItem_c item, bool doUpdate)
{
    switch (lyricOverlayType) {
    case MyLyricOverlayType_e::StatuBar:
        if (item.isTranslate)
            stateBarShowTranslate = std::move(item);
        else
            stateBarShowMain = std::move(item);
        break;
    case MyLyricOverlayType_e::Barrage: {
        // Returns before the update as well, since nothing has changed.
        if (item.isTranslate && !lyricBarrageStyle.showTranslate)
            return;
        // Read before the item is moved into the list.
        const qint64 key = item.key;
        barrageShowList.push_back(std::move(item));
        armItemTimer(key);
        break;
    }
    default: break;
    }
    if (doUpdate)
        updateBarrageItem();
}

void BarrageStore::armItemTimer(qint64 key)
{
    if (!useItemTimers)
        return;
    auto *t = new QTimer(&m_timerOwner);
    t->setSingleShot(true);
    t->setInterval(int(itemLifeMs));
    // The timeout removes the front of the list, not the item of this key. That works because
    // items share one life span, join at the back and lose their timer when removed, so the timer
    // that fires belongs to the oldest line.
    connect(t, &QTimer::timeout, this, [this] { removeFirstBarrageItem(); });
    m_itemTimers.insert(key, t);
    t->start();
}

void BarrageStore::cancelItemTimer(qint64 key)
{
    if (QTimer *t = m_itemTimers.take(key)) {
        t->stop();
        // Deleted later because removeFirstBarrageItem may be running inside this very timer's
        // timeout.
        t->deleteLater();
    }
}

void BarrageStore::removeFirstBarrageItem()
{
    if (barrageShowList.empty())
        return;
    cancelItemTimer(barrageShowList.front().key);
    barrageShowList.pop_front();
    updateBarrageItem();
}

void BarrageStore::expireItems()
{
    const qint64 now = clockMs();
    bool changed = false;
    // Lines stand in order of birth, so the loop may stop at the first young one. At now = 11000 a
    // line born at 0 goes, and one born at 5000 stays with an age of 6000.
    while (!barrageShowList.empty() && now - barrageShowList.front().bornMs >= itemLifeMs) {
        cancelItemTimer(barrageShowList.front().key);
        barrageShowList.pop_front();
        changed = true;
    }
    if (changed)
        updateBarrageItem();
}

void BarrageStore::removeBarrageByTag(qint64 tag)
{
    for (auto it = barrageShowList.begin(); it != barrageShowList.end();) {
        if (it->tag == tag) {
            cancelItemTimer(it->key);
            it = barrageShowList.erase(it);
        } else {
            ++it;
        }
    }
    updateBarrageItem();
}

void BarrageStore::clearLyricList(bool clearLyricSrc)
{
    // Timers must go before the list, which holds their keys. One left running would later drop
    // the front of a newer list too early.
    for (const auto &item : barrageShowList)
        cancelItemTimer(item.key);
    barrageShowList.clear();
    stateBarShowMain.reset();
    stateBarShowTranslate.reset();
    if (clearLyricSrc)
        setLyricSrc(std::nullopt);
    updateBarrageItem();
}

void BarrageStore::updateSelectId(std::optional<qint64> id)
{
    if (id)
        selectId = *id;
    if (lyricOverlayType == MyLyricOverlayType_e::Desktop)
        desktopScrollToNowIndex();
    else if (lyricOverlayType == MyLyricOverlayType_e::Barrage)
        emit selectIdChanged();
}

qint64 BarrageStore::desktopSelectIndex() const { return BarrageLineId_c::indexOf(selectId); }

void BarrageStore::desktopScrollToNowIndex()
{
    // Comes before the test because the view answers the signal by syncing its list, which may
    // create the scroll controller and sets the index it shows.
    updateBarrageItem();
    if (!m_desktopScroll)
        return;
    auto task = m_desktopScroll->listScrollToIndex(int(desktopSelectIndex()), hasTranslate ? -1 : 0);
    snvDetach(std::move(task), "BarrageStore.desktopScrollToNowIndex");
}

WordLyricController &BarrageStore::wordLyricController()
{
    if (!m_word) {
        // The offset is read at each call, so a new source takes effect without a new controller.
        // The position is passed on next because those that came earlier had no controller to
        // reach.
        m_word = std::make_unique<WordLyricController>([this] { return lyricOffsetSeconds; });
        m_word->onUpdateWordAnimateController(positionMs);
    }
    return *m_word;
}

LyricScrollController &BarrageStore::desktopScrollController()
{
    if (!m_desktopScroll)
        m_desktopScroll = std::make_unique<LyricScrollController>(
            &wordLyricController(),
            [this]() -> std::optional<int> {
                if (!lyricSrc)
                    return std::nullopt;
                return int(lyricSrc->lrc.size());
            },
            ScrollLyricAnimateStyleType_e::None);
    return *m_desktopScroll;
}

void BarrageStore::setLyricSrc(std::optional<LyricSrcEntity_c> lyric)
{
    // lyricSrc, hasTranslate and sharedLyricSrc must change together, which is why lyrics are set
    // through this method. The shared one is a separate const copy, so a list still holding the
    // old pointer keeps its lyric whole.
    lyricSrc = std::move(lyric);
    hasTranslate = false;
    if (lyricSrc)
        for (qsizetype i = 0; i < lyricSrc->lrc.size(); ++i)
            hasTranslate = hasTranslate || lyricSrc->isTranslate_original(i);
    sharedLyricSrc = lyricSrc ? std::make_shared<const LyricSrcEntity_c>(*lyricSrc) : nullptr;
}

void BarrageStore::buildItems()
{
    auto &sched = SnvBarrageScheduling_c::instance();
    // A line that took a lane before the band had any would stay in lane 0 over the others:
    // lines wait for the lanes of the placed window.
    if (sched.lanes.isEmpty())
        sched.init(false);
    if (sched.lanes.isEmpty())
        return;
    for (auto &item : barrageShowList) {
        if (item.built)
            continue;
        // Marked before the request, so a line asks for a lane once. If it gets none it stays in
        // the list until it expires, and the view skips it.
        item.built = true;
        item.lane = sched.requestLane(item.textWidth, item.textHeight, item.position, item.tag);
    }
}

// ---- placement ----

std::optional<QRect> BarrageStore::windowRectFor(const QRect &d) const
{
    // On a 1920 x 1080 display a barrage style with hBarrageDy 0.1 and hBarrageHight 0.25 gives y
    // 108, height 270 and the full width. Sides are at least 1 pixel.
    const double W = d.width();
    const double H = d.height();
    const auto rect = [](double x, double y, double w, double h) {
        return QRect(int(std::lround(x)), int(std::lround(y)), std::max(1, int(std::lround(w))),
                     std::max(1, int(std::lround(h))));
    };
    // With the mask on, the window covers the display, and the view's kindArea finds the kind's
    // band inside it.
    if (maskOn())
        return d;
    switch (lyricOverlayType) {
    case MyLyricOverlayType_e::Desktop: {
        const auto &s = lyricDesktopStyle;
        return rect(d.x() + s.hBarrageDx * W, d.y() + s.hBarrageDy * H, s.hWidth * W, s.hHeight * H);
    }
    case MyLyricOverlayType_e::Barrage: {
        const auto &s = lyricBarrageStyle;
        return rect(d.x(), d.y() + s.hBarrageDy * H, W, s.hBarrageHight * H);
    }
    default: return std::nullopt;
    }
}

void BarrageStore::placeOnce(bool rebuildLanes)
{
    const QRect d = displayGeometry ? displayGeometry() : QRect(0, 0, 1920, 1080);
    isVertical = false;
    // The scheduler needs the screen sides before init makes lanes, and the rebuild signal goes
    // last so that the view reads the finished geometry.
    SnvBarrageScheduling_c::setScreenSides(d.width(), d.height());
    if (const auto r = windowRectFor(d); r && setWindowGeometry)
        setWindowGeometry(*r);
    if (rebuildLanes)
        SnvBarrageScheduling_c::instance().init(false);
    updateOverlayBuild();
}

void BarrageStore::reSetWindowSizeAndPosition(bool enableRetry)
{
    // Readiness comes one second after the call and is announced by a rebuild. The timers belong
    // to m_timerOwner, so they end with the store.
    if (!isWindowReady && enableRetry) {
        QTimer::singleShot(1000, &m_timerOwner, [this] {
            isWindowReady = true;
            updateOverlayBuild();
        });
    }
    if (!enableRetry) {
        placeOnce(true);
        return;
    }
    placeOnce(false);
    const QRect d = displayGeometry ? displayGeometry() : QRect(0, 0, 1920, 1080);
    const QRect w = windowGeometry ? windowGeometry() : QRect();
    // A window that already covers the display gets its lanes now. Any other, or one whose
    // geometry cannot be asked for, is placed a second time after a second, with lanes; that call
    // passes false, so it does not repeat itself.
    if (w.size() == d.size() && w.topLeft() == d.topLeft()) {
        SnvBarrageScheduling_c::instance().init(false);
        return;
    }
    QTimer::singleShot(1000, &m_timerOwner, [this] { reSetWindowSizeAndPosition(false); });
}
