#pragma once
// Text inputs. The caller's value holder is the authoritative text: every edit is written into it,
// and refresh() (the parent's rebuild) takes a changed holder text into the field.

#include "kit/decoration.h"
#include "kit/rx_obj.h"

#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class MyText;
class MyBtn;
class MyInputBaseEditor;

// A focus handle a caller can give a field: the field's first click then selects all its text.
class MyFocusNode_c : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    QPointer<QWidget> widget;
    bool hasFocus() const;
    void requestFocus();
    void unfocus();
};

using MyTextHolder = std::shared_ptr<QString>;

struct MyInputParams
{
    MyTextHolder value;
    std::optional<QString> label;
    std::optional<QString> hintText;
    std::optional<QString> errText;
    std::optional<QRegularExpression> regex;
    std::optional<int> countMaxLimit;
    int maxLines = 1;
    // A multi-line field takes all the height its place gives, down to one line (it scrolls).
    bool fillHeight = false;
    bool obscureText = false;
    QStringList autofillHints;
    MyFocusNode_c *focusNode = nullptr;
    std::function<void(const QString &)> onChanged;
    std::function<void(const QString &)> onSubmitted;
    std::function<void()> onEditingComplete;
    std::function<void(MyInputBaseEditor &)> onTapOutside;
};

class MyInputBase : public QWidget
{
    Q_OBJECT
public:
    explicit MyInputBase(MyInputParams params, QWidget *parent = nullptr);
    ~MyInputBase() override;

    const MyInputParams &params() const { return m_params; }
    // The parent's rebuild with new parameters: the holder's text wins over the field's.
    void reconfigure(MyInputParams params);
    void refresh() { reconfigure(m_params); }

    // Format flag: true without a pattern, else whether the pattern matches anywhere.
    bool isFormat() const { return m_isFormat.value().value_or(true); }
    // Current length (UTF-16 units) while a limit is given.
    std::optional<int> countNum() const { return m_countMaxLimit ? m_count.value() : std::nullopt; }
    QString counterText() const;
    QString errorLine() const;
    QColor textColor() const;
    QString text() const;
    QWidget *editor() const;
    QLineEdit *lineEdit() const { return m_line; }

    // After each edit: the holder takes the new text and onChanged runs when it differs (or when
    // forced by hasChange true; false skips); the flags are refreshed in every case.
    void flushBind(const QString &text, std::optional<bool> hasChange = std::nullopt);

    // Installs, once, the click-outside handling of focused fields.
    static void installTapOutside();
    // Gives the keys to the text, as a click on the field's label, counter or padding does; the
    // caret goes to the end of the text.
    void focusText();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void flushIsFormat();
    void flushCountNum();
    void restyle();
    MyInputParams m_params;
    bool m_countMaxLimit = false;
    MyRxObj_c<bool> m_isFormat{true};
    MyRxObj_c<int> m_count;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    MyText *m_label = nullptr;
    MyText *m_error = nullptr;
    MyText *m_counter = nullptr;
    bool m_firstClickPending = false;
    bool m_settingText = false;
};

// The editor seam handed to onTapOutside (the text editing controller of the field).
class MyInputBaseEditor
{
public:
    explicit MyInputBaseEditor(MyInputBase *input) : input(input) {}
    MyInputBase *input;
    QString text() const { return input->text(); }
    void unfocus();
};

// The boxed field: margin (30), padding 30, the theme's input decoration at 200 units, the field
// filling the width and an optional button at the right end.
class MyInput : public QWidget
{
    Q_OBJECT
public:
    MyInput(MyInputParams params, std::optional<MyEdgeInsets> margin = std::nullopt, bool isInContent = false,
            MyBtn *trailingBtn = nullptr, QWidget *parent = nullptr);
    MyInputBase *base() const { return m_base; }
    MyBtn *trailingBtn() const { return m_trailing; }
    MyEdgeInsets margin;
    bool isInContent;
    QRectF boxRect() const;

protected:
    void paintEvent(QPaintEvent *) override;
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void applyMargins();

private:
    MyInputBase *m_base;
    MyBtn *m_trailing;
};

class MyInputPasswd : public QWidget
{
    Q_OBJECT
public:
    MyInputPasswd(MyTextHolder value, QString label, QStringList autofillHints = {}, std::optional<int> countMaxLimit = std::nullopt,
                  std::optional<QString> errText = std::nullopt, std::optional<QString> hintText = std::nullopt,
                  bool isInContent = false, std::optional<MyEdgeInsets> margin = std::nullopt,
                  std::function<void()> onEditingComplete = {}, std::optional<QRegularExpression> regex = std::nullopt,
                  QWidget *parent = nullptr);
    bool isHidden() const { return m_hidden.value().value_or(true); }
    void shiftEnableHide();
    MyInput *input() const { return m_input; }
    QString eyeIcon() const;

private:
    void rebuild();
    MyInputParams m_params;
    std::optional<MyEdgeInsets> m_margin;
    bool m_isInContent;
    MyRxObj_c<bool> m_hidden{true};
    StreamzqSubscription_c m_sub;
    MyInput *m_input = nullptr;
};
