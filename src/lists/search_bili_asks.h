#pragma once
// What the search page (librarypages) asks of the video-site module: the results of its video source
// (the prompt with the account entry while nothing was searched, then the video list with its
// load-more). Without the module the source has no view and the source bar does not offer it.

#include "core/provider.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class SearchBiliResults_c
{
public:
    virtual ~SearchBiliResults_c() = default;
    // The result area's view: the same widget for the page's life (the page parents it).
    virtual QWidget *view() = 0;
    // The text to search for a typed text (the video id of a link that holds one).
    virtual QString searchText(const QString &typed) = 0;
    // Empties the results (skeleton rows), then searches the first page; the answer is shown only
    // while `isCurrent` holds.
    virtual QCoro::Task<> search(QString text, std::function<bool()> isCurrent) = 0;
};

struct SearchBiliAsks
{
    // The results of one search page; `currentText` reads the page's search text (load-more
    // applies a page only while it is unchanged).
    using ResultsFn = std::shared_ptr<SearchBiliResults_c>(std::function<QString()> currentText);
    static inline SnvProvider_c<ResultsFn> results{"searchBiliResults", "bilibili",
                                                   [](std::function<QString()>) { return std::shared_ptr<SearchBiliResults_c>(); }};
};
