// Renders every control in the light and the night theme to <build>/renders/kit/*.png for review,
// and checks that a theme switch repaints a living widget in the new colours.
#include "kit_fixture.h"

#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/icons.h"
#include "kit/inputs.h"
#include "kit/layout_views.h"
#include "kit/markdown_view.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "support/run_task.h"

#include <QVBoxLayout>

using sonvia::test::runTask;

namespace {
// Stacks the items from top to bottom in a new widget without a parent, so the code that gets the
// pointer must delete it or give it a parent. The layout makes the items children of that widget,
// which deletes them with itself.
QWidget *column(QList<QWidget *> items, int width)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    for (QWidget *i : items)
        l->addWidget(i);
    l->addStretch(1);
    // The height comes from the layout's hint, so it must be read after the last item is in.
    w->resize(width, l->sizeHint().height());
    return w;
}

// The same side by side. It sets no size of its own, as the column's layout gives it one; the
// stretch holds the items at the left.
QWidget *row(QList<QWidget *> items)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    for (QWidget *i : items)
        l->addWidget(i);
    l->addStretch(1);
    return w;
}

// A null icon or text leaves that field of the params at its default, and action = false leaves
// onTap unset. The Buttons test makes its disabled button in that last way.
MyBtnParams btn(const char *icon, const char *text, bool selected, bool shadow, bool action = true)
{
    MyBtnParams p;
    if (icon)
        p.svgName = QString::fromUtf8(icon);
    if (text)
        p.text = QString::fromUtf8(text);
    p.selected = selected;
    p.shadow = shadow;
    if (action)
        p.onTap = [] {};
    return p;
}
} // namespace

class RendersTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        MyScreen_c::setWindowSize({1280, 1440}); // factor 0.75: easy to read
    }
};

TEST_F(RendersTest, Buttons)
{
    // The widgets are made inside the lambda, so each call of it gives a fresh tree, built under
    // the theme in force at that moment.
    renderBoth(QStringLiteral("buttons"), [] {
        auto loading = std::make_shared<MyRxObj_c<bool>>(true);
        MyBtnParams l = btn(nullptr, "加载中", false, true);
        l.isLoading = loading;
        MyBtnParams round = btn("addtion", nullptr, false, true);
        round.shape = MyBoxShape_e::circle;
        return column({row({new MyBtn(btn("help", "使用帮助", false, true)), new MyBtn(btn("help", "选中", true, true)),
                            new MyBtn(btn("help", "平面", false, false)), new MyBtn(btn("help", "禁用", false, true, false))}),
                       row({new MyBtn(round), new MyBtn(l), new MySimpleBtn_pointRight, new MySimpleBtn_right}),
                       new MyFullBtn([] {}, QStringLiteral("确定")),
                       row({new MyBtn([] {
                           // btn() takes no width, so a lambda called on the spot sets it on the
                           // finished params. The long label then has to cope with a width it did
                           // not choose.
                           MyBtnParams p = btn("help", "一个很长很长很长的按钮文字", false, true);
                           p.width = r(500);
                           return p;
                       }())}),
                       MyCtrlBtns::buildSetBtns([](std::optional<double>) {}, [](double v) -> QString { return QString::number(v) + QStringLiteral("x"); }, 1.0),
                       new MySizedBox(std::nullopt, 300, new MyContentButton(new MyTextMain(QStringLiteral("卡片按钮"))))},
                      900);
    });
}

TEST_F(RendersTest, TextsAndTags)
{
    renderBoth(QStringLiteral("texts"), [] {
        auto *tagLead = MyTag::leadSvg(QStringLiteral("music"), QStringLiteral("无损"));
        // The colour of the tag in the middle of the picture is written as alpha, red, green,
        // blue: 0x80000000 is black at alpha 128 of 255, so about half of what lies under it shows
        // through.
        return column({new MyTextMain(QStringLiteral("主要文字 Main text")), new MyTextCross(QStringLiteral("次要文字 Secondary text")),
                       new MyTextInnerLine(QStringLiteral("分区标题"), 20, Qt::AlignLeft, std::nullopt, QStringLiteral("folder")),
                       new MyTextMarquee(QStringLiteral("一段很长很长的滚动文字，一段很长很长的滚动文字，一段很长很长的滚动文字")),
                       row({new MyTag(QStringLiteral("标签")), tagLead,
                            new MyTagContent(QStringLiteral("75"), QColor::fromRgba(0x80000000), MyTextStyle::maskMain(40), {},
                                             {50, 0, 0, 0}, r(128))}),
                       MyTextCross::buildDefEmpty()},
                      700);
    });
}

TEST_F(RendersTest, IconsAndDecorations)
{
    renderBoth(QStringLiteral("icons"), [] {
        QList<QWidget *> icons;
        for (const char *n : {"help", "speed", "subtract", "subtract_circle", "add_circle_d", "addtion", "pointRight", "right",
                              "circle_dot", "circleDashed", "select", "eye_d", "eye_l"})
            icons << new MySvg(QString::fromUtf8(n), 40);
        icons << new MySvgImage(QStringLiteral("sample"), 40.0, MyBoxFit_e::contain, true);
        return column({row(icons)}, 900);
    });
}

TEST_F(RendersTest, Inputs)
{
    renderBoth(QStringLiteral("inputs"), [] {
        MyInputParams ok;
        ok.value = std::make_shared<QString>(QStringLiteral("歌单名称"));
        ok.label = QStringLiteral("名称");
        ok.countMaxLimit = 50;
        MyInputParams bad;
        bad.value = std::make_shared<QString>();
        bad.hintText = QStringLiteral("请输入地址");
        // The pattern wants 1 to 50 characters and the value above has none, so this field does
        // not pass its check.
        bad.regex = QRegularExpression(QStringLiteral("^.{1,50}$"));
        bad.errText = QStringLiteral("限制1 ~ 50个字符");
        return column({new MyInput(ok), new MyInput(bad),
                       new MyInputPasswd(std::make_shared<QString>(QStringLiteral("secret")), QStringLiteral("密码"))},
                      700);
    });
}

TEST_F(RendersTest, SwitchesAndSelections)
{
    renderBoth(QStringLiteral("switches"), [] {
        auto *text = new MySwitchText({QStringLiteral("自动"), QStringLiteral("开启"), QStringLiteral("关闭")}, 1, [](int) {});
        auto *dd = new MyDropdownButton<int>([](int) {}, 2, [](const int &v) { return QStringLiteral("选项 %1").arg(v); }, {1, 2, 3}, 1, 600);
        // The picker's 3725 seconds are 3600 + 120 + 5, that is 1 hour, 2 minutes and 5 seconds.
        // The three parts differ, so a swapped or missing one can be seen in the picture.
        return column({row({new MySwitchBool(true), new MySwitchBool(false)}), text, dd,
                       MySelectTextLineList<int>::build({1, 2, 3}, [](int) {}, 2, [](const int &v) { return QStringLiteral("标签%1").arg(v); }),
                       MyAdaptSelectText<int>::build(false, {1, 2}, [](int) {}, 1, [](const int &v) { return QStringLiteral("条目%1").arg(v); },
                                                     r(600)),
                       MyTextShadowStyle_c::buildSetTextShadowStyle(MyTextShadowStyle_e::BlackShadow, [](MyTextShadowStyle_e) {}),
                       new MyTimePicker(std::chrono::seconds(3725), [](std::chrono::seconds) {})},
                      800);
    }, QSize(800, 1100));
}

TEST_F(RendersTest, BlocksAndRows)
{
    renderBoth(QStringLiteral("setting_rows"), [] {
        auto flag = std::make_shared<MyRxObj_c<bool>>(true);
        QList<MySettingListItemData_c> rows;
        MySettingListItemData_c a;
        a.title = QStringLiteral("图标行");
        a.leaderSvgName = QStringLiteral("setting");
        a.infoCross = QStringLiteral("一行说明文字");
        rows << a;
        // 34 characters of info are over the 30 that isLongInfo still calls short, so this row has
        // the long form, next to the short info of the row above.
        auto sw = MySettingListItemData_c::buildSwitchBoolObx(flag, QStringLiteral("开关行"), QString(34, u'长'));
        sw.leaderSvgName = QStringLiteral("music");
        rows << sw;
        auto page = MySettingListItemData_c::buildPageRoute(QStringLiteral("页面行"), QStringLiteral("x"), std::nullopt, QStringLiteral("folder"));
        rows << page;
        MySettingListItemData_c grey;
        grey.title = QStringLiteral("禁用行");
        grey.enable = false;
        rows << grey;
        auto *list = new MySettingList(rows, true);
        // Rows count from 0, so 2 is the page row. The list built its rows in its constructor,
        // before this function was set; the rebuild is what brings the selection in.
        list->isSelect = [](const MySettingListItemData_c &, int i) { return i == 2; };
        list->rebuild();
        MySettingTitleContentBlock::TitleOptions o;
        o.info = QStringLiteral("这是一段说明文字，说明这个分区的用途。");
        return column({new MySettingTitleContentBlock(QStringLiteral("常规设置"), list, o),
                       new MySettingContentBlock(new MyTextCross(QStringLiteral("普通卡片")))},
                      900);
    }, QSize(900, 1300));
}

TEST_F(RendersTest, Markdown)
{
    renderBoth(QStringLiteral("markdown"), [] {
        auto *md = new MyMarkdown(QStringLiteral("# 更新说明\n\n## 新功能\n\n- 支持 **歌词** 与 `inline code`\n- 一个[链接](https://example.org)\n\n"
                                                 "> 引用文字\n\n```\ncode block\n```\n\n### 三级\n\n#### 四级\n"),
                                  std::nullopt, true);
        // The height follows from the width, so the same 700 must go into both arguments; it is
        // also the width of the size given below.
        md->resize(700, md->heightForWidth(700));
        return md;
    }, QSize(700, 900));
}

TEST_F(RendersTest, ThemeSwitchRepaintsLivingWidgets)
{
    useTheme(MyThemeIndex_e::tavrelLight);
    // The block stays alive through the switch; a new one would take the night colours anyway and
    // prove nothing about repainting.
    MySettingContentBlock block(nullptr);
    block.resize(300, 200);
    const QImage light = grab(&block, QSize(300, 200));
    EXPECT_EQ(light.pixelColor(150, 100), MyKit_c::theme().contentDecoration.blockColor);
    // Setting the theme is a task; it is run to its end here so that the second grab comes after
    // the switch.
    runTask(store->setIndex(MyThemeIndex_e::tavrelNight, true));
    const QImage night = grab(&block, QSize(300, 200));
    // rgb() gives alpha 255 on both sides, so just the colour is compared: red 42, green 49, blue
    // 56. The number is fixed here and not read from the theme, so a theme that had not changed
    // would fail too.
    EXPECT_EQ(night.pixelColor(150, 100).rgb(), QColor::fromRgba(0xFF2A3138).rgb());
}
