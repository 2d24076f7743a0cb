#pragma once
// The scroll controller of one scrolling lyric list: scrolls to a line with the line-change style
// in force, pauses following for 5 s after a user scroll, and carries the word controller that the
// list's karaoke line uses. Scroll requests do nothing unless exactly one list is attached.

#include "core/loop_clock.h"
#include "lyrics/scroll_lyric_animate_style.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class LyricListBase;
class WordLyricController;

class LyricScrollController : public QObject
{
    Q_OBJECT
public:
    LyricScrollController(WordLyricController *wordLyricController, std::function<std::optional<int>()> itemCount,
                          std::optional<ScrollLyricAnimateStyleType_e> scrollStyleType = std::nullopt,
                          QObject *parent = nullptr);
    ~LyricScrollController() override;

    WordLyricController *wordLyricController() const { return m_word; }
    // The style in force when no fixed type was given (the app-animation plugin's choice).
    static std::function<ScrollLyricAnimateStyleType_e()> &defaultStyleType();
    const ScrollLyricAnimateStyle_c &scrollStyle() const;

    bool canScroll() const { return attachedCount() == 1; }
    int attachedCount() const;
    void attach(LyricListBase *view);
    void detach(LyricListBase *view);
    // The one attached list, or null when none or several are attached.
    LyricListBase *view() const;

    // The top and bottom padding of a list of `height` pixels; kept in listPadding.
    double setPadding(double heightPx);
    std::optional<double> listPadding() const { return m_listPadding; }

    QCoro::Task<void> listScrollToIndex(int index, int shift, std::optional<int> beforeIndex = std::nullopt,
                                        bool continuous = false,
                                        std::function<void(int)> onUpdateSlrcShowIndex = {});
    QCoro::Task<void> listScrollTo(int index, int durationMs);
    QCoro::Task<void> listScrollToEnd(std::optional<int> durationMs = std::nullopt);
    QCoro::Task<void> listScrollToTop();

    void pauseAutoScroll();
    void resumeAutoScroll();
    bool autoScroll() const { return m_autoScroll; }
    int scrollGeneration() const { return m_generation; }

private:
    WordLyricController *m_word;
    std::function<std::optional<int>()> m_itemCount;
    std::optional<ScrollLyricAnimateStyleType_e> m_fixedType;
    QList<QPointer<LyricListBase>> m_views;
    std::optional<double> m_listPadding;
    std::unique_ptr<LoopTimer_c> m_resumeTimer;
    std::unique_ptr<LoopTimer_c> m_pauseGuardTimer;
    bool m_autoScroll = true;
    int m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
