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
#include <QPainter>
#include <QPointer>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// The milliseconds in a rounded box of the theme's colour.
class LyricTimeMsBox : public MyGestureDetector
{
public:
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
    : QWidget(parent), m_value(valueMs), m_onConfirm(std::move(onConfirm))
{
    setObjectName(u"lyricTimeEditor"_s);
    const bool column = MyAdaptiveLayout::isColumn();
    const qint64 seconds = std::max<qint64>(0, (valueMs - LyricSrcEditStamp_c::msPart(valueMs)) / 1000);
    QPointer<LyricTimeEditor> self(this);
    m_picker = new MyTimePicker(std::chrono::seconds(seconds), [self](std::chrono::seconds s) {
        if (self)
            self->setValue(LyricSrcEditStamp_c::withPickerSeconds(self->m_value, s.count()));
    });
    m_picker->setObjectName(u"timePicker"_s);

    m_ms = new MyText(QString(), MyTextStyle::main(50, QColor(Qt::white)));
    m_ms->align = Qt::AlignCenter;
    m_ms->setObjectName(u"msText"_s);
    auto *msBox = new LyricTimeMsBox(m_ms, [self] {
        if (self)
            snvDetach(self->editMs(), "LyricTimeEditor.editMs");
    });
    msBox->setObjectName(u"msBox"_s);
    msBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *stepRow = new QWidget;
    auto *sl = new QHBoxLayout(stepRow);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(lyricTimeButton(u"-100"_s, u"msMinus"_s, [self] { if (self) self->stepDown(); }), 1);
    sl->addWidget(msBox, 2);
    msBox->setMinimumWidth(int(r(380)));
    sl->addWidget(lyricTimeButton(u"+100"_s, u"msPlus"_s, [self] { if (self) self->stepUp(); }), 1);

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

    auto *root = new QBoxLayout(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    root->setContentsMargins(int(r(30)), int(r(20)), int(r(30)), int(r(20)));
    root->addWidget(m_picker, 1);
    root->addWidget(buttons, 1);
    setValue(valueMs);
}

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
    auto ask = LyricSrcEditList::askText()(title, QString(), QString::number(LyricSrcEditStamp_c::msPart(m_value)),
                                           [err](const QString &text) {
                                               if (LyricSrcEditStamp_c::parseMs(text))
                                                   return true;
                                               MyPopup::showEasyToast(err);
                                               return false;
                                           });
    const std::optional<QString> text = co_await std::move(ask);
    if (!self || !text)
        co_return;
    if (const std::optional<qint64> ms = LyricSrcEditStamp_c::parseMs(*text))
        self->setValue(LyricSrcEditStamp_c::withMs(self->m_value, *ms));
}

void LyricTimeEditor::confirm()
{
    if (m_onConfirm)
        m_onConfirm(m_value);
}

QCoro::Task<> LyricTimeEditor::showSelectLyricTime(qint64 valueMs, std::function<void(qint64)> onConfirm)
{
    auto show = MyPopup::showBottomSheet([valueMs, onConfirm] { return new LyricTimeEditor(valueMs, onConfirm); },
                                         SnvTranslationExtension::xtr(u"labelText_editLyricTime"_s));
    co_await std::move(show);
}
