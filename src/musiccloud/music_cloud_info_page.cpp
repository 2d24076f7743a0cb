#include "musiccloud/music_cloud_info_page.h"

#include "kit/design_units.h"
#include "musiccloud/music_cloud_page.h"
#include "shell/page_views.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QWidget *MusicCloudInfoPage::build(const QVariant &)
{
    MyPageBaseVHParams_c p;
    p.title = u"云盘信息"_s;
    // A narrow or low window: the space block above the picture, scrolling together.
    p.columnBody = []() -> QWidget * {
        auto *img = new MyPageSvgImg(u"cloud"_s);
        img->setFixedHeight(int(MyPageSvgImg::side() + r(60)));
        return new MyPageContent({MusicCloudPage::buildInfo(), img});
    };
    p.rowBody = [] { return new MyPageContent({MusicCloudPage::buildInfo()}); };
    p.rowSBody = [] { return new MyPageSvgImg(u"cloud"_s); };
    auto *page = new MyPageBaseVH(std::move(p));
    page->setObjectName(u"musicCloudInfoPage"_s);
    return page;
}
