/*
 * Builds the equaliser page: the selected preset's bands are edited with sliders, taps and text
 * pages, and a bottom sheet picks, adds, renames and removes presets. pageList holds the presets
 * and pageIndex the selected one, while controller->list is the working copy of that preset's
 * bands. Slider, frequency and detail edits end in changeBand, which clamps, refreshes and hands
 * the bands to saveList for the player and the stored rows. Choosing a preset only moves
 * pageIndex; the bands follow in applySelectedPage once the sheet has closed. Coroutines that use
 * the page after an await hold a QPointer to it and test it on resuming.
 */
#include "settings/music_eq_setting_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/list/list_widget.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "kit/switches.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "playback/audio_store.h"
#include "settings/eq_band_slider.h"
#include "shell/global_pages.h"
#include "shell/snv_route.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using EqBandCtrl = MyListController<MyEQConfigItem_c>;
using EqPageCtrl = MyListController<MyEQConfigPage_c>;

// Looked up at each use and tested for null by the callers. Without an audio store the page still
// works: band edits are then stored but not sent to a player.
AudioStore *eqAudio() { return AudioStore::to(); }

// Opens the text input page; `accept` answers whether the text is taken (it shows its own toast
// otherwise, and the page stays). Answers the taken text, nothing when the page was left.
QCoro::Task<std::optional<QString>> eqTextInput(QString title, QString tip, QString initial,
                                                std::function<bool(const QString &)> accept, std::optional<int> maxLines = 1)
{
    // Shared between this coroutine and the confirm handler, because the text arrives through a
    // callback while the coroutine is suspended. It stays empty until a text is accepted, which is
    // what tells leaving the page apart from confirming.
    auto taken = std::make_shared<std::optional<QString>>();
    TextInputPageArg_c arg;
    arg.title = title;
    arg.tip = tip;
    arg.maxLines = maxLines;
    arg.bindStr->setValue(initial);
    arg.onConfirm = [taken, accept](TextInputPageArg_c &a) {
        // An unset string is turned into an empty one, so `accept` has a real text to judge in
        // either case.
        const QString text = a.bindStr->value().value_or(QString());
        if (!accept(text))
            return;
        *taken = text;
        // Going back ends the await below, so the text has to be in `taken` before this call.
        SnvRoute_c::back();
    };
    auto open = SnvRoute_c::toNamedRaw(u"/global/textInput"_s, QVariant::fromValue(arg));
    co_await std::move(open);
    co_return *taken;
}

// The accept check for preset names and bulk text. Only the empty string is refused; the text is
// not trimmed, so a single blank counts as input.
bool eqNotEmpty(const QString &text)
{
    if (!text.isEmpty())
        return true;
    MyPopup::showEasyToast(u"请输入内容"_s);
    return false;
}

// A flat text button.
MyBtn *eqTextBtn(const QString &text, std::function<void()> onTap, bool selected = false)
{
    MyBtnParams p;
    p.text = text;
    p.onTap = std::move(onTap);
    p.selected = selected;
    p.isInContentBlock = true;
    p.size = r(100);
    auto *b = new MyBtn(p);
    // The object name uses the trimmed caption, so the blanks that pad a label do not get into it:
    // " 置零 " is found as eqBtn:置零.
    b->setObjectName(u"eqBtn:"_s + text.trimmed());
    return b;
}

// Stretches at both ends keep the buttons centred as a group. Adding a widget to the layout makes
// the row its parent, so callers hand over parentless widgets and need not delete them.
QWidget *eqRow(QList<QWidget *> children)
{
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(int(r(20)), int(r(10)), int(r(20)), int(r(10)));
    l->setSpacing(int(r(20)));
    l->addStretch(1);
    for (QWidget *c : children)
        l->addWidget(c);
    l->addStretch(1);
    return row;
}

// The working state of the band sheet.
struct EqDetailState_c
{
    // The gain shown in the sheet, in dB. The band itself is untouched until the confirm button
    // passes this value to changeBand, so cancelling simply drops it.
    double gain = 0;
    // Puts the current gain on the value button. It is assigned while the sheet's body is built
    // and must be set before a step, set or edit handler can run, as these call it without a test.
    std::function<void()> refresh;
};

// Two fixed decimals, so -3.5 reads "-3.50 db". The rounding also hides the tiny binary residue
// that repeated steps of 0.1 leave in the number.
QString eqGainText(double gain) { return QString::number(gain, 'f', 2) + u" db"_s; }

} // namespace

MusicEQSettingPage::MusicEQSettingPage(QWidget *parent) : MyPageBase(u"均衡器"_s, new QWidget, true, parent)
{
    setObjectName(u"MusicEQSettingPage"_s);
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::ListBox;
    co.isAllShimmer = true;
    // pageList starts out with the default presets, so there is a first entry to build the
    // controller from before anything has been loaded. The shimmer set above stays on until
    // firstLoad has put the stored bands in.
    controller = EqBandCtrl::make(pageList.first().list, co);
    controller->initialize();
    auto *col = new QVBoxLayout(body());
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_bar = buildPresetBar();
    m_list = buildList();
    col->addWidget(m_bar);
    col->addWidget(m_list, 1);
    // A QCoro task runs at once up to its first suspension. The bar and the list are therefore
    // built before the load starts, as firstLoad notifies pageIndex, whose listener in the bar
    // redraws the preset button.
    snvDetach(firstLoad(), "MusicEQSettingPage.firstLoad");
}

MusicEQSettingPage::~MusicEQSettingPage() = default;

const MyEQConfigPage_c &MusicEQSettingPage::currentPage() const
{
    // Clamping makes an index left over from a longer list still name a preset: index 4 with three
    // presets gives preset 2. pageList must hold at least one entry, as the upper bound would
    // otherwise be -1. The returned reference points into pageList, so it must not be kept across
    // a change of that list.
    const int i = std::clamp(pageIndex.value(), 0, int(pageList.size()) - 1);
    return pageList[i];
}

QCoro::Task<void> MusicEQSettingPage::firstLoad()
{
    // The page can be destroyed while a load is pending, so `self` is tested after each await
    // before a member is touched.
    QPointer<MusicEQSettingPage> self = this;
    auto load = MyEQConfigPage_c::loadPagelist();
    std::optional<QList<MyEQConfigPage_c>> pages = co_await std::move(load);
    if (!self)
        co_return;
    // A failed or empty load keeps the default presets. This holds up the rule that pageList is
    // never empty here, on which currentPage depends.
    if (pages && !pages->isEmpty())
        pageList = *pages;
    // Counted after the stored presets are in place, since the index has to fit the list that will
    // be shown and not the defaults.
    const int count = int(pageList.size());
    auto readIndex = MyEQConfigPage_c::loadPageIndex(count);
    const int index = co_await std::move(readIndex);
    if (!self)
        co_return;
    // The order matters. currentPage on the next line already reads the new index, the shimmer
    // ends only once the real bands are in the controller, and loadedChanged comes last so that
    // its receivers find `loaded` true and everything in place.
    pageIndex.notify(index);
    controller->list = currentPage().list;
    controller->setIsAllShimmer(false);
    loaded = true;
    emit loadedChanged();
}

QCoro::Task<void> MusicEQSettingPage::saveList(QList<MyEQConfigItem_c> bands)
{
    // The target preset is settled before the first await. If the selection moves while the rows
    // are being written, the bands still belong to the preset they were edited in.
    const int index = std::clamp(pageIndex.value(), 0, int(pageList.size()) - 1);
    pageList[index].list = bands;
    if (AudioStore *a = eqAudio())
        a->setEQlist(bands);
    // A snapshot of all presets, including the bands just stored above. From here on the coroutine
    // uses locals and static functions only, so the writes need no check for a page that was
    // destroyed in the meantime.
    const QList<MyEQConfigPage_c> pages = pageList;
    auto w1 = MyEQConfigPage_c::saveEQlist(bands);
    co_await std::move(w1);
    auto w2 = MyEQConfigPage_c::saveEQPageIndex(index);
    co_await std::move(w2);
    auto w3 = MyEQConfigPage_c::savePagelist(pages);
    co_await std::move(w3);
}

void MusicEQSettingPage::changeBand(int index, MyEQConfigItem_c band)
{
    // An index outside the list is ignored. This also covers a band that was removed while its
    // text page or sheet was still open.
    if (index < 0 || index >= controller->list.size())
        return;
    // The common gate for slider, detail sheet and frequency edits: whatever gain they bring, the
    // list, the player and the stored rows get the clamped one.
    band.gain = MyEQText::clampGain(band.gain);
    controller->list[index] = band;
    controller->update();
    // saveList takes the bands by value, so later edits do not alter what this save writes. The
    // caller does not wait for the rows, but the player has the bands already, because saveList
    // passes them on before it first suspends.
    snvDetach(saveList(controller->list), "MusicEQSettingPage.saveList");
}

void MusicEQSettingPage::mergeBulk(const QString &text)
{
    // Pairs are merged one by one in the order of the text. Only the working list changes here;
    // refreshing and saving are left to the caller, which onAddTap requests by answering
    // SaveAndUpdate.
    for (const auto &[hz, db] : MyEQText::parseBulk(text))
        MyEQText::mergeBand(controller->list, hz, db);
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> MusicEQSettingPage::onAddTap()
{
    QPointer<MusicEQSettingPage> self = this;
    // Passing nullopt for maxLines replaces the default of one line, because bulk text may carry
    // one pair per line, such as "31/20;" followed by more lines.
    auto input = eqTextInput(u"添加均衡器频率"_s, u"格式: 频率/百分比; 或 频率,百分比; 可换行。如: 31/20;"_s, QString(),
                             &eqNotEmpty, std::nullopt);
    const std::optional<QString> text = co_await std::move(input);
    if (!self || !text)
        co_return MyListCtrlBehavior_e::None;
    mergeBulk(*text);
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

QCoro::Task<> MusicEQSettingPage::editFrequency(int index)
{
    if (index < 0 || index >= controller->list.size())
        co_return;
    QPointer<MusicEQSettingPage> self = this;
    // Carries the parsed number out of the accept check. The text is thus parsed once, and the
    // value used after the await is exactly the one that passed.
    auto value = std::make_shared<double>(0);
    auto input = eqTextInput(u"修改均衡器频率"_s, u"请输入频率值，范围在 [0, 20000]"_s,
                             MyEQText::frequencyLabel(controller->list[index].centerFrequency), [value](const QString &text) {
                                 // The reader answers either a message or a number. A message is
                                 // shown as a toast and keeps the input page open; a number closes
                                 // it.
                                 const auto read = MyEQText::readFrequency(text);
                                 if (const auto *fault = std::get_if<QString>(&read)) {
                                     MyPopup::showEasyToast(*fault);
                                     return false;
                                 }
                                 *value = std::get<double>(read);
                                 return true;
                             });
    const std::optional<QString> text = co_await std::move(input);
    // The index is tested again because the list may have become shorter while the input page was
    // open.
    if (!self || !text || index >= controller->list.size())
        co_return;
    // Copies the band as it is now and not as it was when the page opened, so a gain changed in
    // between is kept. Only the frequency is replaced, and the band stays at its position in the
    // list.
    MyEQConfigItem_c band = controller->list[index];
    band.centerFrequency = *value;
    changeBand(index, band);
}

QCoro::Task<> MusicEQSettingPage::showDetail(int index)
{
    if (index < 0 || index >= controller->list.size())
        co_return;
    QPointer<MusicEQSettingPage> self = this;
    const MyEQConfigItem_c band = controller->list[index];
    // The sheet works on this state instead of on the band. It is shared because the button
    // handlers and the gain prompt all read and write the same value.
    auto st = std::make_shared<EqDetailState_c>();
    st->gain = band.gain;
    auto body = [st, index, self]() -> QWidget * {
        auto *w = new QWidget;
        w->setObjectName(u"eqDetail"_s);
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        // Makes the handler for a relative step. The sum is clamped at every tap, so taps beyond
        // the limit do not pile up: with the limit of 20 that the input tip names, 19.95 plus 0.1
        // gives 20, and a following -1 gives 19.
        auto step = [st](double delta) {
            return [st, delta] {
                st->gain = MyEQText::clampGain(st->gain + delta);
                st->refresh();
            };
        };
        // Makes the handler for a fixed value. It does not clamp, so it is meant for constants
        // inside the range, here -10, 0 and 10.
        auto set = [st](double v) {
            return [st, v] {
                st->gain = v;
                st->refresh();
            };
        };
        auto *value = eqTextBtn(eqGainText(st->gain), [st] {
            // The state is a parameter and not a capture, because parameters are copied into the
            // coroutine's frame. A capture would live in this local lambda object, which is gone
            // as soon as the tap handler returns, while the input page is still open.
            auto edit = [](std::shared_ptr<EqDetailState_c> st) -> QCoro::Task<> {
                auto taken = std::make_shared<double>(st->gain);
                auto input = eqTextInput(QString(), u"请输入增益值，单位db, 范围在 [-20, +20]"_s,
                                         QString::number(st->gain, 'f', 2), [taken](const QString &text) {
                                             const std::optional<double> db = MyEQText::readGain(text);
                                             if (!db) {
                                                 MyPopup::showEasyToast(u"输入值不符合要求，请重新输入"_s);
                                                 return false;
                                             }
                                             *taken = *db;
                                             return true;
                                         });
                const std::optional<QString> text = co_await std::move(input);
                if (text) {
                    st->gain = *taken;
                    st->refresh();
                }
            };
            snvDetach(edit(st), "MusicEQSettingPage.editGain");
        });
        value->setObjectName(u"eqDetailGain"_s);
        // Changes the existing button in place instead of building the sheet again. updateGeometry
        // is needed as the caption's width varies, for instance from "0.00 db" to "-10.00 db";
        // update alone would only repaint it.
        st->refresh = [value, st] {
            value->painter.params.text = eqGainText(st->gain);
            value->updateGeometry();
            value->update();
        };
        col->addWidget(eqRow({eqTextBtn(u"-1 db"_s, step(-1)), value, eqTextBtn(u"+1 db"_s, step(1))}));
        col->addWidget(eqRow({eqTextBtn(u"-0.1 db"_s, step(-0.1)), eqTextBtn(u"+0.1 db"_s, step(0.1))}));
        col->addWidget(eqRow({eqTextBtn(u" 置-10 "_s, set(-10)), eqTextBtn(u" 置零 "_s, set(0)), eqTextBtn(u" 置 10 "_s, set(10))}));
        col->addWidget(eqRow({eqTextBtn(u" 取消 "_s, [] { MyPopup::closeTop(); }),
                              eqTextBtn(u" 确定 "_s,
                                        [st, index, self] {
                                            // The page may be gone or the band removed by the time
                                            // of the tap; the gain is then dropped and the sheet
                                            // closes all the same. The band is copied fresh, so
                                            // only its gain is replaced.
                                            if (self && index < self->controller->list.size()) {
                                                MyEQConfigItem_c b = self->controller->list[index];
                                                b.gain = st->gain;
                                                self->changeBand(index, b);
                                            }
                                            MyPopup::closeTop();
                                        },
                                        true)}));
        return w;
    };
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetAutoHeightLimitWidth(h); };
    auto sheet = MyPopup::showBottomSheet(body, MyEQText::frequencyLabel(band.centerFrequency) + u" Hz"_s, o);
    co_await std::move(sheet);
}

QString MusicEQSettingPage::exportText() const { return MyEQText::exportText(controller->list); }

void MusicEQSettingPage::showExport()
{
    const QString text = exportText();
    MyAlertOptions_c o;
    o.contentStr = text;
    o.textConfirm = u" 复制 "_s;
    // The text is captured when the alert is made, so the clipboard gets exactly what the alert
    // shows, even if the bands change while it is open.
    o.onConfirm = [text] {
        QApplication::clipboard()->setText(text);
        MyPopup::showEasyToast(u"已复制"_s);
        MyPopup::closeTop();
        return QVariant();
    };
    // Title and options are passed as arguments so that the coroutine frame owns copies. The
    // lambda has no captures, since it is a temporary that dies at the end of this statement while
    // the alert is still showing.
    snvDetach(
        [](QString title, MyAlertOptions_c o) -> QCoro::Task<> {
            auto alert = MyPopup::showAlert(title, o);
            co_await std::move(alert);
        }(u"均衡器配置 "_s + currentPage().name, o),
        "MusicEQSettingPage.export");
}

QCoro::Task<void> MusicEQSettingPage::applySelectedPage()
{
    controller->update_list(currentPage().list);
    if (AudioStore *a = eqAudio())
        a->setEQlist(controller->list);
    // Index and bands are copied before the first await, and no member is used afterwards, so the
    // page may go away during the writes. The preset list is not written, as selecting a preset
    // does not change it.
    const int index = pageIndex.value();
    const QList<MyEQConfigItem_c> bands = controller->list;
    auto w1 = MyEQConfigPage_c::saveEQPageIndex(index);
    co_await std::move(w1);
    auto w2 = MyEQConfigPage_c::saveEQlist(bands);
    co_await std::move(w2);
}

// ---- list actions (free coroutines: the lambdas that start them capture nothing they outlive)

namespace {

using EqPagePtr = QPointer<MusicEQSettingPage>;

QCoro::Task<std::optional<MyListCtrlBehavior_e>> eqBandsAdd(EqPagePtr page)
{
    if (!page)
        co_return std::nullopt;
    auto add = page->onAddTap();
    co_return co_await std::move(add);
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> eqBandsRemove(EqPagePtr page, QList<int> checked)
{
    if (!page)
        co_return std::nullopt;
    // Highest position first, so that a removal does not shift the ones still to come. For 1 and
    // 3, taking out 3 leaves 1 where it was; in the other order, 3 would by then name the former
    // element 4.
    std::sort(checked.begin(), checked.end(), std::greater<>());
    auto &list = page->controller->list;
    for (int i : checked)
        if (i >= 0 && i < list.size())
            list.removeAt(i);
    // The checked indexes refer to positions before the removal, so they are dropped before the
    // list is shown again.
    page->controller->checkIndexList.clear();
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

// Connects the list's save hook to saveList, so that added and removed bands take the same way to
// the player and the rows as a slider edit. When the page is gone it answers false and stores
// nothing.
QCoro::Task<bool> eqBandsSave(EqPagePtr page, QList<MyEQConfigItem_c> list)
{
    if (!page)
        co_return false;
    auto save = page->saveList(list);
    co_await std::move(save);
    co_return true;
}

QCoro::Task<std::optional<MyList::MenuRows>> eqBandsMenu(EqPagePtr page, MyList::MenuRows rows)
{
    MySettingListItemData_c exportRow;
    exportRow.title = u"导出当前配置"_s;
    exportRow.infoCross = u"将当前配置导出，方便复制分享"_s;
    exportRow.onItemTap = [page](MySettingList *, const MySettingListItemData_c &, int) {
        // The menu is closed before the export alert is opened. closeTop takes no target, so
        // calling it after showExport could hit the alert instead.
        MyPopup::closeTop();
        if (page)
            page->showExport();
    };
    rows.prepend(exportRow);
    co_return rows;
}

// The preset sheet's actions.
struct EqSheet_c
{
    // The struct is copied into each handler. The QPointer turns null if the page is destroyed
    // under an open sheet, while the shared controller lives as long as any handler holds it.
    EqPagePtr page;
    std::shared_ptr<MyListController<MyEQConfigPage_c>> ctrl;
    // The selection at the moment the sheet opened; it drives the highlight and the locate button.
    int selectedAtBuild = 0;
};

QCoro::Task<std::optional<MyListCtrlBehavior_e>> eqSheetAdd(EqSheet_c s)
{
    auto input = eqTextInput(u"均衡器配置名称"_s, u"请输入均衡器配置的名称"_s, QString(), &eqNotEmpty);
    const std::optional<QString> name = co_await std::move(input);
    if (!name || !s.page)
        co_return MyListCtrlBehavior_e::None;
    MyEQConfigPage_c preset;
    preset.name = *name;
    // Drops whatever bands a freshly constructed preset brings along, so a new preset starts empty
    // and the user adds the frequencies.
    preset.list.clear();
    s.ctrl->list.append(preset);
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> eqSheetRemove(EqSheet_c s, QList<int> checked)
{
    auto &list = s.ctrl->list;
    // Keeps each usable index once. The size test below counts on this: {0, 0} in a list of two is
    // one removal and allowed, though two boxes were reported.
    QList<int> valid;
    for (int i : checked)
        if (i >= 0 && i < list.size() && !valid.contains(i))
            valid << i;
    // One preset has to remain, because currentPage cannot answer from an empty list. A request
    // that covers all presets is refused as a whole.
    if (valid.size() >= list.size()) {
        MyPopup::showEasyToast(u"至少需要保留一个"_s);
        co_return MyListCtrlBehavior_e::None;
    }
    std::sort(valid.begin(), valid.end(), std::greater<>());
    for (int i : valid)
        list.removeAt(i);
    s.ctrl->checkIndexList.clear();
    // A selection that now lies past the end goes to the first preset: index 2 with two presets
    // left becomes 0.
    if (s.page && s.page->pageIndex.value() >= list.size())
        s.page->pageIndex.notify(0);
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

QCoro::Task<bool> eqSheetSave(EqSheet_c s, QList<MyEQConfigPage_c> list)
{
    if (!s.page)
        co_return false;
    // Replaced before the write is awaited, so the page already works with the sheet's presets if
    // the sheet is closed while the row is being written.
    s.page->pageList = list;
    auto save = MyEQConfigPage_c::savePagelist(list);
    co_await std::move(save);
    co_return true;
}

QCoro::Task<> eqSheetRename(EqSheet_c s, int index)
{
    if (index < 0 || index >= s.ctrl->list.size())
        co_return;
    auto input = eqTextInput(u"均衡器配置名称"_s, u"请输入均衡器配置的名称"_s, s.ctrl->list[index].name, &eqNotEmpty);
    const std::optional<QString> name = co_await std::move(input);
    if (!name || index >= s.ctrl->list.size())
        co_return;
    s.ctrl->list[index].name = *name;
    // The sheet's controller has its own copy of the presets, so the page's list needs the new
    // name as well.
    if (s.page && index < s.page->pageList.size())
        s.page->pageList[index].name = *name;
    s.ctrl->update();
}

QWidget *eqSheetBody(EqSheet_c s)
{
    MyListWidgetOptions_c<MyEQConfigPage_c> o;
    o.itemTags = [](const MyEQConfigPage_c &p, int) -> QWidget * {
        return new MyTag(u" "_s + QString::number(p.list.size()) + u" "_s);
    };
    o.itemActions = [s](const MyEQConfigPage_c &, int index) -> QWidget * {
        if (s.ctrl->isEdit())
            return nullptr;
        MyBtnParams p;
        p.svgName = u"edit"_s;
        p.shadow = false;
        p.size = MyBtn::defSimpleSize();
        p.onTap = [s, index] { snvDetach(eqSheetRename(s, index), "MusicEQSettingPage.rename"); };
        auto *b = new MyBtn(p);
        b->setObjectName(u"eqPresetRename"_s);
        return b;
    };
    o.selected = [s](const MyEQConfigPage_c &, int index) { return index == s.selectedAtBuild; };
    // A tap only records the index and closes the sheet. showSelectPage then resumes from its
    // await and applies the preset.
    o.onItemTap = [s](const MyEQConfigPage_c &, int index) {
        if (s.page)
            s.page->pageIndex.notify(index);
        MyPopup::closeTop();
    };
    o.onPositionTap = MyListCtrlBtn_c<MyList::PositionFun>(MyListCtrlBtnState_e::Show, [s] {
        snvDetach(s.ctrl->scrollToIndex(s.selectedAtBuild), "MusicEQSettingPage.locate");
    });
    o.onAddTap = MyListCtrlBtn_c<MyList::BehaviorAction>(MyListCtrlBtnState_e::Show, [s] { return eqSheetAdd(s); });
    o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                                        [s](QList<int> checked) { return eqSheetRemove(s, checked); });
    o.onRemoveDoItemTip = [](const MyEQConfigPage_c &p, int) { return p.name; };
    o.onEditSave = MyListCtrlBtn_c<MyListWidgetOptions_c<MyEQConfigPage_c>::EditSaveFun>(
        MyListCtrlBtnState_e::Show, [s](const QList<MyEQConfigPage_c> &list, bool) { return eqSheetSave(s, list); });
    auto *list = new MyListWidget<MyEQConfigPage_c>(
        s.ctrl, [](const MyEQConfigPage_c &p, int) -> QWidget * { return new MyTextMain(p.name); }, o);
    list->setObjectName(u"eqPresetList"_s);
    list->setMinimumHeight(int(r(900)));
    return list;
}

} // namespace

QCoro::Task<> MusicEQSettingPage::showSelectPage()
{
    QPointer<MusicEQSettingPage> self = this;
    // Edit mode is left first, because the band list it works on is replaced when the sheet ends.
    if (controller->isEdit())
        controller->editExit();
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::ListBox;
    EqSheet_c s;
    s.page = self;
    s.ctrl = EqPageCtrl::make(pageList, co);
    s.ctrl->initialize();
    s.selectedAtBuild = pageIndex.value();
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxHeightLimitWidth(h); };
    auto sheet = MyPopup::showBottomSheet([s] { return eqSheetBody(s); }, u"选择均衡器配置"_s, o);
    co_await std::move(sheet);
    if (!self)
        co_return;
    // Runs however the sheet was closed, even without a choice, since removing presets in the
    // sheet can change which one is selected.
    auto apply = applySelectedPage();
    co_await std::move(apply);
}

// ---- views

QWidget *MusicEQSettingPage::buildPresetBar()
{
    QPointer<MusicEQSettingPage> self = this;
    auto *bar = new QWidget;
    bar->setObjectName(u"eqPresetBar"_s);
    bar->setFixedHeight(int(r(150)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
    row->setSpacing(int(r(30)));
    auto *title = new MyTextMain(u"均衡器"_s);
    title->setObjectName(u"eqTitle"_s);
    // Whole in a narrow window: the preset button beside it gives up the room.
    title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(title);

    const SnvRebuildingHolder_c preset = snvRebuildingHolder([self]() -> QWidget * {
        MyBtnParams p;
        p.text = u"配置: "_s + (self ? self->currentPage().name : QString());
        p.onTap = [self] {
            if (self)
                snvDetach(self->showSelectPage(), "MusicEQSettingPage.showSelectPage");
        };
        p.isInContentBlock = true;
        auto *b = new MyBtn(p);
        b->setObjectName(u"eqPresetBtn"_s);
        return b;
    });
    // Rebuilds the button so that its caption shows the name of the newly selected preset. The
    // listener captures only the holder's refresh function, and its subscription is kept in m_subs
    // along with the page.
    m_subs << pageIndex.addListener([refresh = preset.refresh](const int &, std::optional<bool>) { refresh(); }, nullptr, false);
    row->addWidget(preset.holder, 1, Qt::AlignLeft | Qt::AlignVCenter);

    row->addWidget(mySimpleBtnHelp(u"均衡器"_s, u"* 支持任意段数量/任意频率 的 [-20, 20] db 的增益\n"
                                                 "* 部分音频格式暂不支持，因此播放到不支持的格式时会自动禁用均衡器。\n"_s));
    auto *sw = new MySwitchBool(eqAudio() && eqAudio()->enableEqualizer, {}, [](bool on) {
        if (AudioStore *a = eqAudio())
            snvDetach(a->setEnableEqualizer(on), "MusicEQSettingPage.switch");
    });
    sw->setObjectName(u"eqSwitch"_s);
    // The flag can also change from outside this page. The watcher then moves the switch, and it
    // is tied to the switch's lifetime because it holds a bare pointer to it.
    if (AudioStore *a = eqAudio())
        StreamzqSubscription_c::keepWhileAlive(sw, a->addWatcher([sw] {
            if (AudioStore *store = eqAudio())
                sw->setValue(store->enableEqualizer);
        }));
    row->addWidget(sw);
    return bar;
}

QWidget *MusicEQSettingPage::buildEmpty()
{
    QPointer<MusicEQSettingPage> self = this;
    auto *box = new QWidget;
    box->setObjectName(u"eqEmpty"_s);
    auto *lay = new QVBoxLayout(box);
    lay->setSpacing(int(r(40)));
    auto *t = new MyTextCross(SnvLangs::tip_list_empty());
    t->align = Qt::AlignCenter;
    lay->addStretch(1);
    lay->addWidget(t);
    MyBtnParams p;
    p.text = u"添加频率"_s;
    p.onTap = [self] {
        if (!self)
            return;
        auto ctrl = self->controller;
        snvDetach(
            [](std::shared_ptr<MyListControllerBase> c, EqPagePtr page) -> QCoro::Task<> {
                // Runs the same add action as the list's own add button. That action only answers
                // SaveAndUpdate, so it goes through autoSave with the controller instead of being
                // awaited directly.
                auto run = MyListControllerBase::autoSave(c, [page] { return eqBandsAdd(page); });
                co_await std::move(run);
            }(ctrl, self),
            "MusicEQSettingPage.emptyAdd");
    };
    auto *btn = new MyBtn(p);
    btn->setObjectName(u"eqEmptyAdd"_s);
    lay->addWidget(btn, 0, Qt::AlignHCenter);
    lay->addStretch(1);
    return box;
}

QWidget *MusicEQSettingPage::buildList()
{
    EqPagePtr self = this;
    MyListWidgetOptions_c<MyEQConfigItem_c> o;
    o.base.enableDrop = false;
    o.itemLeading = [self](const MyEQConfigItem_c &band, int index) -> QWidget * {
        auto *t = new MyTextMain(MyEQText::frequencyLabel(band.centerFrequency));
        t->setObjectName(u"eqFrequency"_s);
        t->align = Qt::AlignCenter;
        auto *g = new MyGestureDetector(t, [self, index] {
            if (self)
                snvDetach(self->editFrequency(index), "MusicEQSettingPage.editFrequency");
        });
        g->setObjectName(u"eqFrequencyTap"_s);
        g->setFixedWidth(int(r(220)));
        g->setCursor(Qt::PointingHandCursor);
        return g;
    };
    o.emptyBuilder = [self]() -> QWidget * { return self ? self->buildEmpty() : nullptr; };
    o.onAddTap = MyListCtrlBtn_c<MyList::BehaviorAction>(MyListCtrlBtnState_e::Show, [self] { return eqBandsAdd(self); });
    o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                                        [self](QList<int> checked) { return eqBandsRemove(self, checked); });
    o.onRemoveDoItemTip = [](const MyEQConfigItem_c &band, int) { return MyEQText::frequencyLabel(band.centerFrequency); };
    o.onEditSave = MyListCtrlBtn_c<MyListWidgetOptions_c<MyEQConfigItem_c>::EditSaveFun>(
        MyListCtrlBtnState_e::Show, [self](const QList<MyEQConfigItem_c> &list, bool) { return eqBandsSave(self, list); });
    o.onMenuTap = [self](MyList::MenuRows rows, bool) { return eqBandsMenu(self, rows); };
    auto *list = new MyListWidget<MyEQConfigItem_c>(
        controller,
        [self](const MyEQConfigItem_c &band, int index) -> QWidget * {
            auto *slider = new MyVerticalSlider(
                MyEQText::frequencyLabel(band.centerFrequency), band.gain,
                [self, index](double db) {
                    // The slider knows its band only by position, so the position is checked again
                    // at each change. The copy keeps the band's current frequency and replaces the
                    // gain alone.
                    if (!self || index >= self->controller->list.size())
                        return;
                    MyEQConfigItem_c b = self->controller->list[index];
                    b.gain = db;
                    self->changeBand(index, b);
                },
                [self, index] {
                    if (self)
                        snvDetach(self->showDetail(index), "MusicEQSettingPage.showDetail");
                });
            return slider;
        },
        o);
    list->setObjectName(u"eqBandList"_s);
    return list;
}
