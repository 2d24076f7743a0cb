#include "drives/drive_setting_page_view.h"

#include "kit/layout_views.h"
#include "shell/page_views.h"

MyPageBaseVH *driveSettingPageView(const QString &title, std::function<bool()> alive, std::function<QWidget *()> info,
                                   std::function<QWidget *()> fileList, std::function<QWidget *()> setting)
{
    // In a scrolling column; as wide as it: long one-line texts elide instead of widening it.
    auto column = [](QList<QWidget *> views) -> QWidget * {
        auto *box = myBoxOf(views);
        box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        return new MyPageContent({box});
    };
    MyPageBaseVHParams_c p;
    p.title = title;
    p.bodyRatio = 0.5;
    p.columnBody = [alive, info, fileList, setting, column]() -> QWidget * {
        return alive() ? column({info(), fileList(), setting()}) : new QWidget;
    };
    p.rowBody = [alive, info, setting, column]() -> QWidget * { return alive() ? column({info(), setting()}) : new QWidget; };
    p.rowSBody = [fileList, column]() -> QWidget * { return column({fileList()}); };
    return new MyPageBaseVH(std::move(p));
}
