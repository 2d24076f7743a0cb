/*
 * Converts the play position into the sung fraction of a line, kept separately for the original
 * and the translation. A bound source drives onUpdateWordAnimateController(), whose listeners call
 * updateValue() with their line; painting code then reads getValue() and getScrollFraction(). The
 * first call on a channel computes the fraction and later ones reuse it until the next position or
 * clearCache().
 */
#include "lyrics/word_lyric_controller.h"

#include <algorithm>
#include <cmath>

WordLyricController::WordLyricController(std::function<double()> getOffset, QObject *parent)
    : QObject(parent), m_getOffset(std::move(getOffset))
{
}

WordLyricController::~WordLyricController() = default;

void WordLyricController::bind(Streamzq_c<qint64> *source)
{
    // Dropping the old subscription first means that a null source simply unbinds.
    m_worker.reset();
    if (!source)
        return;
    m_worker = source->addListener([this](const qint64 &ms, std::optional<bool>) { onUpdateWordAnimateController(ms); });
}

void WordLyricController::onUpdateWordAnimateController(qint64 positionMs)
{
    // Both caches must be empty before notify(), or the listeners would be handed the fraction of
    // the previous position.
    m_line.cacheValue.reset();
    m_tr.cacheValue.reset();
    position.notify(positionMs);
}

void WordLyricController::setPresetValue(std::optional<double> value, bool isTranslate)
{
    ch(isTranslate).presetValue = value;
}

void WordLyricController::clearCache(bool isTranslate)
{
    ch(isTranslate).cacheValue.reset();
}

double WordLyricController::getValue(bool isTranslate) const
{
    const Channel &c = ch(isTranslate);
    // A preset hides the animated value until updateValue() accepts a line and removes it.
    return c.presetValue ? *c.presetValue : c.anim.value();
}

double WordLyricController::getScrollFraction(bool isTranslate) const
{
    return ch(isTranslate).scroll.value();
}

bool WordLyricController::isAnimating(bool isTranslate) const
{
    const Channel &c = ch(isTranslate);
    return c.anim.running() || c.scroll.running();
}

WordLyricSpan_c WordLyricController::_findItemByTime(const QList<LyricSrcTime_c> &stamps, double positionSec, double lead)
{
    const double t = positionSec + lead;
    if (t <= 0)
        return {-1, -1, -1, 0};
    // Stamps ascend in time: the first later one by binary search.
    auto it = std::upper_bound(stamps.begin(), stamps.end(), t,
                               [](double v, const LyricSrcTime_c &s) { return v < s.time; });
    const int k = int(it - stamps.begin());
    // Past the last stamp there is no next character, so `to` is -1 and the fraction 0.
    if (k == stamps.size())
        return {int(stamps.size()) - 1, stamps.isEmpty() ? -1 : stamps.last().index, -1, 0};
    if (k == 0)
        return {-1, -1, stamps[0].index, 0};
    const LyricSrcTime_c &a = stamps[k - 1];
    const LyricSrcTime_c &b = stamps[k];
    const double span = b.time - a.time;
    const double f = span > 0 ? (t - a.time) / span : 0;
    // Stamps at 1 s (character 0) and 2 s (character 3) with t = 1.5 give {0, 0, 3, 0.5}.
    return {k - 1, a.index, b.index, f};
}

std::optional<double> WordLyricController::updateValue(const LyricSrcItemEntity_c &line, bool isTranslate,
                                                       bool scrollable, std::optional<bool> reset, bool multiLine)
{
    if (line.content.isEmpty() || line.timelist.size() < 2)
        return std::nullopt;
    Channel &c = ch(isTranslate);
    c.presetValue.reset();
    double v;
    if (c.cacheValue) {
        v = *c.cacheValue;
    } else {
        const double p = double(position.value()) / 1000.0;
        // The offset is in seconds, as it is added to a position already divided by 1000.
        const double lead = (m_getOffset ? m_getOffset() : 0.0) + 0.05;
        const WordLyricSpan_c s = _findItemByTime(line.timelist, p, lead);
        const int L = int(line.content.size());
        int start;
        int end;
        double fraction;
        if (s.from < 0) {
            start = 0;
            end = s.to;
            fraction = s.fraction;
        } else if (s.from > L) {
            start = L;
            end = -1;
            fraction = 0;
        } else {
            start = s.from;
            end = s.to;
            fraction = s.fraction;
        }
        double span;
        if (end >= 0)
            span = end - start;
        else
            span = start < L - 1 ? L - 1 - start : L;
        // From character 0 to 3 at fraction 0.5 in a 6-character text: (0 + 0.5 * 3) / 6 = 0.25.
        v = (start + fraction * span) / double(L);
    }
    if (!std::isfinite(v))
        v = 0;
    v = std::clamp(v, 0.0, 1.0);
    // Unless the caller decides, a falling value means a new line or a jump back; starting from 0
    // avoids a highlight that runs backwards.
    const bool restart = reset ? *reset : v < c.lastValue;
    if (restart) {
        c.anim.jumpTo(0);
        c.scroll.jumpTo(0);
    }
    c.anim.animateTo(v, 200, LyricCurves::easeOut());
    if (!multiLine && scrollable) {
        const double target = LyricCurves::easeInOut().valueForProgress(v);
        // Re-aiming at an unchanged target would start the 150 ms scroll afresh on every call.
        if (std::abs(target - c.scroll.target()) > 1e-4)
            c.scroll.animateTo(target, 150, QEasingCurve(QEasingCurve::Linear));
    }
    c.lastValue = v;
    c.cacheValue = v;
    emit channelChanged(isTranslate);
    return v;
}
