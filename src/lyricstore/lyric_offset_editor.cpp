/*
 * Builds the caption, value and buttons for changing a lyric offset in seconds. The widget shows
 * the value it was built with and reports changes only through the callback. The store-bound
 * variant therefore rebuilds it whenever the store updates, which closes the loop from button to
 * store and back to the label.
 */
#include "lyricstore/lyric_offset_editor.h"

#include "core/i18n/snv_langs.h"
#include "core/stream.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/rebuilding_holder.h"
#include "kit/text_views.h"
#include "lyricstore/lyric_store.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QString LyricOffsetEditor::caption(double seconds)
{
    if (seconds > 0)
        return u"提前"_s;
    if (seconds < 0)
        return u"延后"_s;
    // At exactly zero the caption is empty, but its label keeps its fixed height, so the buttons
    // don't move.
    return QString();
}

QString LyricOffsetEditor::valueText(double seconds)
{
    // 0.5 is shown as "0.5" and -3 as "-3.0", followed by the translated unit.
    return QString::number(seconds, 'f', 1) + u' ' + SnvTranslationExtension::xtr(u"labelText_second_short"_s);
}

QWidget *LyricOffsetEditor::build(double seconds, std::function<void(std::optional<double>)> onChange, const QString &svgName)
{
    auto *box = new QWidget;
    box->setObjectName(u"lyricOffsetEditor"_s);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *label = new MyTextMain(caption(seconds), MyTextStyle::main(45));
    label->setObjectName(u"lyricOffsetCaption"_s);
    label->align = Qt::AlignCenter;
    label->setFixedHeight(int(r(70)));
    v->addWidget(label);
    MySetBtnsOptions o;
    o.isInContentBlock = true;
    o.svgName = svgName;
    QWidget *btns = MyCtrlBtns::buildSetBtns(std::move(onChange), &LyricOffsetEditor::valueText, seconds, o);
    btns->setObjectName(u"lyricOffsetBtns"_s);
    v->addWidget(btns);
    return box;
}

QWidget *LyricOffsetEditor::buildStoreOffset()
{
    auto make = []() -> QWidget * {
        // The store is looked up on every build and on every change, so a missing store shows 0.0
        // and ignores the buttons.
        LyricStore *s = LyricStore::to();
        return build(s ? s->offSetTime : 0.0, [](std::optional<double> v) {
            if (LyricStore *st = LyricStore::to())
                st->setOffSetTime(v);
        });
    };
    const SnvRebuildingHolder_c holder = snvRebuildingHolder(make);
    // The subscription is tied to the holder widget, so refreshing stops when the holder is
    // destroyed.
    if (LyricStore *s = LyricStore::to())
        StreamzqSubscription_c::keepWhileAlive(holder.holder, s->addWatcher(holder.refresh));
    return holder.holder;
}
