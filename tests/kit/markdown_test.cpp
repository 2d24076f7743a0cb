/*
 * Checks the Markdown view from outside: the character formats in its document, what a click on a
 * link leads to, and its height once shown. The fixture sets the light theme before each test, and
 * expected sizes go through sp() as the view's do. The link test puts its own navigator and URL
 * opener behind static calls, so it has to take both out again before its locals are destroyed.
 */
#include "kit_fixture.h"

#include "kit/markdown_view.h"
#include "kit/route.h"
#include "support/qt_messages.h"

#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>

class MarkdownTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        useTheme(MyThemeIndex_e::tavrelLight);
    }
};

TEST_F(MarkdownTest, HeadingSizes)
{
    EXPECT_EQ(MyMarkdown::headingUnits(3), 42);
    EXPECT_EQ(MyMarkdown::headingUnits(4), 48);
    MyMarkdown md(QStringLiteral("### three\n\n#### four\n\ntext"));
    // The first block is the level 3 heading and the next one the level 4 heading; a block's first
    // fragment carries its font.
    QTextBlock b = md.document()->begin();
    const int h3 = b.begin().fragment().charFormat().font().pixelSize();
    const int h4 = b.next().begin().fragment().charFormat().font().pixelSize();
    EXPECT_LT(h3, h4);
    EXPECT_EQ(h3, int(std::lround(sp(42))));
}

TEST_F(MarkdownTest, LinkRules)
{
    QStackedWidget host;
    MyNavigator_c nav(&host);
    // Only this name is registered, so "about" is a route below while "unknownRoute" gives an
    // empty action.
    nav.setRoute(QStringLiteral("about"), [](const QVariant &) { return new QWidget; });
    MyRoute_c::setNavigator(&nav);
    EXPECT_EQ(MyMarkdown::linkAction(QStringLiteral("https://example.org")), QStringLiteral("browser"));
    EXPECT_EQ(MyMarkdown::linkAction(QStringLiteral("http://example.org/x")), QStringLiteral("browser"));
    EXPECT_EQ(MyMarkdown::linkAction(QStringLiteral("about")), QStringLiteral("route"));
    for (const char *bad : {"", "  ", "file:///etc/passwd", "javascript:alert(1)", "sonvia://x", "unknownRoute", "ftp://h/x"})
        EXPECT_TRUE(MyMarkdown::linkAction(QString::fromUtf8(bad)).isEmpty()) << bad;
    QList<QUrl> opened;
    // The opener holds a reference to the local list, hence the reset at the end of the test.
    MyKit_c::setUrlOpener([&](const QUrl &u) {
        opened << u;
        return true;
    });
    MyMarkdown md(QStringLiteral("[web](https://example.org) [bad](file:///etc/passwd) [page](about)"));
    Q_EMIT md.anchorClicked(QUrl(QStringLiteral("https://example.org")));
    Q_EMIT md.anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    Q_EMIT md.anchorClicked(QUrl());
    // Of the three clicks so far only the https one reaches the opener; the file link and the
    // empty URL add nothing.
    EXPECT_EQ(opened.size(), 1);
    Q_EMIT md.anchorClicked(QUrl(QStringLiteral("about")));
    EXPECT_EQ(MyRoute_c::currentRoute(), QStringLiteral("about"));
    MyRoute_c::back();
    QCoreApplication::processEvents();
    MyRoute_c::setNavigator(nullptr);
    MyKit_c::setUrlOpener({});
}

TEST_F(MarkdownTest, ShrinkWrapIsAsHighAsItsText)
{
    const QString text = QStringLiteral("# 标题\n\n") + QString(40, u'字') + QStringLiteral("\n\n- a\n- b\n\n> quote\n\n```\ncode\n```\n");
    MyMarkdown md(text, std::nullopt, true);
    // A height of 10 is far too low for this text, so the later checks pass only if the view sets
    // its own height.
    md.resize(400, 10);
    md.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(md.height(), md.heightForWidth(400));
    EXPECT_GT(md.height(), 100);
    // With the bar hidden, cut-off text would go unseen; a maximum of 0 proves nothing is left to
    // scroll.
    EXPECT_EQ(md.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(md.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// Inline code keeps its look through theme switches, and restyling logs nothing.
TEST_F(MarkdownTest, InlineCodeKeepsItsStyleAcrossThemeSwitches)
{
    sonvia::test::QtMessageCapture messages;
    MyMarkdown md(QStringLiteral("say `code` here"));
    auto codeFormat = [&md]() -> QTextCharFormat {
        for (auto it = md.document()->begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().text() == QStringLiteral("code"))
                return it.fragment().charFormat();
        return {};
    };
    // SetUp left the light theme on, so starting with night makes each step a real switch.
    for (const MyThemeIndex_e index : {MyThemeIndex_e::tavrelNight, MyThemeIndex_e::tavrelLight, MyThemeIndex_e::tavrelNight}) {
        useTheme(index);
        MyKit_c::repaintAll();
        const MyTheme_c &t = MyKit_c::theme();
        const QTextCharFormat f = codeFormat();
        QColor bg = t.textCrossColor;
        bg.setAlphaF(0.1f);
        EXPECT_EQ(f.background().color(), bg) << int(index);
        EXPECT_EQ(f.foreground().color(), t.textMainColor) << int(index);
        EXPECT_EQ(f.font().pixelSize(), int(std::lround(sp(42)))) << int(index);
    }
    // A font sized in pixels reports a point size of -1, and handing that to setPointSize makes Qt
    // log a "Point size" warning.
    EXPECT_TRUE(messages.containing(QStringLiteral("Point size")).isEmpty()) << messages.messages().join(u'\n').toStdString();
}
