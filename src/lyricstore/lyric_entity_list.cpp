#include "lyricstore/lyric_entity_list.h"

#include "core/loop_clock.h"
#include "core/system/app_hooks.h"
#include "core/text/string_util.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "lyrics/lyric_src_binding.h"
#include "lyricstore/lyric_store.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

QWidget *LyricEntityList::buildItemInfo(const LyricEntity_c &lyric)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(int(r(30)), 0, 0, 0);
    l->addStretch(1);
    auto *name = new MyTextMain(lyric.name, MyTextStyle::main(std::nullopt, std::nullopt, 400));
    l->addWidget(name);
    if (!lyric.artist.isEmpty())
        l->addWidget(new MyTextCross(lyric.artist));
    l->addStretch(1);
    return w;
}

QWidget *LyricEntityList::buildItemTag(const LyricEntity_c &lyric)
{
    switch (lyric.timeType) {
    case LyricTimeType_e::Line:
        return new MyTag(u"逐行"_s, std::nullopt, nullptr, std::nullopt, QColor::fromRgba(0xFFEBC2CE));
    case LyricTimeType_e::Verbatim:
        return new MyTag(u"逐字"_s);
    case LyricTimeType_e::Unknown:
        break;
    }
    return nullptr;
}

QWidget *LyricEntityList::buildEmpty(bool enableShowEmptyAdd, bool showAdd, std::function<void()> onAdd)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    LyricStore *store = LyricStore::to();
    if (store && store->isSignedIn()) {
        w->setMinimumHeight(int(r(600)));
        auto *text = new MyTextCross(u"• 『空空如也』\n• 在这里可以制作歌词，可拖入本地歌词文件上传，或点击右上角三个点上传歌词"_s);
        l->addStretch(1);
        l->addWidget(text, 0, Qt::AlignHCenter);
        if (enableShowEmptyAdd && showAdd) {
            MyBtnParams p;
            p.svgName = u"addition"_s;
            p.text = u"添加歌词"_s;
            p.onTap = std::move(onAdd);
            l->addWidget(new MyBtn(p), 0, Qt::AlignHCenter);
        }
        l->addStretch(1);
    } else {
        w->setMinimumHeight(int(r(400)));
        l->addStretch(1);
        l->addWidget(new MyTextCross(u"请先登录Sonvia账号"_s), 0, Qt::AlignHCenter);
        l->addStretch(1);
    }
    return w;
}

MyListWidget<LyricEntity_c> *LyricEntityList::build(Controller controller, LyricEntityListArgs_c args, QWidget *parent)
{
    MyListWidgetOptions_c<LyricEntity_c> o;
    o.itemTags = [](const LyricEntity_c &l, int) { return buildItemTag(l); };
    o.selected = args.selected;
    o.onItemTap = args.onItemTap;
    o.onItemMenu = args.onItemMenu;
    o.onPositionTap = args.onPositionTap;
    o.onAddTap = args.onAddTap;
    o.onEditOpen = args.onEditOpen;
    o.onRemoveDoItemTip = [](const LyricEntity_c &l, int) { return l.name; };
    if (args.onEditSave) {
        o.onEditSave = args.onEditSave;
    } else {
        o.onEditSave = MyListCtrlBtn_c<MyListWidgetOptions_c<LyricEntity_c>::EditSaveFun>(
            MyListCtrlBtnState_e::Show, [](const QList<LyricEntity_c> &list, bool) -> QCoro::Task<bool> {
                LyricStore *s = LyricStore::to();
                if (!s)
                    co_return false;
                QList<qint64> ids;
                for (const LyricEntity_c &l : list)
                    ids << l.lrcid;
                co_return co_await s->post_order_create(ids);
            });
    }
    const bool showAdd = args.onEditOpen.isShow();
    auto onAdd = args.onAddTap && args.onAddTap->fun ? args.onAddTap->fun : MyList::BehaviorAction();
    o.emptyBuilder = args.emptyBuilder ? args.emptyBuilder : [enableAdd = args.enableShowEmptyAdd, showAdd]() {
        return buildEmpty(enableAdd, showAdd, {});
    };
    (void)onAdd;
    o.base.enableCheck = args.enableCheck;
    return new MyListWidget<LyricEntity_c>(std::move(controller), [](const LyricEntity_c &l, int) { return buildItemInfo(l); },
                                           std::move(o), parent);
}

QList<LyricEntity_c> LyricEntityList::searchLyrics(const QList<LyricEntity_c> &lyrics, const QString &keyword,
                                                   const std::function<void(const QList<LyricEntity_c> &)> &onResult)
{
    QList<LyricEntity_c> out;
    if (keyword.isEmpty()) {
        out = lyrics;
    } else {
        for (const LyricEntity_c &l : lyrics) {
            for (const QString *t : {&l.name, &l.artist, &l.depict})
                if (!t->isEmpty() && StringUtilzq_c::isIgnoreCaseContainsAny(*t, keyword)) {
                    out << l;
                    break;
                }
        }
    }
    if (onResult)
        onResult(out);
    return out;
}

QCoro::Task<std::optional<qint64>> LyricEntityList::uploadLocalLyric(QString path, std::optional<SongEntity_c> ssong)
{
    LyricStore *store = LyricStore::to();
    if (!store)
        co_return std::nullopt;
    LyricEntity_c d;
    d.type = 101;
    d.src_info = LyricSrcInfo_c(MySrcType_e::Local);
    d.src_info.src_position = path;
    QPointer<LyricStore> self(store);
    LyricLoaded_c loaded = co_await store->load_lyric_src(d);
    if (!self || !loaded.lyric)
        co_return std::nullopt;
    if (ssong)
        co_return co_await self->uploadLyric(*ssong, *loaded.lyric, loaded.text);
    LyricEntity_c record;
    record.name = loaded.lyric->info_title_Artist().value_or(QFileInfo(path).completeBaseName());
    record.copyright = 20;
    record.access = 200;
    record.from_action = 101;
    record.srcAvailable = true;
    record.src = std::make_shared<LyricSrcRef_c>(*loaded.lyric);
    record.src_crude = loaded.text;
    record.updateTimeType(true);
    co_return co_await self->post_add_create_lyric(record, false);
}

QCoro::Task<void> LyricEntityList::uploadLocalLyricList(QStringList paths)
{
    if (paths.isEmpty())
        co_return;
    LyricStore *store = LyricStore::to();
    if (!store || !store->isSignedIn()) {
        AppHooks_c::current().showEasyToast(u"请先登录账号，然后即可上传歌词"_s);
        co_return;
    }
    int success = 0;
    QStringList failed;
    for (const QString &path : paths) {
        QElapsedTimer t;
        t.start();
        const std::optional<qint64> id = co_await uploadLocalLyric(path);
        const qint64 left = 300 - t.elapsed();
        if (left > 0)
            co_await LoopSleep_c(std::chrono::milliseconds(left));
        if (!id || *id < 1)
            failed << path;
        else
            ++success;
    }
    if (!failed.isEmpty()) {
        MyAlertOptions_c o;
        QString content = u"共%1个歌词，上传成功%2个，失败%3个：\n"_s.arg(paths.size()).arg(success).arg(failed.size());
        for (const QString &f : failed)
            content += f + u"\n"_s;
        o.contentStr = content;
        co_await MyPopup::showAlert(u"上传完成"_s, o);
    } else {
        AppHooks_c::current().showEasyToast(u"上传歌词完成(%1/%2)"_s.arg(success).arg(paths.size()));
    }
}
