#pragma once
// The choice row of setting lists (MySettingListItemData_c::buildSwitchTextGetBuilder): the text of
// the current value at the right; a tap opens the simple selection sheet over the values.
//
//   rows << MySettingListItemData_c::buildSwitchTextGetBuilder<int>(ctrl, {1, 2, 3}, 2,
//               [](MyRxControllerBase &c) { return static_cast<Ctrl &>(c).level; }, u"级别"_s,
//               [](MyRxControllerBase &c, const int &v) { static_cast<Ctrl &>(c).setLevel(v); },
//               [](const int &v) { return QString::number(v); });

#include "core/detached_task.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"

namespace my_choice_row_detail {
// The value text: secondary style, centred, one line, cut with an ellipsis.
QWidget *buildChoiceText(const QString &text);
void setChoiceText(QWidget *view, const QString &text);
} // namespace my_choice_row_detail

template<typename V>
MySettingListItemData_c MySettingListItemData_c::buildSwitchTextGetBuilder(std::shared_ptr<MyRxControllerBase> ctrl, QList<V> values,
                                                                           V defaultValue, std::function<V(MyRxControllerBase &)> value,
                                                                           QString title,
                                                                           std::function<void(MyRxControllerBase &, const V &)> onChange,
                                                                           std::function<QString(const V &)> text,
                                                                           SwitchTextOptions_c<V> options)
{
    MySettingListItemData_c d;
    d.title = title;
    d.longInfo = isLongInfo(options.infoCross);
    d.infoCross = options.infoCross;
    d.leaderSvgName = options.leaderSvgName;
    // The controller the control view last named (none until it is built).
    auto last = std::make_shared<std::weak_ptr<MyRxControllerBase>>();
    auto onBuild = options.onBuildAction;
    const std::optional<QString> id = options.builderId;
    d.normalAction = [ctrl, value, text, last, onBuild, id]() -> QWidget * {
        if (onBuild) {
            auto [view, c] = onBuild();
            *last = c;
            return view;
        }
        if (ctrl && !ctrl->isInitialized())
            ctrl->initialize();
        *last = ctrl;
        QWidget *view = my_choice_row_detail::buildChoiceText(ctrl ? text(value(*ctrl)) : QString());
        if (ctrl)
            ctrl->followWhileAlive(view, id, [view, value, text](MyRxControllerBase &c) {
                my_choice_row_detail::setChoiceText(view, text(value(c)));
            });
        return view;
    };
    const std::optional<QString> depict = options.popupDepict;
    auto toDepict = options.toDepict;
    d.onItemTap = [last, values, defaultValue, value, title, onChange, text, depict, toDepict](MySettingList *,
                                                                                            const MySettingListItemData_c &, int) {
        auto c = last->lock();
        if (!c)
            return;
        auto run = [](std::shared_ptr<MyRxControllerBase> c, QList<V> values, V defaultValue, std::function<V(MyRxControllerBase &)> value,
                      QString title, std::function<void(MyRxControllerBase &, const V &)> onChange, std::function<QString(const V &)> text,
                      std::optional<QString> depict, std::function<std::optional<QString>(const V &)> toDepict) -> QCoro::Task<> {
            auto pick = MyPopup::showSelectSimple<V>(values, title, text, defaultValue, value(*c), {}, depict, toDepict);
            const std::optional<V> chosen = co_await std::move(pick);
            if (chosen && onChange)
                onChange(*c, *chosen);
        };
        snvDetach(run(c, values, defaultValue, value, title, onChange, text, depict, toDepict), "MySettingList.choice");
    };
    return d;
}
