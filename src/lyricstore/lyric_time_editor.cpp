/*
 * Edits one time in milliseconds, held in m_value. The time picker, the two step buttons and the
 * typed milliseconds each work out a new value from the current one with LyricSrcEditStamp_c and
 * store it through setValue(), which also redraws the milliseconds text. The value leaves the
 * editor through confirm() alone. Apart from that, each resize decides from the width whether the
 * picker and the controls stand side by side, and whether the steps take one line or two.
 */
#include "lyricstore/lyric_time_editor.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "lyricstore/lyric_src_edit_list.h"
#include "lyricstore/lyric_src_edit_stamp.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The milliseconds in a rounded box of the theme's colour.
class LyricTimeMsBox : public MyGestureDetector
{
public:
    // The base starts without a child because the padded widget around the text has to be built
    // first; setChild() then hands it over.
    LyricTimeMsBox(MyText *text, std::function<void()> onTap) : MyGestureDetector(nullptr, std::move(onTap))
    {
        auto *inner = new QWidget;
        auto *l = new QHBoxLayout(inner);
        l->setContentsMargins(int(r(30)), int(r(10)), int(r(30)), int(r(10)));
        l->addWidget(text);
        setChild(inner);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(MyKit_c::themeData().primaryColor);
        p.drawRoundedRect(QRectF(rect()), r(5), r(5));
    }
};

MyBtn *lyricTimeButton(const QString &text, const QString &name, std::function<void()> onTap)
{
    MyBtnParams p;
    p.text = text;
    p.onTap = std::move(onTap);
    auto *b = new MyBtn(p);
    b->setObjectName(name);
    return b;
}

} // namespace

LyricTimeEditor::LyricTimeEditor(qint64 valueMs, std::function<void(qint64)> onConfirm, QWidget *parent)
    : QWidget(parent), m_value(std::max<qint64>(0, valueMs)), m_onConfirm(std::move(onConfirm))
{
    // An untimed line (time -1) opens at 0, as it is shown: the steps then give what they show.
    valueMs = m_value;
    setObjectName(u"lyricTimeEditor"_s);
    const bool column = MyAdaptiveLayout::isColumn();
    // The milliseconds part is taken off before the division: 83450 with a part of 450 gives 83000
    // / 1000 = 83 seconds for the picker.
    const qint64 seconds = std::max<qint64>(0, (valueMs - LyricSrcEditStamp_c::msPart(valueMs)) / 1000);
    // The callbacks hold a QPointer instead of a plain pointer, so one that runs after the editor
    // is destroyed does nothing.
    QPointer<LyricTimeEditor> self(this);
    // The picker reports whole seconds only, so the current value goes along with them to make the
    // new one.
    m_picker = new MyTimePicker(std::chrono::seconds(seconds), [self](std::chrono::seconds s) {
        if (self)
            self->setValue(LyricSrcEditStamp_c::withPickerSeconds(self->m_value, s.count()));
    });
    m_picker->setObjectName(u"timePicker"_s);

    m_ms = new MyText(QString(), MyTextStyle::main(50, QColor(Qt::white)));
    m_ms->align = Qt::AlignCenter;
    m_ms->setObjectName(u"msText"_s);
    // A tap callback cannot wait for a coroutine, so the text input runs detached.
    auto *msBox = new LyricTimeMsBox(m_ms, [self] {
        if (self)
            snvDetach(self->editMs(), "LyricTimeEditor.editMs");
    });
    msBox->setObjectName(u"msBox"_s);
    msBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *stepRow = new QWidget;
    m_steps = new QGridLayout(stepRow);
    m_steps->setContentsMargins(0, 0, 0, 0);
    m_minus = lyricTimeButton(u"-100"_s, u"msMinus"_s, [self] { if (self) self->stepDown(); });
    m_plus = lyricTimeButton(u"+100"_s, u"msPlus"_s, [self] { if (self) self->stepUp(); });
    // Must be set before placeSteps(), which puts this box into the grid.
    m_msBox = msBox;
    // Wide enough for the widest value and the box's padding.
    msBox->setMinimumWidth(int(std::ceil(QFontMetricsF(m_ms->style.font()).horizontalAdvance(u"999 毫秒"_s) + r(60))));
    placeSteps(true);

    auto *confirmBtn = new MyFullBtn([self] { if (self) self->confirm(); },
                                     u" "_s + SnvTranslationExtension::xtr(u"btn_dialog_defaultConfirm"_s) + u" "_s);
    confirmBtn->setObjectName(u"timeConfirm"_s);

    auto *buttons = new QWidget;
    auto *bl = new QVBoxLayout(buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addStretch(1);
    bl->addWidget(stepRow);
    bl->addWidget(confirmBtn);
    bl->addStretch(1);

    // The direction is a first choice by window kind; placeHalves() settles it once the real width
    // is known.
    m_root = new QBoxLayout(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    m_root->setContentsMargins(int(r(30)), int(r(20)), int(r(30)), int(r(20)));
    m_root->addWidget(m_picker, 1);
    m_root->addWidget(buttons, 1);
    // Fills the milliseconds text, which was created empty.
    setValue(valueMs);
}

void LyricTimeEditor::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeHalves();
}

// With buttons of 60 each, a gap of 6 and a box of 120, one line needs 60 + 6 + 60 + 6 + 120 =
// 252, and two lines need the wider of 126 and 120. A negative spacing counts as 0.
int LyricTimeEditor::stepsWidth(bool oneLine) const
{
    const int gap = std::max(0, m_steps->horizontalSpacing());
    const int buttons = m_minus->sizeHint().width() + gap + m_plus->sizeHint().width();
    return oneLine ? buttons + gap + m_msBox->minimumWidth() : std::max(buttons, m_msBox->minimumWidth());
}

void LyricTimeEditor::placeSteps(bool oneLine)
{
    // The count matters for the first call: m_stepsOneLine starts as true, so without it
    // placeSteps(true) would return with an empty grid.
    if (m_steps->count() > 0 && m_stepsOneLine == oneLine)
        return;
    m_stepsOneLine = oneLine;
    // removeWidget() only takes the widgets out of the grid; they stay alive and are added again
    // below.
    for (QWidget *w : {static_cast<QWidget *>(m_minus), m_msBox, static_cast<QWidget *>(m_plus)})
        m_steps->removeWidget(w);
    // Stretches outlive the widgets. If column 2 kept its stretch from the one-line form, the
    // two-line form would leave an empty strip at the right.
    for (int c = 0; c < 3; ++c)
        m_steps->setColumnStretch(c, 0);
    if (oneLine) {
        // -100, the box, +100 in a line, the box twice as wide.
        m_steps->addWidget(m_minus, 0, 0);
        m_steps->addWidget(m_msBox, 0, 1);
        m_steps->addWidget(m_plus, 0, 2);
        m_steps->setColumnStretch(0, 1);
        m_steps->setColumnStretch(1, 2);
        m_steps->setColumnStretch(2, 1);
    } else {
        // The box over the two buttons.
        m_steps->addWidget(m_msBox, 0, 0, 1, 2);
        m_steps->addWidget(m_minus, 1, 0);
        m_steps->addWidget(m_plus, 1, 1);
        m_steps->setColumnStretch(0, 1);
        m_steps->setColumnStretch(1, 1);
    }
}

// The width is that of the stacked form even while the halves stand side by side. With the row's
// own minimum, a parent layout could not make the editor narrow enough for placeHalves() to leave
// the row.
QSize LyricTimeEditor::minimumSizeHint() const
{
    const QMargins m = m_root->contentsMargins();
    const int w = m.left() + m.right() + std::max(m_picker->minimumSizeHint().width(), stepsWidth(false));
    return QSize(w, m_root->minimumSize().height());
}

void LyricTimeEditor::placeHalves()
{
    const QMargins m = m_root->contentsMargins();
    const int inner = width() - m.left() - m.right();
    // With a picker of 300, a spacing of 10 and steps of 252, the row needs an inner width of 562.
    // At 400 the halves are stacked with the steps in one line; at 200 the steps take two lines as
    // well.
    const bool row = !MyAdaptiveLayout::isColumn() && inner >= m_picker->minimumSizeHint().width() + m_root->spacing() + stepsWidth(true);
    const QBoxLayout::Direction d = row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_root->direction() != d)
        m_root->setDirection(d);
    placeSteps(row || inner >= stepsWidth(true));
}

// Does not move the picker and does not limit v, so a caller that changes the whole seconds has to
// keep the picker in step itself.
void LyricTimeEditor::setValue(qint64 v)
{
    m_value = v;
    m_ms->setText(QString::number(LyricSrcEditStamp_c::msPart(v)) + u" 毫秒"_s);
}

void LyricTimeEditor::stepDown() { setValue(LyricSrcEditStamp_c::minus100(m_value)); }
void LyricTimeEditor::stepUp() { setValue(LyricSrcEditStamp_c::plus100(m_value)); }

QCoro::Task<> LyricTimeEditor::editMs()
{
    QPointer<LyricTimeEditor> self(this);
    const QString title = SnvTranslationExtension::xtr(u"labelText_editLyricTime_ms"_s);
    const QString err = SnvTranslationExtension::xtr(u"tip_editLyric_timeMS_err"_s);
    // The input starts with the current milliseconds; text that parseMs() does not take brings up
    // the toast and is refused.
    auto ask = LyricSrcEditList::askText()(title, QString(), QString::number(LyricSrcEditStamp_c::msPart(m_value)),
                                           [err](const QString &text) {
                                               if (LyricSrcEditStamp_c::parseMs(text))
                                                   return true;
                                               MyPopup::showEasyToast(err);
                                               return false;
                                           });
    const std::optional<QString> text = co_await std::move(ask);
    // The editor may have been destroyed during the wait, so it is checked before any member is
    // touched.
    if (!self || !text)
        co_return;
    // The check above only answers yes or no, so the text is parsed again for its number. It is
    // combined with the value held now, not the one from before the wait.
    if (const std::optional<qint64> ms = LyricSrcEditStamp_c::parseMs(*text))
        self->setValue(LyricSrcEditStamp_c::withMs(self->m_value, *ms));
}

// Only hands the value on; closing the sheet is not done here.
void LyricTimeEditor::confirm()
{
    if (m_onConfirm)
        m_onConfirm(m_value);
}

// The time comes back through onConfirm, not as the task's result, so a sheet closed without
// confirming reports nothing. The builder copies both arguments and stays valid however late it is
// called.
QCoro::Task<> LyricTimeEditor::showSelectLyricTime(qint64 valueMs, std::function<void(qint64)> onConfirm)
{
    auto show = MyPopup::showBottomSheet([valueMs, onConfirm] { return new LyricTimeEditor(valueMs, onConfirm); },
                                         SnvTranslationExtension::xtr(u"labelText_editLyricTime"_s));
    co_await std::move(show);
}
