/*
 * Drives the kit's text inputs through simulated keys and clicks and checks what the caller sees.
 * The caller shares a string, the holder, with the input: typing writes to it, and refresh()
 * brings the caller's own changes back into the field. Format errors, the counter and the colours
 * are derived from the text and the parameters. Tests that type or click show the widget and give
 * it focus first, because key and focus handling depend on both.
 */
#include "kit_fixture.h"

#include "kit/buttons.h"
#include "kit/inputs.h"

#include <QLineEdit>

class InputsTest : public KitTest
{
protected:
    // The base set-up must run first, as it creates the theme store that useTheme changes.
    void SetUp() override
    {
        KitTest::SetUp();
        useTheme(MyThemeIndex_e::tavrelLight);
    }
};

// Without a regex any text counts as well formed, so the error text given here has no effect on
// the line or the colour.
TEST_F(InputsTest, NoPatternNeverShowsAnError)
{
    MyInputParams p;
    p.value = std::make_shared<QString>(QStringLiteral("任何"));
    p.errText = QStringLiteral("错");
    MyInputBase in(p);
    EXPECT_TRUE(in.isFormat());
    EXPECT_TRUE(in.errorLine().isEmpty());
    EXPECT_EQ(in.textColor(), MyKit_c::theme().textMainColor);
}

TEST_F(InputsTest, PatternCheckedAtStartAndOnEdit)
{
    MyInputParams p;
    p.value = std::make_shared<QString>();
    p.regex = QRegularExpression(QStringLiteral("^.{1,50}$"));
    p.errText = QStringLiteral("限制1 ~ 50个字符");
    MyInputBase in(p);
    // The pattern needs at least one character, so the empty start value fails it and three typed
    // letters pass.
    EXPECT_FALSE(in.isFormat()); // empty at start: the error shows at once
    EXPECT_EQ(in.errorLine(), QStringLiteral("限制1 ~ 50个字符"));
    EXPECT_EQ(in.textColor(), MyKit_c::theme().errorTextColor);
    in.show();
    in.lineEdit()->setFocus();
    QTest::keyClicks(in.lineEdit(), QStringLiteral("abc"));
    EXPECT_TRUE(in.isFormat());
    EXPECT_EQ(*p.value, QStringLiteral("abc"));
}

TEST_F(InputsTest, CounterShowsButDoesNotEnforce)
{
    MyInputParams p;
    p.value = std::make_shared<QString>(QString(260, u'x'));
    p.countMaxLimit = 255;
    MyInputBase in(p);
    EXPECT_EQ(in.counterText(), QStringLiteral("260/255"));
    EXPECT_EQ(in.text().size(), 260);
    // Taking the limit away through reconfigure removes the count itself, not just its text.
    p.countMaxLimit.reset();
    in.reconfigure(p);
    EXPECT_FALSE(in.countNum().has_value());
    EXPECT_TRUE(in.counterText().isEmpty());
}

// A change that comes from the caller is shown without a call to onChanged, which would otherwise
// echo the caller's own value back. Only typing and a forced flush report.
TEST_F(InputsTest, HolderIsAuthoritative)
{
    auto holder = std::make_shared<QString>(QStringLiteral("a"));
    QStringList changes;
    MyInputParams p;
    p.value = holder;
    p.onChanged = [&](const QString &t) { changes << t; };
    MyInputBase in(p);
    *holder = QStringLiteral("from caller");
    in.refresh(); // the parent's rebuild
    EXPECT_EQ(in.text(), QStringLiteral("from caller"));
    EXPECT_TRUE(changes.isEmpty());
    in.show();
    in.lineEdit()->setFocus();
    // Moves the cursor to the end without selecting, so the typed character is appended instead of
    // replacing the text.
    in.lineEdit()->end(false);
    QTest::keyClick(in.lineEdit(), Qt::Key_Exclam);
    EXPECT_EQ(*holder, QStringLiteral("from caller!"));
    EXPECT_EQ(changes, QStringList{QStringLiteral("from caller!")});
    // Forced and skipped updates.
    in.flushBind(QStringLiteral("from caller!"), true);
    // The text equals what the holder already has, yet the forced flush reports it again, making
    // two reports.
    EXPECT_EQ(changes.size(), 2);
    in.flushBind(QStringLiteral("zzz"), false);
    EXPECT_EQ(*holder, QStringLiteral("from caller!"));
}

TEST_F(InputsTest, SubmitAndEditingComplete)
{
    QString submitted;
    int completed = 0;
    MyInputParams p;
    p.value = std::make_shared<QString>();
    p.onSubmitted = [&](const QString &t) { submitted = t; };
    p.onEditingComplete = [&] { ++completed; };
    MyInputBase in(p);
    in.show();
    in.lineEdit()->setFocus();
    QTest::keyClicks(in.lineEdit(), QStringLiteral("hi"));
    QTest::keyClick(in.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringLiteral("hi"));
    EXPECT_GE(completed, 1);
}

TEST_F(InputsTest, FirstClickWithFocusNodeSelectsAll)
{
    // The input keeps only a raw pointer to the node. Declared before the window, the node is
    // destroyed after it.
    MyFocusNode_c node;
    MyInputParams p;
    p.value = std::make_shared<QString>(QStringLiteral("select me"));
    p.focusNode = &node;
    QWidget top;
    auto *in = new MyInputBase(p, &top);
    auto *other = new QLineEdit(&top);
    other->move(0, 200);
    top.resize(400, 300);
    top.show();
    QApplication::setActiveWindow(&top);
    // Another field takes the focus first, so the click on the input is the one that brings focus
    // in. That click selects everything; the next, with focus already there, only places the
    // cursor.
    other->setFocus();
    QTest::mouseClick(in->lineEdit(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(in->lineEdit()->selectedText(), QStringLiteral("select me"));
    QTest::mouseClick(in->lineEdit(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(in->lineEdit()->selectedText().isEmpty());
}

TEST_F(InputsTest, ClickOutsideRemovesFocusOrCallsTheCallback)
{
    QWidget top;
    MyInputParams p;
    p.value = std::make_shared<QString>();
    auto *in = new MyInputBase(p, &top);
    auto *outside = new QWidget(&top);
    outside->setGeometry(0, 200, 100, 100);
    top.resize(400, 400);
    top.show();
    QApplication::setActiveWindow(&top);
    in->lineEdit()->setFocus();
    // Without focus at this point the check after the click would pass for nothing.
    ASSERT_TRUE(in->lineEdit()->hasFocus());
    QTest::mouseClick(outside, Qt::LeftButton);
    EXPECT_FALSE(in->lineEdit()->hasFocus());

    int called = 0;
    // A callback replaces the default handling: it is told of the click and the focus stays where
    // it was.
    p.onTapOutside = [&](MyInputBaseEditor &) { ++called; };
    in->reconfigure(p);
    in->lineEdit()->setFocus();
    QTest::mouseClick(outside, Qt::LeftButton);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(in->lineEdit()->hasFocus());
}

TEST_F(InputsTest, PasswordStartsHidden)
{
    MyInputPasswd pw(std::make_shared<QString>(QStringLiteral("secret")), QStringLiteral("密码"));
    pw.show();
    // The widget has just been shown, so isHidden() here speaks of the masked password and not of
    // the widget's visibility.
    EXPECT_TRUE(pw.isHidden());
    EXPECT_EQ(pw.eyeIcon(), QStringLiteral("eye_d"));
    EXPECT_EQ(pw.input()->base()->lineEdit()->echoMode(), QLineEdit::Password);
    auto *eye = pw.input()->trailingBtn();
    ASSERT_TRUE(eye);
    EXPECT_EQ(eye->params().svgName, QStringLiteral("eye_d"));
    QTest::mouseClick(eye, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pw.isHidden());
    // The button is fetched again after the click, so the check does not rely on the toggle
    // keeping the earlier button alive.
    EXPECT_EQ(pw.input()->trailingBtn()->params().svgName, QStringLiteral("eye_l"));
    EXPECT_EQ(pw.input()->base()->lineEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(pw.input()->base()->text(), QStringLiteral("secret"));
}
