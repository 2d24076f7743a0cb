#include "librarypages/download_page.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "library/playlist_store.h"
#include "librarypages/page_bits.h"
#include "playback/download_src_controller.h"
#include "shell/page_frame.h"
#include "shell/setting_store.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct DownloadStateLook_c
{
    QString icon;
    QRgb color;
};

DownloadStateLook_c downloadLookOf(DownloadSrcItemState_e s)
{
    switch (s) {
    case DownloadSrcItemState_e::Wait:
        return {u"refresh"_s, 0xFF66CCFF};
    case DownloadSrcItemState_e::Success:
        return {u"right"_s, 0xFF66CCFF};
    case DownloadSrcItemState_e::Faild:
        return {u"cancel"_s, 0xFFEBC2CE};
    case DownloadSrcItemState_e::Ignore:
        return {u"right"_s, 0xFFEBC2CE};
    }
    return {u"refresh"_s, 0xFF66CCFF};
}

QString downloadTypeTag(const SongEntity_c &s)
{
    if (s.audio.isEmpty())
        return QString();
    return MySrcTypeStr_e::toStr(s.audio.first().type());
}

} // namespace

DownloadSrcList::DownloadSrcList(QWidget *parent) : QWidget(parent) { setObjectName(u"DownloadSrcList"_s); }

double DownloadSrcList::rowHeight() { return r(200); }

QSize DownloadSrcList::sizeHint() const
{
    const int n = DownloadSrcController::exists() ? int(DownloadSrcController::to().items.size()) : 0;
    return {int(r(600)), int(std::max(1, n) * rowHeight())};
}

void DownloadSrcList::refresh()
{
    updateGeometry();
    adjustSize();
    update();
}

void DownloadSrcList::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const MyTheme_c &t = MyKit_c::theme();
    const double h = rowHeight();
    const double pad = r(50);
    if (!DownloadSrcController::exists() || DownloadSrcController::to().items.isEmpty()) {
        MyTextPainter::paint(p, QRectF(0, 0, width(), h), u"『空空如也』"_s, MyTextStyle::cross(), Qt::AlignCenter);
        return;
    }
    const DownloadSrcController &q = DownloadSrcController::to();
    for (int i = 0; i < q.items.size(); ++i) {
        const DownloadSrcEntity_c &item = q.items[i];
        const QRectF row(pad, i * h, width() - 2 * pad, h);
        const double cover = h * 0.7;
        const QRectF coverBox(row.left(), row.top() + (h - cover) / 2, cover, cover);
        p.setPen(Qt::NoPen);
        p.setBrush(t.contentDecoration.innerListSelectedColor);
        p.drawRoundedRect(coverBox, r(25), r(25));
        MySvg::paint(p, coverBox.adjusted(cover / 3, cover / 3, -cover / 3, -cover / 3), u"music"_s, MySvg::defColor);
        const double iconSide = r(70);
        const DownloadStateLook_c look = downloadLookOf(item.state);
        MySvg::paint(p, QRectF(row.right() - iconSide, row.center().y() - iconSide / 2, iconSide, iconSide), look.icon,
                     QColor::fromRgba(look.color));
        const QRectF text(coverBox.right() + r(40), row.top() + r(30), row.width() - cover - iconSide - r(100), h - r(60));
        MyTextPainter::paint(p, QRectF(text.left(), text.top(), text.width(), text.height() / 2), item.song.name,
                             MyTextStyle::main());
        const QString tag = downloadTypeTag(item.song);
        const QRectF second(text.left(), text.top() + text.height() / 2, text.width(), text.height() / 2);
        MyTextPainter::paint(p, second, tag, MyTextStyle::cross());
        const double tagW = MyTextPainter::measure(tag, MyTextStyle::cross()).width() + r(20);
        if (i == q.currentIndex.value()) {
            const QRectF bar(second.left() + tagW, second.center().y() - r(6), std::max(0.0, second.width() - tagW), r(12));
            p.setBrush(t.contentDecoration.innerListSelectedColor);
            p.drawRoundedRect(bar, r(6), r(6));
            p.setBrush(QColor::fromRgba(0xFF66CCFF));
            p.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * std::clamp(progress.value(), 0.0, 1.0), bar.height()),
                              r(6), r(6));
        } else if (!item.song.artist.isEmpty()) {
            MyTextPainter::paint(p, second.adjusted(tagW, 0, 0, 0), item.song.artist, MyTextStyle::cross());
        }
    }
}

void DownloadSrcList::mouseReleaseEvent(QMouseEvent *e)
{
    if (!DownloadSrcController::exists())
        return;
    const DownloadSrcController &q = DownloadSrcController::to();
    const int i = int(e->position().y() / rowHeight());
    if (i < 0 || i >= q.items.size())
        return;
    const DownloadSrcEntity_c item = q.items[i];
    if (item.state != DownloadSrcItemState_e::Success && item.state != DownloadSrcItemState_e::Ignore)
        return;
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        return;
    auto play = [](SongEntity_c song) -> QCoro::Task<> {
        PlaylistStore *s = PlaylistStore::to();
        if (!s)
            co_return;
        const bool ok = co_await s->play_ssong(s->currentList.value(), song, false);
        if (ok && MyStore::isRegistered<SettingStore>() && SettingStore::to().autoIntoMusicWarp)
            SnvRoute_c::open(u"/musicWarp"_s);
    };
    snvDetach(play(item.song), "DownloadSrcList.play");
}

QStringList DownloadSrcPage::ctrlBarTexts()
{
    if (!DownloadSrcController::exists() || DownloadSrcController::to().items.isEmpty())
        return {};
    if (DownloadSrcController::to().state.value() == DownloadSrcState_e::Pause)
        return {u"取消并清空"_s, u" 开始 "_s};
    return {u" 暂停 "_s};
}

QWidget *DownloadSrcPage::build(QWidget *parent)
{
    DownloadSrcController &q = DownloadSrcController::to();
    auto *list = new DownloadSrcList();
    auto *bar = new QWidget();
    bar->setObjectName(u"downloadCtrlBar"_s);
    auto *barLay = new QHBoxLayout(bar);
    barLay->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
    QPointer<DownloadSrcList> l(list);
    QPointer<QWidget> b(bar);
    auto rebuildBar = std::make_shared<std::function<void()>>();
    *rebuildBar = [b, l, rebuildBar] {
        if (!b)
            return;
        auto *lay = static_cast<QHBoxLayout *>(b->layout());
        while (QLayoutItem *it = lay->takeAt(0)) {
            if (QWidget *w = it->widget())
                w->deleteLater();
            delete it;
        }
        std::weak_ptr<std::function<void()>> weak = rebuildBar;
        for (const QString &text : ctrlBarTexts()) {
            MyBtnParams p;
            p.text = text;
            p.isInContentBlock = true;
            p.onTap = [text, l, weak] {
                DownloadSrcController &c = DownloadSrcController::to();
                if (text == u"取消并清空"_s) {
                    c.clearUploadList();
                    if (l)
                        l->refresh();
                } else if (text == u" 开始 "_s) {
                    c.start();
                } else {
                    c.pause();
                }
                if (auto f = weak.lock())
                    (*f)();
            };
            lay->addWidget(new MyBtn(p));
        }
        lay->addStretch(1);
    };
    (*rebuildBar)();
    lpWatch<DownloadSrcState_e>(bar, q.state, [rebuildBar](const DownloadSrcState_e &) { (*rebuildBar)(); });
    lpWatch<double>(list, list->progress, [l](const double &) {
        if (l)
            l->update();
    });
    q.onItemStart = [l](int) {
        if (l)
            l->refresh();
    };
    q.onItemStateChange = [l](DownloadSrcItemState_e) {
        if (l)
            l->refresh();
    };
    q.onLoopEnd = [l](DownloadSrcController &) {
        if (l)
            l->refresh();
    };
    q.onProgress = [l](int, double v, double total) {
        if (l && total > 0)
            l->progress.notify(v / total);
    };
    auto *scroll = new QScrollArea();
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    auto *body = new QWidget();
    auto *lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(bar);
    lay->addWidget(scroll, 1);
    auto *page = new MyPageBase(u"下载管理"_s, body, true, parent);
    page->setObjectName(u"DownloadSrcPage"_s);
    return page;
}
