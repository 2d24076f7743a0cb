/*
 * Runs folder loads behind an overlay with a running count and, where asked for, an abort button.
 * Both loading entry points hand a loop to defShowLoading, which opens the overlay, awaits the
 * loop and closes the overlay again. Loop and overlay share two observables: the loop writes the
 * count that the text follows, and the button sets the cancel flag that the loop reads.
 */
#include "folders/dir_loading.h"

#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Leaves the popup running detached, so the caller can start its load while the overlay is up.
// `cancel` must not be null when `enableCancle` is true, because the button dereferences it on a
// tap.
void MyDirLoading_c::showLoadingOverlay(CountPtr count, CancelPtr cancel, bool enableCancle)
{
    auto *box = new QWidget;
    box->setObjectName(u"dirLoadingExtra"_s);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *text = new MyText(u"『0』"_s, MyTextStyle::main());
    text->setObjectName(u"dirLoadingCount"_s);
    text->align = Qt::AlignCenter;
    col->addWidget(text);
    // The listener lives as long as the overlay's view (declared after the count, so it goes first).
    struct Follow_c
    {
        MyDirLoading_c::CountPtr count;
        StreamzqSubscription_c sub;
    };
    auto follow = std::make_shared<Follow_c>();
    follow->count = count;
    // Held weakly, since a strong pointer inside a watcher of `count` could keep `count` alive
    // through itself.
    std::weak_ptr<MyRxObj_c<int>> weak = count;
    follow->sub = count->addWatcher([t = QPointer<MyText>(text), weak] {
        auto c = weak.lock();
        if (t && c)
            t->setText(u"『"_s + QString::number(c->value().value_or(0)) + u"』"_s);
    });
    // The empty slot exists to own `follow`: its closure goes when `box` is destroyed, and the
    // subscription with it.
    QObject::connect(box, &QObject::destroyed, [follow] {});
    if (enableCancle) {
        MyBtnParams p;
        p.text = u" 中止 "_s;
        p.selected = false;
        p.shadow = true;
        p.isInContentBlock = true;
        p.isLoading = cancel;
        p.onTap = [cancel] { cancel->setValue(true); };
        auto *b = new MyBtn(p);
        b->setObjectName(u"dirLoadingAbort"_s);
        col->addSpacing(int(r(20)));
        col->addWidget(b, 0, Qt::AlignHCenter);
        col->addSpacing(int(r(30)));
    }
    snvDetach(MyPopup::showEasyLoading(u"正在加载..."_s, box), "MyDirLoading.show");
}

QCoro::Task<> MyDirLoading_c::closeLoadingOverlay()
{
    auto close = MyPopup::closeLoading(500ms);
    co_await std::move(close);
}

namespace {

// The loader answers a running total, not a page size: 120 entries in pages of 50 give (50, true),
// (100, true), (120, false), and the count is set to each in turn. The flag is read after a page,
// so at least one page loads, and an abort during the last page still answers true.
QCoro::Task<bool> dirLoadingPages(MyDirLoading_c::PageLoader loader, MyDirLoading_c::CountPtr count, MyDirLoading_c::CancelPtr cancel)
{
    while (true) {
        auto page = loader(count, cancel);
        const auto [loaded, more] = co_await std::move(page);
        count->setValue(loaded);
        if (!more || MyDirLoading_c::isCancelled(cancel))
            break;
    }
    co_return MyDirLoading_c::isCancelled(cancel);
}

} // namespace

QCoro::Task<bool> MyDirLoading_c::defLoadCurrentFolder(PageLoader loader)
{
    auto run = defShowLoading<bool>([loader](CountPtr c, CancelPtr x) { return dirLoadingPages(loader, c, x); });
    co_return co_await std::move(run);
}

QCoro::Task<MyDirLoading_c::FoldersSongs_c> MyDirLoading_c::collectFoldersSongs(QList<MyDirPtr> list, FolderLoader loader,
                                                                                CountPtr shown, CancelPtr cancel)
{
    auto out = std::make_shared<FoldersSongs_c>();
    // Songs of the folder being loaded. With 120 collected and 30 paged in so far, the overlay
    // shows 150.
    auto inner = std::make_shared<MyRxObj_c<int>>(0);
    auto follow = std::make_shared<bool>(true);
    StreamzqSubscription_c sub = inner->addWatcher([out, inner, shown, follow] {
        if (*follow && shown)
            shown->setValue(int(out->songs.size()) + inner->value().value_or(0));
    });
    auto walk = MyDirWalk_c::foreachDirAsync(
        list,
        [out, inner, shown, cancel, loader](MyDirPtr node, QList<MyDirPtr> &) -> QCoro::Task<std::pair<bool, std::optional<QList<MyDirPtr>>>> {
            using R = std::pair<bool, std::optional<QList<MyDirPtr>>>;
            if (isCancelled(cancel))
                co_return R(true, std::nullopt);
            if (!node->isDir()) {
                if (node->song) {
                    out->songs.append(*node->song);
                    out->nodes.append(node);
                }
                co_return R(false, std::nullopt);
            }
            if (!node->songs && loader) {
                auto load = loader(node, inner);
                co_await std::move(load);
            }
            if (node->songs)
                out->songs += *node->songs;
            if (node->children)
                out->nodes += *node->children;
            // Reset after the append: the other way round, the shown total would drop back until
            // the songs were added.
            inner->setValue(0);
            if (shown)
                shown->setValue(int(out->songs.size()));
            co_return R(false, std::nullopt);
        },
        folderSongsMaxFloor);
    co_await std::move(walk);
    *follow = false;
    if (shown)
        shown->setValue(int(out->songs.size()));
    // An abort still answers what was gathered up to then, marked by this flag.
    out->aborted = isCancelled(cancel);
    co_return *out;
}

QCoro::Task<MyDirLoading_c::FoldersSongs_c> MyDirLoading_c::defLoadFoldersSongs(QList<MyDirPtr> list, FolderLoader loader,
                                                                                CancelPtr isCancle)
{
    auto run = defShowLoading<FoldersSongs_c>(
        [list, loader](CountPtr count, CancelPtr cancel) { return collectFoldersSongs(list, loader, count, cancel); }, true, isCancle);
    co_return co_await std::move(run);
}
