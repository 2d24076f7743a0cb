#pragma once
// The cancellable progress overlay of folder loads: "正在加载..." with a running count in 『』 and
// the button " 中止 ", paging through one folder, and collecting the songs below chosen folders
// (at most five folder levels). The loops test the cancel flag between steps, so a step already
// running completes first.

#include "folders/dir_entity.h"
#include "kit/rx_obj.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class MyDirLoading_c
{
public:
    using CountPtr = std::shared_ptr<MyRxObj_c<int>>;
    using CancelPtr = std::shared_ptr<MyRxObj_c<bool>>;

    // The overlay's pieces (the template below uses them).
    static void showLoadingOverlay(CountPtr count, CancelPtr cancel, bool enableCancle);
    static QCoro::Task<> closeLoadingOverlay();
    static bool isCancelled(const CancelPtr &c) { return c && c->value().value_or(false); }

    // Runs `fn` under the overlay and answers its result; the overlay closes 500 ms after it
    // finished, also when it throws (the failure then reaches the caller).
    template<typename T>
    static QCoro::Task<T> defShowLoading(std::function<QCoro::Task<T>(CountPtr, CancelPtr)> fn, bool enableCancle = true,
                                         CancelPtr isCancle = nullptr)
    {
        auto count = std::make_shared<MyRxObj_c<int>>(0);
        CancelPtr cancel = isCancle ? isCancle : std::make_shared<MyRxObj_c<bool>>(false);
        showLoadingOverlay(count, cancel, enableCancle);
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            auto run = fn(count, cancel);
            result.emplace(co_await std::move(run));
        } catch (...) {
            failure = std::current_exception();
        }
        auto close = closeLoadingOverlay();
        co_await std::move(close);
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*result);
    }

    // A page loader answers (entries loaded so far, more pages remain).
    using PageLoader = std::function<QCoro::Task<std::pair<int, bool>>(CountPtr, CancelPtr)>;
    // Pages through one folder; answers whether the user aborted.
    static QCoro::Task<bool> defLoadCurrentFolder(PageLoader loader);

    // A folder loader fills the folder's children and songs (raising the inner count while it
    // pages).
    using FolderLoader = std::function<QCoro::Task<>(MyDirPtr, CountPtr)>;
    struct FoldersSongs_c
    {
        QList<SongEntity_c> songs;
        QList<MyDirPtr> nodes;
        bool aborted = false;
    };
    static QCoro::Task<FoldersSongs_c> defLoadFoldersSongs(QList<MyDirPtr> list, FolderLoader loader, CancelPtr isCancle = nullptr);
    // The walk of defLoadFoldersSongs without the overlay (the count shown goes to `shown`).
    static QCoro::Task<FoldersSongs_c> collectFoldersSongs(QList<MyDirPtr> list, FolderLoader loader, CountPtr shown, CancelPtr cancel);
    static constexpr int folderSongsMaxFloor = 5;
};
