#include "kit/popup/choice_row.h"

namespace my_choice_row_detail {

QWidget *buildChoiceText(const QString &text)
{
    auto *t = new MyTextCross(text);
    t->setObjectName(QStringLiteral("choiceText"));
    t->align = Qt::AlignCenter;
    t->maxLines = 1;
    t->elide = true;
    return t;
}

void setChoiceText(QWidget *view, const QString &text)
{
    if (auto *t = qobject_cast<MyText *>(view)) {
        t->setText(text);
        t->updateGeometry();
    }
}

} // namespace my_choice_row_detail
