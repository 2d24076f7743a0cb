// Paint costs of the kit: a raised button (decoration with blurred shadows, icon, label) and a
// setting row, drawn offscreen the way a list paints its rows.
#include "kit/buttons.h"
#include "kit/decoration.h"
#include "kit/kit_env.h"
#include "kit/setting_rows.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

namespace {
MyThemeStoreBase *store()
{
    static MyThemeStoreBase *s = [] {
        auto *st = new MyThemeStoreBase(true);
        MyKit_c::init();
        MyKit_c::setThemeStore(st);
        MyScreen_c::setWindowSize({1920, 1080});
        QCoro::waitFor(st->setIndex(MyThemeIndex_e::tavrelLight, false));
        return st;
    }();
    return s;
}
} // namespace

static void BM_RaisedButtonPaint(benchmark::State &state)
{
    store();
    MyBtnPainter painter;
    painter.params.svgName = QStringLiteral("help");
    painter.params.text = QStringLiteral("使用帮助");
    painter.params.onTap = [] {};
    QImage img(400, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        painter.paint(p, QRectF(40, 40, painter.width(), painter.size()));
    }
}
BENCHMARK(BM_RaisedButtonPaint);

static void BM_DecorationShadows(benchmark::State &state)
{
    store();
    const MyBoxDecoration_c d = *MyKit_c::theme().btnShadowDecoration(r(128), r(384), MyBoxShape_e::rectangle, false);
    QImage img(400, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        MyDecorationPainter::paint(p, QRectF(40, 40, r(384), r(128)), d);
    }
}
BENCHMARK(BM_DecorationShadows);

static void BM_SettingRowRender(benchmark::State &state)
{
    store();
    MySettingListItemData_c row;
    row.title = QStringLiteral("设置项");
    row.leaderSvgName = QStringLiteral("setting");
    row.infoCross = QStringLiteral("一行说明文字");
    MySettingList list({row});
    list.resize(900, list.sizeHint().height());
    QImage img(list.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        list.render(&img);
}
BENCHMARK(BM_SettingRowRender);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
