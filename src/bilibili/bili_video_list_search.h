#pragma once
// The search page's video results: before any search a prompt (with an entry to the account
// binding while no video-site account is bound), then the video list with skeleton rows while a
// search runs and a load-more that asks for the next result page.

#ifndef Q_MOC_RUN
#include "bilibili/bili_video_list.h"
#include "lists/search_bili_asks.h"
#endif

#include <QPointer>
#include <QStackedWidget>

#include <functional>
#include <memory>
#include <optional>

class BiliSearchResults_c : public SearchBiliResults_c, public std::enable_shared_from_this<BiliSearchResults_c>
{
public:
    explicit BiliSearchResults_c(std::function<QString()> currentText);
    ~BiliSearchResults_c() override;

    QWidget *view() override;
    QString searchText(const QString &typed) override;
    QCoro::Task<> search(QString text, std::function<bool()> isCurrent) override;

    // The videos found (none before the first search: the prompt shows).
    std::optional<QList<BiliVideoInfoEntity_c>> resultBiliVideos;
    BiliVideoCtrlPtr controller() const { return m_ctrl; }
    BiliVideoListWidget *list() const { return m_list; }
    // The next result page (the load-more event).
    QCoro::Task<MyRefreshResult_e> loadMore();
    // The prompt: the search tip, and the account entry while no account is bound.
    static QWidget *buildPrompt();

private:
    void showCurrent();

    std::function<QString()> m_currentText;
    BiliVideoCtrlPtr m_ctrl;
    QPointer<QStackedWidget> m_host;
    QPointer<BiliVideoListWidget> m_list;
    QPointer<QWidget> m_prompt;
};
