#include "shell/unknown_page.h"

#include "kit/text_views.h"

using namespace Qt::StringLiterals;

namespace {
QWidget *unknownBody()
{
    auto *t = new MyTextCross(u"[404] 页面走丢了......"_s);
    t->align = Qt::AlignCenter;
    t->setObjectName(u"unknownText"_s);
    return t;
}
} // namespace

UnknownPage::UnknownPage(QWidget *parent) : MyPageBase(u"未知页面"_s, unknownBody(), true, parent) { setObjectName(u"UnknownPage"_s); }
