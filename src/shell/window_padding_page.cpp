/*
 * Builds the page that changes the window scale and the four window paddings in steps of 0.01. The
 * rows keep no value of their own: they read ThemeStore, write to it through detached tasks, and
 * the store's notification rebuilds the cards. buildSetSize is the row they share, and its callers
 * supply getter, setter and limits. A single column holds the whole content, while the two-part
 * layout puts the tip and the scale in one part and the paddings in the other.
 */
#include "shell/window_padding_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/rebuilding_holder.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/text_views.h"
#include "kit/wrap_layout.h"
#include "shell/theme_store.h"

#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A titled card rebuilt whenever the theme store notifies.
QWidget *paddingCard(const QString &title, std::function<QWidget *()> build)
{
    const SnvRebuildingHolder_c r = snvRebuildingHolder(std::move(build));
    QWidget *holder = r.holder;
    const auto &refresh = r.refresh;
    // The subscription lasts only as long as the holder, so a later notification does not call
    // refresh for a destroyed widget.
    StreamzqSubscription_c::keepWhileAlive(holder, ThemeStore::to().addWatcher(refresh));
    return new MySettingTitleContentBlock(title, holder);
}

// The member pointer lets one function serve all four edges. It copies the stored padding, changes
// one edge and writes the whole back, so the other three keep their values. None, the reset,
// becomes 0.
void paddingApplySide(double MyPadding_c::*side, std::optional<double> v)
{
    ThemeStore &t = ThemeStore::to();
    MyPadding_c p = t.windowPadding();
    p.*side = v.value_or(0.0);
    snvDetach(t.setWindowPadding(p), "WindowPaddingSettingPage.padding");
}

} // namespace

std::optional<double> WindowPaddingSettingPage::stepValue(double v, bool plus, double maxLimit, double minLimit)
{
    const double w = plus ? v + 0.01 : v - 0.01;
    // Landing on the limit is allowed, passing it is not: minus at 0 gives -0.01 and so none. Only
    // the limit in the direction of the step is tested, so a stored 0.5 above a maximum of 0.4 can
    // still be stepped down.
    if (plus ? w > maxLimit : w < minLimit)
        return std::nullopt;
    return w;
}

// Cuts towards zero instead of rounding: 0.256 shows as "25 %".
QString WindowPaddingSettingPage::valueText(double v) { return QString::number(qint64(std::trunc(v * 100))) + u" %"_s; }

QWidget *WindowPaddingSettingPage::buildSetSize(std::function<void(std::optional<double>)> apply, std::function<double()> value,
                                                double maxLimit, double minLimit)
{
    // A centred line 200 units high; where the card is narrower than the three buttons, they run
    // onto further lines of that height instead of past the card's edge.
    auto *row = new QWidget;
    auto *lay = new MyWrapLayout(int(r(50)), int(r(200)), row);
    const auto button = [](std::optional<QString> svg, std::optional<QString> text, std::function<void()> onTap) {
        MyBtnParams p;
        p.svgName = std::move(svg);
        p.text = std::move(text);
        p.onTap = std::move(onTap);
        return new MyBtn(p);
    };
    // Each tap steps from the stored value: taps faster than the rebuild still count.
    auto step = [apply, value, maxLimit, minLimit](bool plus) {
        // A refused step must stop here, because apply would take its none for a reset.
        if (auto w = stepValue(value(), plus, maxLimit, minLimit))
            apply(w);
    };
    auto *minus = button(u"subtract"_s, std::nullopt, [step] { step(false); });
    minus->setObjectName(u"stepMinus"_s);
    lay->addWidget(minus);
    // The text is fixed when the row is built and changes only with the card's rebuild. A tap
    // passes none, for which each caller has its own reset value: 1.0 for the scale, 0 for a
    // padding.
    lay->addWidget(button(std::nullopt, valueText(value()), [apply] { apply(std::nullopt); }));
    auto *plus = button(u"addtion"_s, std::nullopt, [step] { step(true); });
    plus->setObjectName(u"stepPlus"_s);
    lay->addWidget(plus);
    return row;
}

QWidget *WindowPaddingSettingPage::buildTip()
{
    auto *t = new MyTextMain(u"• 请注意！本页面的功能都是比较危险的操作！\n• 如果调的太大或太小，可能会导致无法正常显示。\n• 如果您需要恢复，但app已经无法操作，可在系统设置中清除"_s +
                             SnvLangs::appNameEmphasize() + u"的数据，或是直接卸载重装。\n"_s);
    t->maxLines = 0;
    t->elide = false;
    auto *box = new QWidget;
    auto *lay = new QVBoxLayout(box);
    const int m = int(r(50));
    lay->setContentsMargins(m, m, m, m);
    lay->addWidget(t);
    return box;
}

QWidget *WindowPaddingSettingPage::buildSetScan()
{
    // The scale runs from 50 % to 150 %. Its getter asks the store at each call, which the row
    // relies on for quick taps.
    return paddingCard(u"缩放"_s, [] {
        return buildSetSize(
            [](std::optional<double> v) { snvDetach(ThemeStore::to().setWindowScan(v.value_or(1.0)), "WindowPaddingSettingPage.scale"); },
            [] { return ThemeStore::to().windowScale(); }, 1.5, 0.5);
    });
}

QList<QWidget *> WindowPaddingSettingPage::buildSetPadding()
{
    const QList<std::pair<QString, double MyPadding_c::*>> sides{
        {u"屏幕上边距"_s, &MyPadding_c::top}, {u"屏幕下边距"_s, &MyPadding_c::bottom},
        {u"屏幕左边距"_s, &MyPadding_c::left}, {u"屏幕右边距"_s, &MyPadding_c::right}};
    QList<QWidget *> out;
    for (const auto &[title, side] : sides) {
        // The builder runs again at every rebuild, long after this loop, so it owns a copy of the
        // member pointer. With no limits given, buildSetSize's defaults hold: 0 to 40 % for each
        // edge.
        out << paddingCard(title, [side = side] {
            return buildSetSize([side](std::optional<double> v) { paddingApplySide(side, v); },
                                [side] { return ThemeStore::to().windowPadding().*side; });
        });
    }
    return out;
}

namespace {
// The bodies are functions that create new widgets at each call, so the column and the row layout
// do not compete for the same ones.
MyPageBaseVHParams_c windowPaddingParams()
{
    MyPageBaseVHParams_c p;
    p.title = SnvLangs::labelText_setting_UIWindowPadding();
    p.columnBody = [] {
        return new MyPageContent(QList<QWidget *>{WindowPaddingSettingPage::buildTip(), WindowPaddingSettingPage::buildSetScan()}
                                 + WindowPaddingSettingPage::buildSetPadding());
    };
    p.rowBody = [] { return new MyPageContent({WindowPaddingSettingPage::buildTip(), WindowPaddingSettingPage::buildSetScan()}); };
    p.rowSBody = [] { return new MyPageContent(WindowPaddingSettingPage::buildSetPadding()); };
    return p;
}
} // namespace

WindowPaddingSettingPage::WindowPaddingSettingPage(QWidget *parent) : MyPageBaseVH(windowPaddingParams(), parent) {}
