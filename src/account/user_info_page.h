#pragma once
// "/user/info": the signed-in user's own page: the account card, the bound e-mail and QQ, and the
// entries to the device-code approval, the name and password changes and sign-out. The route's
// guard sends a visitor who is not signed in to the login page instead.

#include "core/media_src/my_src.h"
#include "kit/layout_views.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class MyText;

// A vertical list that refreshes when pulled down past its top (the mouse wheel at the top).
class AccountPullScroll : public MyScrollView
{
    Q_OBJECT
public:
    AccountPullScroll(QList<QWidget *> children, std::function<QCoro::Task<bool>()> onRefresh, QWidget *parent = nullptr);
    // Runs the refresh (none while one runs); answers its result.
    QCoro::Task<bool> pullRefresh();
    bool isRefreshing() const { return m_running; }

protected:
    void wheelEvent(QWheelEvent *e) override;

private:
    std::function<QCoro::Task<bool>()> m_onRefresh;
    MyText *m_indicator;
    double m_pull = 0;
    bool m_running = false;
};

class UserInfoPage : public QWidget
{
    Q_OBJECT
public:
    explicit UserInfoPage(QWidget *parent = nullptr);

    // The branch of the hour, "时 • " and the greeting of the hour (0 to 23).
    static QString greetingTitle(int hour);
    // The fill of the experience bar: experience over the need of the level, 0 below 1 experience.
    static double expFraction(qint64 experience, qint64 level);

    // The refresh of a pull: the record, then the favourites; false when either failed or nobody
    // is signed in.
    static QCoro::Task<bool> onRefresh();
    // A new picture from the avatar's picker: shown at once, saved without waiting.
    static void onIconPicked(const MySrcImage_c &src);
    // The sign-out dialog; after a confirm the page closes.
    QCoro::Task<> onSignOutTap();

private:
    QWidget *buildCard();
    QWidget *buildAccountBlock();
    QWidget *buildActions();
};
