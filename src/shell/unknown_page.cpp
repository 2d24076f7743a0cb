/*
 * Shows a fixed, centred 404 text; unknownParams() prepares title, body and layout flags as a
 * function because the base class needs them before this class's constructor body runs.
 */
#include "shell/unknown_page.h"

#include "kit/text_views.h"

using namespace Qt::StringLiterals;

namespace {
MyPageBaseParams_c unknownParams()
{
    auto *t = new MyTextCross(u"[404] 页面走丢了......"_s);
    t->align = Qt::AlignCenter;
    t->setObjectName(u"unknownText"_s);
    MyPageBaseParams_c p;
    p.title = u"未知页面"_s;
    p.body = t;
    p.useBackgroundImage = true;
    p.limitWidth = false;
    p.resizeToAvoidBottomInset = false;
    return p;
}
} // namespace

UnknownPage::UnknownPage(QWidget *parent) : MyPageBase(unknownParams(), parent) { setObjectName(u"UnknownPage"_s); }
