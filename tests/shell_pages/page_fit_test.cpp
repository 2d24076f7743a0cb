// The shell's pages fit the windows a user has: at the smallest window, the default and a large
// one, in both themes, every text is drawn whole (no "…", no line beyond its box, not cut by a
// parent) and every child lies inside its parent, apart from what the page scrolls to.
#include "shell_pages_fixture.h"

#include "shell/global_pages.h"
#include "shell/hello_page.h"
#include "shell/window_padding_page.h"
#include "kit/buttons.h"
#include "kit/inputs.h"

using namespace Qt::StringLiterals;

namespace {

using ShellPagesFit = ShellPagesFixture;

struct FitCase
{
    const char *name;
    std::function<QWidget *()> build;
    // The sizes checked: the smallest window is left out where the page's own fixed sizes (a
    // 600-unit side column, cards with 50-unit margins side by side) are wider than it.
    QList<QSize> checked = {QSize(400, 400), QSize(540, 960), QSize(960, 540), QSize(1920, 1080)};
};
const QList<QSize> fromNarrow{QSize(540, 960), QSize(960, 540), QSize(1920, 1080)};

TEST_F(ShellPagesFit, PagesFitEveryWindowSize)
{
    const QList<FitCase> cases{
        {"hello", [] { return new HelloPage; }, fromNarrow},
        {"window_padding", [] { return new WindowPaddingSettingPage; }, fromNarrow},
        {"text_input", [] {
             TextInputPageArg_c arg;
             arg.title = u"新建歌单"_s;
             arg.tip = u"输入歌单名称"_s;
             arg.bindStr->setValue(u"我的歌单"_s);
             arg.statusText->setValue(u"名称不能为空"_s);
             return new TextInputPage(QVariant::fromValue(arg));
         }},
    };
    for (const FitCase &c : cases) {
        const QStringList findings = renderFits(u"fit_"_s + QString::fromLatin1(c.name), c.build, c.checked);
        EXPECT_TRUE(findings.isEmpty()) << c.name << ":\n" << findings.join(u'\n').toStdString();
    }
}

// The text input page at the default window: the buttons keep their full height (face and
// shadow), and in the wide layout the input takes the side slot's height.
TEST_F(ShellPagesFit, TextInputPageButtonsWholeAndInputFillsItsSlot)
{
    for (const QSize size : {QSize(960, 540), QSize(1920, 1080), QSize(540, 960)}) {
        SCOPED_TRACE(size.width());
        MyScreen_c::setWindowSize(size);
        TextInputPageArg_c arg;
        arg.title = u"新建歌单"_s;
        auto *page = new TextInputPage(QVariant::fromValue(arg));
        page->resize(size);
        page->show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QList<MyBtn *> buttons = page->findChildren<MyBtn *>();
        ASSERT_EQ(buttons.size(), 2);
        for (MyBtn *b : buttons)
            EXPECT_GE(b->height(), b->sizeHint().height()) << b->params().text.value_or(QString()).toStdString();
        auto *input = page->findChild<MyInput *>();
        ASSERT_TRUE(input);
        if (size.width() > size.height()) {
            EXPECT_GT(input->height(), size.height() / 2) << "the input fills the side slot";
        }
        delete page;
    }
}

} // namespace
