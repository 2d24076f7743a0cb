// The update sheet and the notice sheet of the settings store.
#include "shell/setting_store.h"

#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/layout_views.h"
#include "kit/markdown_view.h"
#include "kit/popup/my_popup.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>

#include <cmath>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// What the sheet's builders need, filled once by showUpdate. The builders capture it by value, so
// they hold no reference to that coroutine's locals.
struct UpdateSheetModel
{
    QString markdown;
    QString cardTitle;
    QString cardInfo;
    bool necessary = false;
    int version = -1;
    // A weak pointer: the ignore button may be tapped after the store is gone.
    QPointer<SettingStore> store;
};

// The update button, and (when the update may wait) the ignore and later buttons under it.
QWidget *updateSheetButtons(const UpdateSheetModel &m)
{
    auto *box = new QWidget;
    box->setObjectName(u"updateButtons"_s);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // closeTop runs before the route opens, while the sheet is still the popup on top.
    auto *update = new MyFullBtn(
        [] {
            MyPopup::closeTop();
            SnvRoute_c::open(SettingStore::downloadRoute);
        },
        u"    "_s + SnvLangs::btn_updatePopup_update() + u"    "_s, true, MyEdgeInsets::symmetric(0, 20));
    update->setObjectName(u"updateBtn"_s);
    col->addWidget(update);
    // A necessary update gets no way round it here; showUpdate switches off dismissing the sheet
    // on the same flag.
    if (!m.necessary) {
        auto *row = new QWidget;
        auto *rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(int(std::round(r(30))));
        // Version and store are copied into the closure because `m` is only a reference, which
        // need not live until the tap.
        auto *ignore = new MyFullBtn(
            [version = m.version, store = m.store] {
                MyPopup::closeTop();
                if (store)
                    store->setIgnoreVersion(version);
            },
            SnvLangs::btn_updatePopup_ignore(), true, MyEdgeInsets::symmetric(0, 20), false);
        ignore->setObjectName(u"updateIgnoreBtn"_s);
        // Later only closes the sheet. Unlike ignore it records nothing, so the version is not
        // marked as ignored.
        auto *later = new MyFullBtn([] { MyPopup::closeTop(); }, SnvLangs::btn_updatePopup_after(), true,
                                    MyEdgeInsets::symmetric(0, 20), false);
        later->setObjectName(u"updateLaterBtn"_s);
        // The equal stretch factors give both buttons the same share of the row.
        rl->addWidget(ignore, 1);
        rl->addWidget(later, 1);
        col->addWidget(row);
    }
    return box;
}

MyMarkdown *updateSheetLog(const QString &markdown, std::optional<MyEdgeInsets> padding = std::nullopt)
{
    auto *md = new MyMarkdown(markdown, padding, true);
    md->setObjectName(u"updateLog"_s);
    return md;
}

// The card: the version title, the important and necessary lines, then `content`.
MySettingTitleContentBlock *updateSheetCard(const UpdateSheetModel &m, QWidget *content)
{
    MyTitleBlockOptions_c o;
    o.info = m.cardInfo;
    auto *card = new MySettingTitleContentBlock(m.cardTitle, content, o);
    card->setObjectName(u"updateCard"_s);
    return card;
}

QWidget *updateSheetScroll(QList<QWidget *> children, const QString &name)
{
    auto *s = new MyScrollView(MyEdgeInsets::all(0), Qt::Vertical, std::move(children));
    s->setObjectName(name);
    return s;
}

// Each builder captures its own copy of the model and creates new widgets at every call, so no
// widget is shared between the narrow and the wide layout.
QWidget *updateSheetBody(const UpdateSheetModel &m)
{
    return new MyAdaptiveLayout(
        // Narrow: one card with the log as its content and the buttons as its footer.
        [m]() -> QWidget * {
            auto *inner = new QWidget;
            auto *l = new QVBoxLayout(inner);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(int(std::round(r(30))));
            l->addWidget(updateSheetLog(m.markdown, MyEdgeInsets::all(0)));
            l->addWidget(updateSheetButtons(m));
            return updateSheetScroll({updateSheetCard(m, inner)}, u"updateColumn"_s);
        },
        // Wide: the log alone in the main slot.
        [m]() -> QWidget * { return updateSheetScroll({updateSheetLog(m.markdown, MyEdgeInsets::all(50))}, u"updateMain"_s); },
        // The side slot: the card without the log, then the buttons.
        [m]() -> QWidget * {
            // Outside the card the buttons lack its inset, so a box with side margins holds them.
            auto *buttons = updateSheetButtons(m);
            auto *box = new QWidget;
            auto *l = new QVBoxLayout(box);
            l->setContentsMargins(int(std::round(r(50))), 0, int(std::round(r(50))), 0);
            l->addWidget(buttons);
            return updateSheetScroll({updateSheetCard(m, nullptr), box}, u"updateSide"_s);
        },
        0.5);
}

} // namespace

// Shows the sheet only when lastVersion is above snvAppVersion; an equal version returns at once.
// Version logs and lowest version are fetched only if not yet there, and then isNecessaryUpdate
// decides whether the user may put the update off. The task ends after the sheet's own task has
// ended.
QCoro::Task<> SettingStore::showUpdate()
{
    if (!lastVersion || lastVersion->version <= snvAppVersion)
        co_return;
    // The store can be destroyed during any co_await below, so this pointer must be tested after
    // each one before a member is touched.
    QPointer<SettingStore> self(this);
    if (!versionLogs) {
        auto get = getVersionLog();
        co_await std::move(get);
        if (!self)
            co_return;
    }
    if (!lowestVersion) {
        auto get = getLowestVersion();
        co_await std::move(get);
        if (!self)
            co_return;
    }
    auto necessaryCheck = isNecessaryUpdate();
    const bool necessary = co_await std::move(necessaryCheck);
    // lastVersion is tested again because it may have been reset during the awaits, and it is
    // dereferenced below.
    if (!self || !lastVersion)
        co_return;

    UpdateSheetModel m;
    m.markdown = buildVersionLogToMDText(versionLogs);
    m.necessary = necessary;
    m.version = lastVersion->version;
    m.store = self;
    m.cardTitle = lastVersion->version_str;
    // The title counts the versions only from two logs on: with three logs "1.4" becomes "1.4
    // (累计3版)", with one it stays "1.4". The logs may still be absent after the fetch, hence the
    // first test.
    if (versionLogs && versionLogs->size() >= 2)
        m.cardTitle += u" (累计"_s + QString::number(versionLogs->size()) + u"版)"_s;
    if (lastVersion->isImportant())
        m.cardInfo = u"•『"_s + SnvLangs::tag_update_important() + u"』新版本包含重要功能或问题修复，建议更新"_s;
    if (necessary)
        m.cardInfo += u"\n•『必要』"_s + SnvLangs::tip_update_necessary();

    MyBottomSheetOptions_c o;
    // Together with the missing ignore and later buttons this leaves the update button as the only
    // control built here that closes a necessary update's sheet.
    o.enableDismissible = !necessary;
    auto sheet = MyPopup::showBottomSheet([m]() -> QWidget * { return updateSheetBody(m); },
                                          SnvLangs::labelText_update(), o);
    co_await std::move(sheet);
}

QCoro::Task<> SettingStore::showNotice()
{
    if (!lastNotice) {
        MyPopup::showEasyToast(u"暂无新通知 ~ "_s);
        co_return;
    }
    // The notice is marked before the sheet opens, so it counts as seen even when the user closes
    // the sheet without the button.
    setIgnoreNotice(lastNotice->id);
    // The text is built now and copied into the sheet's builder, which therefore does not depend
    // on lastNotice staying as it is.
    const QString markdown = buildNoticeMDText(*lastNotice);
    QPointer<SettingStore> self(this);
    auto body = [markdown, self]() -> QWidget * {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        auto *md = new MyMarkdown(markdown, std::nullopt, true);
        md->setObjectName(u"noticeText"_s);
        // The stretch of 1 hands the spare height to the scrolling text, so the button strip stays
        // in view below a long notice.
        l->addWidget(updateSheetScroll({md}, u"noticeScroll"_s), 1);
        MyBtnParams p;
        p.text = u" 知道了 "_s;
        p.selected = true;
        p.onTap = [self] {
            // A store that is gone is skipped, but the popup is closed in either case.
            if (self)
                self->update();
            MyPopup::closeTop();
        };
        auto *ok = new MyBtn(p);
        ok->setObjectName(u"noticeOkBtn"_s);
        auto *strip = new MySizedBox(std::nullopt, 150, ok);
        strip->setAlignment(Qt::AlignCenter);
        l->addWidget(strip);
        return w;
    };
    auto sheet = MyPopup::showBottomSheet(body, u"新通知"_s);
    co_await std::move(sheet);
}
