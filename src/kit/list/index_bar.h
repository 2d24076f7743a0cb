#pragma once
// Index bars: a narrow strip of tags at the right edge of a long list. Pressing and sliding picks
// a tag (highlighted, shown in a large bubble, the list scrolls to its first item); near the top
// or bottom quarter the strip scrolls by itself; after release it centres the chosen tag.
// MyIndexBarCategorize groups a list's items by the first letter of a word (the pinyin initial for
// Chinese), offers a search tag, and lists scattered categories in a sheet instead of jumping.
// A bar over an empty list is hidden: it has no tag that leads anywhere.

#ifndef Q_MOC_RUN // moc cannot parse the coroutine headers
#include "core/detached_task.h"
#include "core/event_shapers.h"
#endif
#include "core/loop_clock.h"
#include "core/release_off_loop.h"
#include "core/system/background_pool.h"
#include "core/text/string_util.h"
#include "kit/list/list_controller.h"
#include "kit/list/list_widget.h"
#include "kit/popup/my_popup.h"
#include "kit/rx_obj.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/text_views.h"
#include "kit/theme_store_base.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <QFutureWatcher>

class QVariantAnimation;

// A category: how many items it holds and whether they are adjacent in the list. `list` holds
// what a tap needs: every item of a scattered category (its sheet lists them), only the first of
// an adjacent one (the list scrolls to it), so a long sorted list is not copied.
template<typename T>
struct MyIndexBarCateDateItem_c
{
    QList<T> list;
    bool isContinuous = true;
    qsizetype count = 0;
};

// An ordered category map (keys in the order "7", "#", "A" … "Z").
template<typename T>
using MyIndexBarCategories = QList<QPair<QString, MyIndexBarCateDateItem_c<T>>>;

class MyIndexBar : public QWidget
{
    Q_OBJECT
public:
    enum class AutoScroll { None, Up, Down };
    struct Params
    {
        QStringList tags;
        QStringList headerTags;
        std::function<void(int index, const QString &tag)> onTagFocus;
        std::function<void()> onPressDown;
        std::function<void(int index, const QString &tag)> onRelease;
        std::function<QWidget *(int index, const QString &tag)> popupBuilder;
        std::shared_ptr<MyListControllerBase> controller;
        // Called once, on the next loop turn, when the bar shows over a list that holds items.
        std::function<void()> onShownOverItems;
    };
    explicit MyIndexBar(Params params, QWidget *parent = nullptr);
    ~MyIndexBar() override;

    // New tags (a rebuild with new options); the current index stays.
    void setTags(QStringList tags, QStringList headerTags);
    const QStringList &useTagList() const { return m_useTagList; }
    std::optional<int> currentIndex() const { return m_current; }
    bool isPopupVisible() const { return m_popupVisible; }
    AutoScroll autoScroll() const { return m_auto; }
    double stripOffset() const { return m_offset; }
    double maxStripOffset() const;
    static double cellHeight();
    QWidget *bubble() const { return m_bubble; }
    bool hasPendingCentre() const { return bool(m_centreTimer); }

    // Pointer steps in global coordinates (mouse handlers call them; tests may too).
    void pointerDown(double globalY);
    void pointerMove(double globalY, double dy);
    void pointerUp();
    void wheelBy(double dy);
    void setStripOffset(double offset);

    static QWidget *s_buildDetail(QWidget *list, MyIndexBar *bar, QWidget *parent = nullptr);
    // The strip's width: a list that lays it over its right edge keeps that much room free at
    // the right of its rows' trailing controls.
    static double stripWidth();
    template<typename T>
    static MyIndexBarCategories<T> s_createDefTagList()
    {
        MyIndexBarCategories<T> out;
        out.append({QStringLiteral("7"), {}});
        out.append({QStringLiteral("#"), {}});
        for (char c = 'A'; c <= 'Z'; ++c)
            out.append({QString(QLatin1Char(c)), {}});
        return out;
    }
    // The category key of a word: "7" for a digit, the upper-case letter, else "#".
    static QString categoryKey(const QString &word);
    template<typename T>
    static MyIndexBarCategories<T> s_createTagListByWord(const QList<T> &items, const std::function<QString(const T &)> &word)
    {
        MyIndexBarCategories<T> cats = s_createDefTagList<T>();
        QHash<QString, int> pos;
        for (int i = 0; i < cats.size(); ++i)
            pos.insert(cats[i].first, i);
        // Each item's category, the counts, and whether a category comes back after another one.
        QList<quint8> of(items.size());
        QList<qsizetype> first(cats.size(), -1);
        QList<bool> closed(cats.size(), false);
        int prev = -1;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const int k = pos.value(categoryKey(word(items[i])));
            of[i] = quint8(k);
            auto &cat = cats[k].second;
            if (cat.count++ == 0)
                first[k] = i;
            else if (closed[k])
                cat.isContinuous = false;
            if (prev >= 0 && prev != k)
                closed[prev] = true;
            prev = k;
        }
        for (auto &c : cats)
            c.second.list.reserve(c.second.isContinuous ? std::min<qsizetype>(c.second.count, 1) : c.second.count);
        for (qsizetype i = 0; i < items.size(); ++i) {
            auto &cat = cats[of[i]].second;
            if (!cat.isContinuous || first[of[i]] == i)
                cat.list.append(items[i]);
        }
        MyIndexBarCategories<T> out;
        for (auto &c : cats)
            if (c.second.count > 0)
                out.append(std::move(c));
        return out;
    }
    // A list at least this long has its categories built and freed off the loop.
    static constexpr qsizetype offLoopItems = 1000;
    // The same, built on a pool thread for a long list (`word` must be safe to call there; the
    // items are only read); `done` gets them on the loop while `context` lives.
    template<typename T>
    static void s_createTagListByWordOffLoop(QList<T> items, std::function<QString(const T &)> word, QObject *context,
                                             std::function<void(MyIndexBarCategories<T>)> done)
    {
        if (items.size() < offLoopItems) {
            done(s_createTagListByWord<T>(items, word));
            return;
        }
        // The watcher is the context's child: it goes with the context, and the result with it.
        auto *watcher = new QFutureWatcher<MyIndexBarCategories<T>>(context);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done] {
            watcher->deleteLater();
            // Taken, not copied: the watcher's future would otherwise free its copy on the loop.
            done(watcher->future().takeResult());
        });
        watcher->setFuture(snvRunInBackground([items = std::move(items), word]() mutable {
            MyIndexBarCategories<T> cats = s_createTagListByWord<T>(items, word);
            items = QList<T>(); // the worker's share goes before the loop sees the result
            return cats;
        }));
    }
    template<typename T>
    static qsizetype itemCount(const MyIndexBarCategories<T> &cats)
    {
        qsizetype n = 0;
        for (const auto &c : cats)
            n += c.second.count;
        return n;
    }

    QSize sizeHint() const override;
    // Shows the bar only while its list (the controller's) holds items; it follows the list.
    void setVisible(bool visible) override;
    bool holdsItems() const;

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

public:
    bool handleTap(double y, double pointDy = 0, bool resetAutoScroll = true);
    bool notifyTapIndex(int index);
    QPair<std::optional<QString>, int> getTag(std::optional<int> index, bool autoReset = false) const;
    void handleTapEvent(int index);
    void setAutoScroll(AutoScroll state);
    void createScrollToCenter(int index);
    void removeScrollToCenter();
    bool defFocusCheck(int index) const;

private:
    void showPopup(bool visible);
    void refreshBubble();
    void stopStripAnimation();
    void animateStripTo(double target, int ms, QEasingCurve::Type curve);
    void followFinger();
    void followList();
    void askShownOverItems();

    Params m_p;
    bool m_wanted = false; // whether the bar was asked to show
    StreamzqSubscription_c m_listSub;
    std::unique_ptr<LoopTimer_c> m_itemsTimer;
    bool m_itemsAsked = false;
    QStringList m_useTagList;
    bool m_popupVisible = false;
    std::optional<int> m_current;
    std::unique_ptr<EventzqThrottle_c<int>> m_tapEvent;
    double m_barTop = 0;
    double m_barHeight = 0;
    std::optional<double> m_lastY;
    AutoScroll m_auto = AutoScroll::None;
    std::unique_ptr<LoopTimer_c> m_centreTimer;
    std::unique_ptr<LoopTimer_c> m_insertTimer;
    std::optional<int> m_focusCheckId;
    double m_offset = 0;
    QPointer<QVariantAnimation> m_anim;
    QPointer<QWidget> m_bubble;
};

// The categorised bar of song, playlist, folder and music-cloud lists.
template<typename T>
class MyIndexBarCategorize
{
public:
    struct Params
    {
        std::function<std::optional<int>(const T &item, bool tapAfter)> onFocusItem;
        std::optional<MyIndexBarCategories<T>> categories;
        std::function<void()> onEnsureCategories;
        std::function<void()> onSearch;
        std::function<QString(const T &)> itemTipName;
        std::function<QPair<QString, std::optional<QString>>(const T &)> itemTexts;
        QString actionIcon = QStringLiteral("playMedia");
        std::shared_ptr<MyListControllerBase> controller;
    };

    static QStringList buildHeaderTagList(const Params &p)
    {
        QStringList h;
        if (p.onSearch)
            h << QStringLiteral("?");
        if (!p.categories)
            h << QStringLiteral("*");
        return h;
    }
    static QStringList tags(const Params &p)
    {
        if (!p.categories)
            return {QStringLiteral("7"), QStringLiteral("#")};
        QStringList t;
        for (const auto &c : *p.categories)
            t << c.first;
        return t;
    }
    static const MyIndexBarCateDateItem_c<T> *category(const Params &p, const QString &tag)
    {
        if (!p.categories)
            return nullptr;
        for (const auto &c : *p.categories)
            if (c.first == tag)
                return &c.second;
        return nullptr;
    }
    // Scrolls to `item` (or the first item of `tag`'s category) and highlights its row.
    static std::optional<int> notifyFocusItem(const Params &p, std::optional<T> item, std::optional<QString> tag)
    {
        if (!item && tag)
            if (const auto *cat = category(p, *tag); cat && !cat->list.isEmpty())
                item = cat->list.first();
        if (!item)
            return std::nullopt;
        const std::optional<int> index = p.onFocusItem ? p.onFocusItem(*item, false) : std::nullopt;
        if (index && p.controller)
            p.controller->notifyFocusItem(*index);
        return index;
    }
    static QString hint(const Params &p, const QString &tag)
    {
        if (tag == QStringLiteral("?"))
            return QStringLiteral("『搜索』");
        if (tag == QStringLiteral("*"))
            return QStringLiteral("『选择』");
        const auto *cat = category(p, tag);
        if (!cat)
            return {};
        const int n = int(cat->count);
        if (n == 0)
            return QStringLiteral("『无』");
        const QString name = p.itemTipName ? p.itemTipName(cat->list.first()) : QString();
        if (n == 1)
            return name;
        return QStringLiteral("『") + QString::number(n) + QStringLiteral("』") + name;
    }
    static void onRelease(const Params &p, const QString &tag)
    {
        if (tag == QStringLiteral("?")) {
            if (p.onSearch)
                p.onSearch();
            return;
        }
        if (tag == QStringLiteral("*") || !p.categories)
            return;
        const auto *cat = category(p, tag);
        if (!cat || cat->list.isEmpty()) {
            snvDetach(MyPopup::showEasyInfo(QStringLiteral("『") + tag + QStringLiteral("』分类无内容")), "MyIndexBar.tap");
            return;
        }
        if (cat->isContinuous || cat->count == 1) {
            notifyFocusItem(p, cat->list.first(), std::nullopt);
            return;
        }
        snvDetach(showCategorySheet(p, tag, cat->list), "MyIndexBar.showCategorySheet");
    }
    static QString sheetTitle(const QString &tag, int n) { return tag + QStringLiteral("『共") + QString::number(n) + QStringLiteral("首』"); }

    static QCoro::Task<> showCategorySheet(Params p, QString tag, QList<T> items)
    {
        MyBottomSheetOptions_c o;
        o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
        auto body = [p, items]() -> QWidget * {
            auto ctrl = MyListController<T>::make(items);
            ctrl->initialize();
            MyListWidgetOptions_c<T> lo;
            lo.onItemTap = [p](const T &item, int) {
                MyPopup::closeTop();
                if (p.controller)
                    p.controller->clearFocusCheckFunc();
                const std::optional<int> index = p.onFocusItem ? p.onFocusItem(item, false) : std::nullopt;
                if (index && p.controller)
                    p.controller->timerFocusCheck(*index);
            };
            return new MyListBaseWidget<T>(
                ctrl,
                [p](const T &item, int index) -> QWidget * {
                    const auto texts = p.itemTexts ? p.itemTexts(item) : QPair<QString, std::optional<QString>>{};
                    auto *w = new QWidget;
                    auto *row = new QHBoxLayout(w);
                    row->setContentsMargins(0, 0, 0, 0);
                    auto *col = new QVBoxLayout;
                    col->addStretch(1);
                    col->addWidget(new MyTextMain(texts.first, MyTextStyle::main(std::nullopt, std::nullopt, 400)));
                    if (texts.second && !texts.second->isEmpty()) {
                        col->addSpacing(int(r(10)));
                        col->addWidget(new MyTextCross(*texts.second));
                    }
                    col->addStretch(1);
                    row->addLayout(col, 1);
                    row->addWidget(defBuildPopupAction(p, index, item));
                    return w;
                },
                lo);
        };
        auto awaited297 = MyPopup::showBottomSheet(body, sheetTitle(tag, int(items.size())), o); // built outside co_await: GCC 12 mishandles temporaries there
        co_await std::move(awaited297);
    }

    static QWidget *defBuildPopupAction(const Params &p, int index, const T &item)
    {
        auto *num = new MyTextCross(QString::number(index + 1));
        num->align = Qt::AlignCenter;
        num->setMinimumWidth(int(r(100)));
        MyBtnParams bp;
        bp.svgName = p.actionIcon;
        bp.shadow = false;
        auto *inner = new QWidget;
        auto *l = new QHBoxLayout(inner);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(num);
        l->addWidget(new MyBtn(bp));
        MyContentBlockOptions_c o;
        o.padding = MyEdgeInsets::all(15);
        o.margin = MyEdgeInsets::only(30, 0, 0, 0);
        auto *tap = new MyGestureDetector(new MySettingContentBlock(inner, o), [p, item] {
            MyPopup::closeTop();
            notifyFocusItem(p, item, std::nullopt);
        });
        tap->setObjectName(QStringLiteral("popupAction"));
        return tap;
    }

    // Builds the bar for `p`; rebuild it (or call update()) when the categories change.
    static MyIndexBar *build(const Params &p, QWidget *parent = nullptr)
    {
        MyIndexBar::Params bp;
        bp.tags = tags(p);
        bp.headerTags = buildHeaderTagList(p);
        bp.controller = p.controller;
        // Large categories are freed off the loop when the last bar holding them goes.
        std::shared_ptr<Params> shared(new Params(p), [](Params *q) {
            if (q->categories && MyIndexBar::itemCount(*q->categories) >= MyIndexBar::offLoopItems)
                releaseOffLoop(std::move(*q->categories));
            delete q;
        });
        bp.onTagFocus = [shared](int, const QString &tag) { notifyFocusItem(*shared, std::nullopt, tag); };
        bp.onPressDown = [shared] {
            snvDetach(MyPopup::closeEasy(false), "MyIndexBar.pressDown");
            if (!shared->categories && shared->onEnsureCategories)
                shared->onEnsureCategories();
        };
        bp.onRelease = [shared](int, const QString &tag) { onRelease(*shared, tag); };
        // The strip shows the list's own initials, not placeholders, as soon as it is seen.
        if (!p.categories && p.onEnsureCategories)
            bp.onShownOverItems = [shared] { shared->onEnsureCategories(); };
        bp.popupBuilder = [shared](int, const QString &tag) -> QWidget * {
            auto *w = new QWidget;
            auto *col = new QVBoxLayout(w);
            auto *t = new MyTextMain(tag, MyTextStyle::main(110));
            t->align = Qt::AlignCenter;
            col->addWidget(t, 1);
            auto *h = new MyTextMain(hint(*shared, tag), MyTextStyle::main(42, std::nullopt, 400));
            h->align = Qt::AlignCenter;
            h->setObjectName(QStringLiteral("bubbleHint"));
            col->addWidget(h);
            return w;
        };
        auto *bar = new MyIndexBar(bp, parent);
        const double screenH = MyScreen_c::windowSize().height();
        const int t = int(100 * std::clamp((screenH - 700) / 700, 0.0, 1.0));
        bar->setContentsMargins(0, int(r(120 + t)), 0, int(r(100 + t)));
        bar->setFixedWidth(int(r(50)));
        return bar;
    }
};
