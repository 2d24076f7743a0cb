#pragma once
// The frame the drive setting pages share: parts that follow the page's state and the user's record, laid out
// beside the file-list button where two columns fit and in one scrolling column where not.

#include "account/user_store.h"
#include "kit/rebuilding_holder.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class MyPageBaseVH;

// A part rebuilt whenever `self` says it changed or the user's record changes; empty once `self` is gone.
template <class Page>
QWidget *driveSettingFollowing(QPointer<Page> self, std::function<QWidget *(Page &)> build)
{
    if (!self)
        return new QWidget;
    const SnvRebuildingHolder_c holder = snvRebuildingHolder([self, build]() -> QWidget * {
        return self ? build(*self) : new QWidget;
    });
    QObject::connect(self, &Page::changed, holder.holder, holder.refresh);
    if (UserStore *user = UserStore::to())
        StreamzqSubscription_c::keepWhileAlive(holder.holder, user->user.watch([refresh = holder.refresh](const UserDataEntity_c &) {
            refresh();
        }, false));
    return holder.holder;
}

// The body is empty once `alive` answers false (the page's state is gone).
MyPageBaseVH *driveSettingPageView(const QString &title, std::function<bool()> alive, std::function<QWidget *()> info,
                                   std::function<QWidget *()> fileList, std::function<QWidget *()> setting);
