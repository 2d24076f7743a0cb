/*
 * Builds a row's remove button whose tap looks the path up afresh, since rows may have moved since
 * it was built.
 */
#include "lists/scan_path_remove.h"

#include "kit/buttons.h"

using namespace Qt::StringLiterals;

QWidget *scanPathRemoveButton(std::weak_ptr<MyListController<ScanPathEntry>> list, const QString &path,
                              std::function<void()> onChanged)
{
    MyBtnParams bp;
    bp.svgName = u"subtract"_s;
    bp.shadow = false;
    bp.onTap = [list, onChanged, path] {
        auto c = list.lock();
        if (!c)
            return;
        for (int i = 0; i < c->list.size(); ++i)
            if (c->list[i].first == path) {
                c->list.removeAt(i);
                break;
            }
        // Checks are row positions, which the removal shifts, so all are dropped.
        c->checkIndexList.clear();
        c->update();
        if (onChanged)
            onChanged();
    };
    auto *b = new MyBtn(bp);
    b->setObjectName(u"removePath"_s);
    return b;
}
