/*
 * Turns a title and a few callbacks into row data for a settings list. The row stores no value:
 * normalAction and the watcher ask the callbacks for it when they run. For a choice, a tap opens a
 * sheet, the picked value goes out through onChange, and the row's text follows when the store
 * notifies its watchers.
 */
#pragma once
// Setting rows bound to a store: a switch, a choice opening the simple selection sheet and an
// arrow row. Each shows the store's value when drawn and follows the store's notifications.

#include "core/detached_task.h"
#include "core/my_store.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "kit/text_views.h"

#include <QPointer>

#include <functional>

class SnvStoreRows_c
{
public:
    static MySettingListItemData_c switchRow(MyStore *store, QString title, std::function<bool()> value,
                                             std::function<void()> toggle, std::optional<QString> info = std::nullopt,
                                             std::optional<QString> svgName = std::nullopt);
    static MySettingListItemData_c linkRow(QString title, std::function<void()> tap, std::optional<QString> info = std::nullopt,
                                           std::optional<QString> svgName = std::nullopt);

    // Copied into the row's closures and again into the sheet's coroutine, so the callbacks must
    // not refer to locals of the code that builds the row.
    template<typename V>
    struct Choice_c
    {
        QList<V> values;
        V defaultValue;
        // Called again at each draw, store notification and opening of the sheet, so a change made
        // elsewhere is picked up.
        std::function<V()> value;
        std::function<QString(const V &)> name;
        std::function<void(const V &)> onChange;
        std::optional<QString> popupDepict;
        std::function<std::optional<QString>(const V &)> toDepict;
    };
    template<typename V>
    static MySettingListItemData_c choiceRow(MyStore *store, QString title, Choice_c<V> c,
                                             std::optional<QString> info = std::nullopt,
                                             std::optional<QString> svgName = std::nullopt)
    {
        MySettingListItemData_c d;
        d.title = title;
        d.longInfo = MySettingListItemData_c::isLongInfo(info);
        d.infoCross = info;
        d.leaderSvgName = svgName;
        QPointer<MyStore> s = store;
        d.normalAction = [s, c] {
            auto *t = new MyTextCross(c.name(c.value()));
            if (s)
                StreamzqSubscription_c::keepWhileAlive(t, s->addWatcher([t, c] { t->setText(c.name(c.value())); }));
            return t;
        };
        d.onItemTap = [title, c](MySettingList *, const MySettingListItemData_c &, int) {
            // No captures: the coroutine outlives this lambda, so what it uses lives in its frame.
            auto pick = [](QString title, Choice_c<V> c) -> QCoro::Task<> {
                auto sheet = MyPopup::showSelectSimple<V>(c.values, title, c.name, c.defaultValue, c.value(), {},
                                                          c.popupDepict, c.toDepict);
                // The sheet may stay open for long; an empty result means nothing was picked, and
                // onChange is not called.
                const std::optional<V> v = co_await std::move(sheet);
                if (v)
                    c.onChange(*v);
            };
            // The tap handler returns at once while the detached task waits for the sheet; title
            // and c go in by value for that reason.
            snvDetach(pick(title, c), "SnvStoreRows_c.choice");
        };
        return d;
    }
};
