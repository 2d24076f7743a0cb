// Renders every list layout and popup in the light and the night theme to
// <build>/renders/kit2/*.png for review.
#include "kit_list/kit2_fixture.h"

#include "kit/buttons.h"
#include "kit/popup/choice_row.h"
#include "kit/list/index_bar.h"
#include "kit/list/list_widget.h"
#include "kit/progress/progress_bar.h"
#include "kit/text_views.h"
#include "support/render_file.h"
#include "support/run_task.h"

#include <QVBoxLayout>

using sonvia::test::runTask;

namespace {
using O = MyListWidgetOptions_c<QString>;
// Numbers start at 1 while singers cycle through 0 to 6, so index 8 gives song 9 with singer 1.
// With n = 0 the loop is skipped and the list is empty, which the list_empty render relies on.
QList<QString> songs(int n)
{
    QList<QString> l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("第%1首歌 · 歌手%2").arg(i + 1).arg(i % 7);
    return l;
}
// The options depend on nothing but the row index, so both themes show the same rows. Index 1 is
// the selected row, and rows 0, 3, 6 and so on carry a tag; the others return nullptr for no tag.
O listOptions()
{
    O o;
    o.itemLeading = [](const QString &, int i) -> QWidget * {
        auto *b = new QWidget;
        b->setFixedSize(int(r(160)), int(r(160)));
        // Steps of 37 degrees keep neighbouring covers clearly apart in hue, and the modulo keeps
        // the value within the 0 to 359 range of fromHsv: index 10 gives 370 % 360 = 10.
        b->setStyleSheet(QStringLiteral("background:%1;border-radius:%2px").arg(QColor::fromHsv((i * 37) % 360, 120, 230).name()).arg(int(r(35))));
        return b;
    };
    o.itemTags = [](const QString &, int i) -> QWidget * { return i % 3 == 0 ? new MyTag(QStringLiteral("SQ")) : nullptr; };
    o.selected = [](const QString &, int i) { return i == 1; };
    o.onItemTap = [](const QString &, int) {};
    o.onItemMenu = MyListCtrlBtn_c<O::ItemMenuFun>(MyListCtrlBtnState_e::Show);
    // The coroutine lambda captures nothing, so its body does not depend on the lambda object
    // staying alive. It ends at once with nullopt, meaning no behaviour is picked.
    o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show, [](QList<int>) -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        co_return std::nullopt;
    });
    o.onAddTap = MyListCtrlBtn_c<MyList::BehaviorAction>(MyListCtrlBtnState_e::Show);
    return o;
}
// The stretches above and below the two labels share the spare height, which centres the text
// vertically in the row. The row index is ignored.
QWidget *info(const QString &s, int)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(int(r(30)), 0, 0, 0);
    l->addStretch(1);
    l->addWidget(new MyTextMain(s));
    l->addWidget(new MyTextCross(QStringLiteral("专辑 · 03:45")));
    l->addStretch(1);
    return w;
}
} // namespace

// Tests hand their content to renderRoot as a callback instead of building it first, because it
// has to be created anew under each theme. Whatever a callback parents to root is removed again by
// renderRoot.
class Kit2RendersTest : public Kit2Test
{
protected:
    // Shows what `make` puts on the root overlay in both themes and saves the root.
    void renderRoot(const QString &name, const std::function<void()> &make, const std::function<void()> &cleanup = {})
    {
        // SONVIA_BINARY_DIR has to be a string literal, since it is joined to the path by literal
        // concatenation.
        const QString dir = QStringLiteral(SONVIA_BINARY_DIR "/renders/kit2");
        QDir().mkpath(dir);
        for (auto idx : {MyThemeIndex_e::tavrelLight, MyThemeIndex_e::tavrelNight}) {
            // The theme and the popup style are set before make runs, so widgets that read colours
            // while being built get the right ones. make runs twice, so it must not depend on
            // state that its first run used up.
            useTheme(idx);
            MyPopup::setStyle();
            make();
            drain();
            // The image takes the current size of root, so a test that wants another format
            // resizes root before calling renderRoot.
            QImage img(root->size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, and DrawChildren without DrawWindowBackground
            // leaves out root's own background. This fill therefore supplies the backdrop behind
            // the children.
            img.fill(MyKit_c::themeData().scaffoldBackgroundColor);
            root->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            const QString file = dir + QLatin1Char('/') + name + (idx == MyThemeIndex_e::tavrelLight ? QStringLiteral("_light.png") : QStringLiteral("_night.png"));
            EXPECT_TRUE(sonvia::test::saveRender(img, file)) << file.toStdString();
            // The cleanup runs after the image is saved and before the general teardown, so it can
            // still close or delete what make created.
            if (cleanup)
                cleanup();
            while (MyPopup::closeTop()) {
            }
            runTask(MyPopup::closeEasy(false));
            // Deleting one child may destroy another one in the list. QPointer then turns null and
            // deleting null does nothing, where a raw pointer would be deleted twice. Direct
            // children are enough, as deeper widgets go with their parents.
            QList<QPointer<QWidget>> children;
            for (QWidget *c : root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                children << c;
            for (const auto &c : children)
                delete c.data();
            drain();
        }
    }
    void showList(MyListLayoutType_e layout, bool edit, int n = 40)
    {
        MyListControllerOptions_c co;
        co.layoutType = layout;
        auto c = MyListController<QString>::make(songs(n), co);
        // The widget is parented to root, so renderRoot deletes it after each theme.
        auto *l = new MyListWidget<QString>(c, info, listOptions(), root.get());
        l->setGeometry(root->rect());
        l->show();
        l->ensureInit();
        // Rows 0 and 2 are checked around the selected row 1, so both states appear side by side;
        // this needs at least three songs. The index list is assigned directly, and update()
        // follows the assignment.
        if (edit) {
            c->editOpen();
            c->checkIndexList = {0, 2};
            c->update();
        }
        c->timerFocusCheck(3);
    }
};

TEST_F(Kit2RendersTest, ListLayouts)
{
    renderRoot(QStringLiteral("list_listbox"), [&] { showList(MyListLayoutType_e::ListBox, false); });
    renderRoot(QStringLiteral("list_listbox_edit"), [&] { showList(MyListLayoutType_e::ListBox, true); });
    // The size is given twice: root determines the image and the list geometry, while MyScreen_c
    // is told the window size separately. Keep the two equal, here and where the portrait size is
    // set again below.
    root->resize(1900, 1100);
    MyScreen_c::setWindowSize({1900, 1100});
    renderRoot(QStringLiteral("list_gridbox"), [&] { showList(MyListLayoutType_e::GridBox, false); });
    renderRoot(QStringLiteral("list_gridbox_edit"), [&] { showList(MyListLayoutType_e::GridBox, true); });
    renderRoot(QStringLiteral("list_multilistbox"), [&] { showList(MyListLayoutType_e::MultiListBox, false); });
    root->resize(1080, 1920);
    MyScreen_c::setWindowSize({1080, 1920});
    renderRoot(QStringLiteral("list_empty"), [&] { showList(MyListLayoutType_e::ListBox, false, 0); });
    renderRoot(QStringLiteral("list_loading"), [&] {
        MyListControllerOptions_c co;
        co.isAllShimmer = true;
        auto *l = new MyListWidget<QString>(MyListController<QString>::make(songs(5), co), info, {}, root.get());
        l->setGeometry(root->rect());
        l->show();
        l->ensureInit();
    });
    renderRoot(QStringLiteral("list_index_bar"), [&] {
        showList(MyListLayoutType_e::ListBox, false);
        MyIndexBarCategorize<QString>::Params p;
        p.categories = MyIndexBar::s_createTagListByWord<QString>({QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("3")},
                                                                   [](const QString &s) { return s; });
        p.itemTipName = [](const QString &s) { return s; };
        p.onSearch = [] {};
        MyIndexBar *bar = MyIndexBarCategorize<QString>::build(p, root.get());
        // The bar keeps its own width and sits 10 pixels from the right edge: with a root 1080
        // wide and a bar 40 wide, x is 1030.
        bar->setGeometry(root->width() - bar->width() - 10, 300, bar->width(), 800);
        bar->show();
        loop.advance(100);
        // The offset of 3.5 cells from the top of the contents lands in the middle of the fourth
        // cell, away from any cell border. The position is converted to global coordinates, so the
        // bar must already have its geometry. No release follows, so the bar is drawn while
        // pressed.
        bar->pointerDown(bar->mapToGlobal(bar->contentsRect().topLeft()).y() + 3.5 * MyIndexBar::cellHeight());
    });
}

TEST_F(Kit2RendersTest, Popups)
{
    // Toasts and overlays drawn at rest, not at the first frame of their slide-in.
    setLevel(MyAnimatedLevel_e::Low);
    // Reads the saved files back, so renderRoot must have run for the same name first. An image
    // holding just the background fill has one colour and fails.
    const auto shownNotBlank = [this](const QString &name) {
        for (const char *theme : {"_light.png", "_night.png"}) {
            const QImage img(QStringLiteral(SONVIA_BINARY_DIR "/renders/kit2/") + name + QLatin1String(theme));
            const QRgb first = img.pixel(0, 0);
            bool varied = false;
            // Every fourth pixel in both directions is compared with the top left one, stopping at
            // the first difference. A 1080 by 1920 image takes at most 270 * 480 = 129600 samples.
            for (int y = 0; y < img.height() && !varied; y += 4)
                for (int x = 0; x < img.width() && !varied; x += 4)
                    varied = img.pixel(x, y) != first;
            EXPECT_TRUE(varied) << name.toStdString() << theme << " is one colour";
        }
    };
    renderRoot(QStringLiteral("popup_toast"), [] { MyPopup::showEasyToast(QStringLiteral("已复制到剪贴板")); });
    renderRoot(QStringLiteral("popup_success"), [] { runTask(MyPopup::showEasySuccess(QStringLiteral("保存成功"))); });
    renderRoot(QStringLiteral("popup_error"), [] { runTask(MyPopup::showEasyError(QStringLiteral("网络错误"))); });
    renderRoot(QStringLiteral("popup_toast_long"), [] {
        MyPopup::showEasyToast(QStringLiteral("拖入的文件(1)均不支持播放，请拖入音频或视频文件，或是包含它们的文件夹。") +
                               QStringLiteral("Dropped files are not supported: drop audio or video files, or folders holding them."));
    });
    for (const char *name : {"popup_toast", "popup_success", "popup_error", "popup_toast_long"})
        shownNotBlank(QString::fromLatin1(name));
    renderRoot(QStringLiteral("popup_loading"), [] { runTask(MyPopup::showEasyLoading(QStringLiteral("正在加载..."))); });
    renderRoot(QStringLiteral("popup_loading_cancel"), [] {
        auto t = MyPopup::showEasyLoadingFuture<int>(QStringLiteral("正在上传"), std::nullopt,
                                                      [](std::shared_ptr<MyRxObj_c<bool>>) -> QCoro::Task<int> { co_return 1; }, [] {});
        (void)t;
    });
    // The handle lives outside both lambdas because the first one assigns it and the cleanup
    // closes it. The second theme overwrites the handle of the first, which is closed by then.
    MySnackBarHandle_c snack;
    renderRoot(QStringLiteral("popup_snackbar"), [&snack] {
        MyBtnParams p;
        p.text = QStringLiteral("取消");
        p.shadow = false;
        p.onTap = [] {};
        snack = MyPopup::showSnackBar(QStringLiteral("删除歌曲"), QStringLiteral("3 首歌曲将被删除"), std::chrono::seconds(5), nullptr, new MyBtn(p));
    }, [&snack, this] {
        snack.close();
        drain();
    });
    // The task is not passed to runTask: its result depends on an answer that nobody gives here,
    // and the lambda has to return before renderRoot can draw.
    renderRoot(QStringLiteral("popup_alert"), [] {
        MyAlertOptions_c o;
        o.contentStr = QStringLiteral("1. 第一首\n2. 第二首\n3. 第三首");
        o.onConfirm = [] { return QVariant(); };
        auto t = MyPopup::showAlert(QStringLiteral("确认删除?（3）"), o);
        (void)t;
    });
    renderRoot(QStringLiteral("popup_bottom_sheet"), [] {
        MyBottomSheetOptions_c o;
        o.depict = QStringLiteral("选择一个选项后点击确定");
        o.onConfirm = [] {};
        auto t = MyPopup::showBottomSheet([]() -> QWidget * { return new MyTextCross(QStringLiteral("内容区域")); }, QStringLiteral("底部面板"), o);
        (void)t;
    });
    renderRoot(QStringLiteral("popup_select"), [] {
        auto t = MyPopup::showSelectSimple<int>({1, 2, 3}, QStringLiteral("播放模式"),
                                                [](const int &v) { return QStringLiteral("模式 %1").arg(v); }, 1, 2);
        (void)t;
    });
    renderRoot(QStringLiteral("progress_bars"), [&] {
        auto *col = new QWidget(root.get());
        auto *l = new QVBoxLayout(col);
        // One bar per style, the plain one on top. The flag goes to both the base and the bar
        // inside it, so the two match.
        for (bool flat : {false, true}) {
            MyProgressBase::Params p{MyDirection_e::LeftToRight};
            p.useMusicWarpMaskStyle = flat;
            p.onChanged = [](double, double, bool) {};
            MyProgressBar::Params bp;
            bp.length = 0.6;
            bp.useMusicWarpMaskStyle = flat;
            // Without animation the bar is drawn at its 0.6 length straight away.
            bp.enableAnimation = false;
            auto *b = new MyProgressBase(p, {new MyProgressBar(bp)});
            b->setMinimumHeight(int(r(120)));
            l->addWidget(b);
        }
        l->addStretch(1);
        col->setGeometry(root->rect());
        col->show();
    });
}

namespace {
class RenderLevelCtrl : public MyRxControllerAdapt<RenderLevelCtrl>
{
public:
    using MyRxControllerAdapt::MyRxControllerAdapt;
    // The row's getter reads this value and its setter does nothing, so both themes show level 2,
    // labelled 第2级.
    int level = 2;
};
} // namespace

// The choice row in a setting list, and the selection sheet it opens (with row icons).
TEST_F(Kit2RendersTest, ChoiceRowAndItsSheet)
{
    auto ctrl = RenderLevelCtrl::make(false);
    // Declared outside make so that the cleanup can delete the list. That happens before
    // renderRoot collects the remaining children, so the list is not deleted a second time.
    QPointer<MySettingList> list;
    auto make = [&] {
        MySettingListItemData_c::SwitchTextOptions_c<int> o;
        o.leaderSvgName = QStringLiteral("music");
        o.infoCross = QStringLiteral("选择播放时的音质级别");
        auto row = MySettingListItemData_c::buildSwitchTextGetBuilder<int>(
            ctrl, {1, 2, 3}, 1, [](MyRxControllerBase &c) { return static_cast<RenderLevelCtrl &>(c).level; }, QStringLiteral("音质级别"),
            [](MyRxControllerBase &, const int &) {}, [](const int &v) { return QStringLiteral("第%1级").arg(v); }, o);
        list = new MySettingList({row}, false, std::nullopt, root.get());
        list->setGeometry(0, 0, 1080, 300);
        list->show();
    };
    renderRoot(QStringLiteral("choice_row"), make, [&] { delete list; });
    // Keeps the task of each theme's sheet alive until the test ends, instead of dropping it when
    // the lambda returns.
    std::vector<QCoro::Task<std::optional<int>>> picks;
    // No slide-in: the sheet is drawn where it rests.
    setLevel(MyAnimatedLevel_e::Disable);
    renderRoot(QStringLiteral("select_simple_icons"), [&] {
        picks.push_back(MyPopup::showSelectSimple<int>(
            {1, 2, 3}, QStringLiteral("选择图标"), [](const int &v) { return QStringLiteral("选项%1").arg(v); }, 1, 2, {},
            QStringLiteral("每一项都有自己的图标"), {}, {}, false,
            [](const int &v) {
                // Values 1, 2 and 3 map to music, setting and help. The value must be at least 1,
                // since 0 would give index -1.
                static const char *names[] = {"music", "setting", "help"};
                return MyPopup::SimpleRowSvg_c{QString::fromUtf8(names[(v - 1) % 3]), std::nullopt};
            },
            [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetAutoHeightLimitWidth(h); }));
    });
}
