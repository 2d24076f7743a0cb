/*
 * Builds the kit's text fields around a text string shared with the caller. MyInputBase holds the
 * editor with its label, rule line and counter; MyInput adds the decorated box and a trailing
 * button; MyInputPasswd replaces its whole MyInput each time the text is hidden or revealed.
 * Typing runs through flushBind(), which writes the shared string, tells the caller, then
 * refreshes the format check, the count and the look in that order. Changes from the caller's side
 * come in through reconfigure(). A filter on the application takes the focus away when a press
 * lands outside the focused field.
 */
#include "kit/inputs.h"

#include "kit/buttons.h"
#include "kit/kit_env.h"
#include "kit/kit_events.h"
#include "kit/popup/popup_views.h"
#include "kit/text_views.h"
#include "kit/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

bool MyFocusNode_c::hasFocus() const { return widget && widget->hasFocus(); }
void MyFocusNode_c::requestFocus()
{
    // Not a mouse reason, which would arm the select-all on first click in
    // MyInputBase::eventFilter().
    if (widget)
        widget->setFocus(Qt::OtherFocusReason);
}
namespace {
// Takes the focus from `w`; inside a popup the popup's route keeps it, so that its keys (Escape
// closes) still reach it, where a cleared focus would leave them to the window.
void giveUpFocus(QWidget *w)
{
    // A widget without the focus may still be the one its window would focus when activated;
    // clearFocus() drops that as well, and the route is not given a focus the field did not have.
    if (!w->hasFocus()) {
        w->clearFocus();
        return;
    }
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<MyModalRoute *>(p)) {
            p->setFocus(Qt::OtherFocusReason);
            return;
        }
    w->clearFocus();
}
} // namespace

void MyFocusNode_c::unfocus()
{
    if (widget)
        giveUpFocus(widget);
}

void MyInputBaseEditor::unfocus()
{
    if (QWidget *e = input->editor())
        giveUpFocus(e);
}

namespace {
// A line edit whose hint is drawn in the secondary style (42 sp, normal weight).
class KitLineEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // A plain member: whoever changes it has to call update(), as reconfigure() does.
    QString hint;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QLineEdit::paintEvent(e);
        if (!text().isEmpty() || hint.isEmpty())
            return;
        QPainter p(this);
        QRect cr = cursorRect();
        // With no text the cursor stands where the text would begin, so the hint starts 2 pixels
        // right of it and ends at the right edge. With the cursor at 5 in a width of 300 it runs
        // from 7 over 293 pixels.
        const QRectF area(cr.center().x() + 2, 0, width() - cr.center().x() - 2, height());
        MyTextPainter::paint(p, area, hint, MyTextStyle::cross(42), Qt::AlignLeft | Qt::AlignVCenter);
    }
};

// Sits on the application and sees every press before its receiver does. It returns false in all
// cases, so the press still does its normal work after the field has lost the focus.
class TapOutsideFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::MouseButtonPress)
            return false;
        // A press travels up the parents of the widget it hit: handle it once.
        auto *me = static_cast<QMouseEvent *>(e);
        if (m_hasLast && me->timestamp() == m_lastTime && me->globalPosition() == m_lastPos)
            return false;
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return false;
        MyInputBase *field = nullptr;
        for (QWidget *w = focus; w; w = w->parentWidget())
            if ((field = qobject_cast<MyInputBase *>(w)))
                break;
        if (!field)
            return false;
        // The window object gets the press before the widget does. It is passed over before the
        // press is remembered below; otherwise the widget's turn would look like a repeat and be
        // skipped.
        auto *target = qobject_cast<QWidget *>(o);
        if (!target)
            return false;
        m_hasLast = true;
        m_lastTime = me->timestamp();
        m_lastPos = me->globalPosition();
        // The label, rule line and counter are inside the field. The padding and trailing button
        // of MyInput are not, as they belong to the field's parent.
        if (target == field || field->isAncestorOf(target))
            return false;
        // A caller's handler replaces the default: the field keeps the focus unless the handler
        // gives it up through the editor object.
        if (field->params().onTapOutside) {
            MyInputBaseEditor ed(field);
            field->params().onTapOutside(ed);
        } else {
            focus->clearFocus();
        }
        return false;
    }

private:
    bool m_hasLast = false;
    quint64 m_lastTime = 0;
    QPointF m_lastPos;
};
} // namespace

void MyInputBase::installTapOutside()
{
    // One filter serves all fields and belongs to the application. A second one would run each
    // onTapOutside twice.
    static TapOutsideFilter *f = nullptr;
    if (!f && qApp) {
        f = new TapOutsideFilter(qApp);
        qApp->installEventFilter(f);
    }
}

MyInputBase::MyInputBase(MyInputParams params, QWidget *parent) : QWidget(parent), m_params(std::move(params))
{
    installTapOutside();
    // A field without a holder gets its own string, so the other methods can read *m_params.value
    // without a check.
    if (!m_params.value)
        m_params.value = std::make_shared<QString>();
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    m_label = new MyText(QString(), MyTextStyle::cross(42), this);
    lay->addWidget(m_label);
    // The kind of editor is settled here, once. A later reconfigure() with another maxLines can
    // change the height of a multi-line editor but does not swap one kind for the other.
    if (m_params.maxLines <= 1) {
        m_line = new KitLineEdit(this);
        m_line->setFrame(false);
        m_line->setStyleSheet(u"QLineEdit { lineedit-password-character: 8226; background: transparent; }"_s);
        m_line->setAttribute(Qt::WA_MacShowFocusRect, false);
        m_line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_line->installEventFilter(this);
        // textEdited fires for the user's edits only, so the setText() in reconfigure() does not
        // come back as a change.
        connect(m_line, &QLineEdit::textEdited, this, [this](const QString &t) { flushBind(t); });
        connect(m_line, &QLineEdit::returnPressed, this, [this] {
            if (m_params.onSubmitted)
                m_params.onSubmitted(m_line->text());
        });
        connect(m_line, &QLineEdit::editingFinished, this, [this] {
            if (m_params.onEditingComplete)
                m_params.onEditingComplete();
        });
        lay->addWidget(m_line);
    } else {
        m_multi = new QPlainTextEdit(this);
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->installEventFilter(this);
        // This signal also fires for setPlainText(), so m_settingText marks the field's own
        // writes; without it reconfigure() would report them to onChanged.
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_settingText)
                flushBind(m_multi->toPlainText());
        });
        lay->addWidget(m_multi);
    }
    auto *bottom = new QHBoxLayout;
    m_error = new MyText(QString(), MyTextStyle::cross(), this);
    // A long rule under the field wraps instead of ending in "…".
    m_error->maxLines = 0;
    m_error->elide = false;
    m_counter = new MyText(QString(), MyTextStyle::cross(), this);
    m_counter->align = Qt::AlignCenter;
    bottom->addWidget(m_error, 1);
    bottom->addWidget(m_counter);
    lay->addLayout(bottom);
    // Passes a copy of the stored parameters through the same path as later updates, which fills
    // in text, hint, colours and height.
    reconfigure(m_params);
}

MyInputBase::~MyInputBase() = default;

QWidget *MyInputBase::editor() const { return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_multi); }

QString MyInputBase::text() const { return m_line ? m_line->text() : m_multi->toPlainText(); }

// Takes the new parameters and brings the editor in line with the shared string. The text goes in
// first, then the format and the count are worked out, and restyle() comes last because it shows
// both.
void MyInputBase::reconfigure(MyInputParams params)
{
    if (!params.value)
        params.value = std::make_shared<QString>();
    m_params = std::move(params);
    if (m_params.focusNode)
        m_params.focusNode->widget = editor();
    // Equal text is left alone: setting it again would move the cursor and clear the undo history
    // in the middle of typing.
    if (text() != *m_params.value) {
        m_settingText = true;
        if (m_line)
            m_line->setText(*m_params.value);
        else
            m_multi->setPlainText(*m_params.value);
        m_settingText = false;
    }
    if (m_line) {
        m_line->setEchoMode(m_params.obscureText ? QLineEdit::Password : QLineEdit::Normal);
        static_cast<KitLineEdit *>(m_line)->hint = m_params.hintText.value_or(QString());
        m_line->update();
    } else {
        m_multi->setPlaceholderText(m_params.hintText.value_or(QString()));
    }
    m_countMaxLimit = m_params.countMaxLimit.has_value();
    flushIsFormat();
    flushCountNum();
    restyle();
}

void MyInputBase::flushBind(const QString &t, std::optional<bool> hasChange)
{
    // `hasChange` overrides the comparison: true reports even an equal text, false skips both the
    // write and the callback. The refresh below runs either way.
    const bool changed = hasChange.value_or(*m_params.value != t);
    if (changed) {
        *m_params.value = t;
        // Called after the write, so the callback already finds the new text in the shared string.
        if (m_params.onChanged)
            m_params.onChanged(t);
    }
    flushIsFormat();
    flushCountNum();
    restyle();
}

void MyInputBase::flushIsFormat()
{
    // No regex means any text is fine. hasMatch() looks for a match anywhere in the text, so a
    // pattern for the whole text needs anchors: \d+ accepts "a1", ^\d+$ does not.
    const bool ok = !m_params.regex || m_params.regex->match(*m_params.value).hasMatch();
    if (m_isFormat.value() != ok)
        m_isFormat.setValue(ok);
}

void MyInputBase::flushCountNum()
{
    if (!m_countMaxLimit) {
        if (m_count.value())
            m_count.setValue(std::nullopt);
        return;
    }
    // The size is in UTF-16 units, so an emoji outside the basic plane counts as 2.
    m_count.setValue(int(m_params.value->size()));
}

QString MyInputBase::counterText() const
{
    if (!m_params.countMaxLimit)
        return {};
    // Shows count and limit as they are: 12 units with a limit of 20 read "12/20".
    return QString::number(m_count.value().value_or(0)) + u'/' + QString::number(*m_params.countMaxLimit);
}

QString MyInputBase::errorLine() const { return isFormat() ? QString() : m_params.errText.value_or(QString()); }

QColor MyInputBase::textColor() const
{
    const MyTheme_c &t = MyKit_c::theme();
    return isFormat() ? t.textMainColor : t.errorTextColor;
}

// Resolves fonts, colours and heights from the current theme and design factor and pushes them
// into the child widgets. Nothing here updates by itself, so it has to run after each change of
// text, parameters or theme. The text colour depends on the format check, which must be up to date
// by then.
void MyInputBase::restyle()
{
    const MyTextStyle st = MyTextStyle::main(42, textColor());
    const QFont f = st.font();
    QPalette pal = MyKit_c::themeData().palette();
    pal.setColor(QPalette::Text, textColor());
    // Clear background, so that the box painted by MyInput shows through the editor.
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Highlight, MyKit_c::themeData().selectionColor);
    pal.setColor(QPalette::HighlightedText, textColor());
    pal.setColor(QPalette::PlaceholderText, MyKit_c::theme().textCrossColor);
    QWidget *ed = editor();
    ed->setFont(f);
    ed->setPalette(pal);
    ed->setAutoFillBackground(false);
    m_label->setText(m_params.label.value_or(QString()));
    m_label->setVisible(m_params.label.has_value());
    MyTextStyle err = MyTextStyle::cross(std::nullopt, MyKit_c::theme().errorTextColor);
    m_error->style = err;
    m_error->setText(errorLine());
    m_error->setVisible(!errorLine().isEmpty());
    m_counter->setText(counterText());
    m_counter->setVisible(m_params.countMaxLimit.has_value());
    if (m_multi) {
        // A filling editor needs room for one line and grows from there; otherwise the height is
        // fixed at maxLines. With a line spacing of 20.5 and 3 lines that is 61.5 + 8 = 69.5, so
        // 70 pixels.
        const int lines = m_params.fillHeight ? 1 : std::max(1, m_params.maxLines);
        const int h = int(std::ceil(QFontMetricsF(f).lineSpacing() * lines + 8));
        if (m_params.fillHeight) {
            m_multi->setMinimumHeight(h);
            // Lifts the maximum that an earlier setFixedHeight() may have left.
            m_multi->setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            m_multi->setFixedHeight(h);
        }
    }
}

bool MyInputBase::eventFilter(QObject *o, QEvent *e)
{
    if (o == editor()) {
        if (e->type() == QEvent::FocusIn) {
            // A first click into an unfocused field with a caller's focus node selects all.
            m_firstClickPending = m_params.focusNode && static_cast<QFocusEvent *>(e)->reason() == Qt::MouseFocusReason;
        } else if (e->type() == QEvent::FocusOut) {
            m_firstClickPending = false;
        } else if (e->type() == QEvent::MouseButtonRelease && m_firstClickPending) {
            // Selecting waits for the release because the press itself places the cursor and would
            // undo a selection made on focus-in. The flag is cleared first, so the next click
            // places the cursor as usual.
            m_firstClickPending = false;
            if (m_line) {
                // A negative length selects backwards from the end, which leaves the cursor at the
                // start: for 5 characters setSelection(5, -5) ends at 0, and a long text shows its
                // beginning.
                m_line->setSelection(int(m_line->text().size()), -int(m_line->text().size()));
            } else {
                m_multi->selectAll();
            }
            // Consumed, so the editor's own release handling does not follow the selection.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void MyInputBase::focusText()
{
    QWidget *ed = editor();
    if (!ed->isEnabled())
        return;
    // The focus comes first and the cursor move after it, so typing goes on behind the existing
    // text with nothing selected. A disabled editor is left as it is.
    ed->setFocus(Qt::MouseFocusReason);
    if (m_line) {
        m_line->end(false);
    } else {
        QTextCursor c = m_multi->textCursor();
        c.movePosition(QTextCursor::End);
        m_multi->setTextCursor(c);
    }
}

void MyInputBase::mousePressEvent(QMouseEvent *e)
{
    // The label, the counter, the rule line and the gaps between them belong to the field.
    if (e->button() == Qt::LeftButton) {
        focusText();
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

bool MyInputBase::event(QEvent *e)
{
    // Font and height were computed in pixels and colours copied from the theme, so a rebuild has
    // to compute them again.
    if (e->type() == MyKitRebuildEvent_c::type())
        restyle();
    return QWidget::event(e);
}

// ---- MyInput

MyInput::MyInput(MyInputParams params, std::optional<MyEdgeInsets> m, bool isInContent, MyBtn *trailingBtn, QWidget *parent)
    : QWidget(parent), margin(m.value_or(MyEdgeInsets::all(30))), isInContent(isInContent), m_trailing(trailingBtn)
{
    auto *row = new QHBoxLayout(this);
    m_base = new MyInputBase(std::move(params), this);
    row->addWidget(m_base, 1);
    if (trailingBtn)
        row->addWidget(trailingBtn);
    applyMargins();
    // Filling the height counts only for a multi-line field; a single line keeps its own height.
    const bool fill = m_base->params().fillHeight && m_base->params().maxLines > 1;
    setSizePolicy(QSizePolicy::Expanding, fill ? QSizePolicy::Expanding : QSizePolicy::Fixed);
}

void MyInput::applyMargins()
{
    // The outer margin plus 30 units of padding. boxRect() removes the margin alone, so the
    // decoration is drawn 30 units outside the content. With the default margin of 30 the content
    // sits 60 units in, 30 pixels at a factor of 0.5.
    const QMarginsF mm = margin.margins() + MyEdgeInsets::all(30).margins();
    layout()->setContentsMargins(int(mm.left()), int(mm.top()), int(mm.right()), int(mm.bottom()));
}

QRectF MyInput::boxRect() const { return margin.deflate(QRectF(rect())); }

void MyInput::paintEvent(QPaintEvent *)
{
    const MyTheme_c &t = MyKit_c::theme();
    // A theme may have no decoration function, and the function may return nothing; the field then
    // has no box.
    if (!t.inputDecoration)
        return;
    if (auto d = t.inputDecoration(r(200), isInContent)) {
        QPainter p(this);
        MyDecorationPainter::paint(p, boxRect(), *d);
    }
}

bool MyInput::event(QEvent *e)
{
    // The layout holds margins in pixels, so a new design factor reaches them only through this
    // call.
    if (e->type() == MyKitRebuildEvent_c::type())
        applyMargins();
    return QWidget::event(e);
}

void MyInput::mousePressEvent(QMouseEvent *e)
{
    // The box's padding around the field.
    if (e->button() == Qt::LeftButton) {
        m_base->focusText();
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

// ---- MyInputPasswd

MyInputPasswd::MyInputPasswd(MyTextHolder value, QString label, QStringList autofillHints, std::optional<int> countMaxLimit,
                             std::optional<QString> errText, std::optional<QString> hintText, bool isInContent,
                             std::optional<MyEdgeInsets> margin, std::function<void()> onEditingComplete,
                             std::optional<QRegularExpression> regex, QWidget *parent)
    : QWidget(parent), m_margin(margin), m_isInContent(isInContent)
{
    // These parameters are kept as the pattern for every rebuild(), which changes only
    // `obscureText` in its copy.
    m_params.value = std::move(value);
    m_params.label = std::move(label);
    m_params.autofillHints = std::move(autofillHints);
    m_params.countMaxLimit = countMaxLimit;
    m_params.errText = std::move(errText);
    m_params.hintText = std::move(hintText);
    m_params.onEditingComplete = std::move(onEditingComplete);
    m_params.regex = std::move(regex);
    m_params.maxLines = 1;
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // From here on each flip of m_hidden builds a new field; the direct call below builds the
    // first one.
    m_sub = m_hidden.addWatcher([this] { rebuild(); });
    rebuild();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString MyInputPasswd::eyeIcon() const { return isHidden() ? u"eye_d"_s : u"eye_l"_s; }

void MyInputPasswd::shiftEnableHide() { m_hidden.setValue(!isHidden()); }

void MyInputPasswd::rebuild()
{
    // The copy shares the caller's text holder, so the new editor opens with what was typed in the
    // old one.
    MyInputParams p = m_params;
    p.obscureText = isHidden();
    MyBtnParams bp;
    bp.svgName = eyeIcon();
    bp.shadow = false;
    bp.onTap = [this] { shiftEnableHide(); };
    auto *btn = MyBtn::loading(std::move(bp));
    btn->setObjectName(u"eye"_s);
    // Read before the old field is taken out, as the focus would otherwise be lost with it.
    const bool hadFocus = m_input && m_input->base()->editor()->hasFocus();
    if (m_input)
        m_input->deleteLater();
    if (m_input)
        layout()->removeWidget(m_input);
    m_input = new MyInput(std::move(p), m_margin, m_isInContent, btn, this);
    layout()->addWidget(m_input);
    if (hadFocus)
        m_input->base()->editor()->setFocus();
}
