#include "settings/libmpv_console.h"

#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/inputs.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/theme.h"
#include "playback/my_player_mpvlink.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

MyPageBaseVHParams_c LibmpvConsole::params(std::shared_ptr<LibmpvConsoleState_c> st)
{
    MyPageBaseVHParams_c p;
    p.title = u"libmpv 控制台"_s;
    p.bodyRatio = 0.5;
    // The log over the inputs needs a tall window: a low narrow one keeps the two columns.
    p.columnWhenNarrow = false;
    p.columnBody = [st]() -> QWidget * {
        auto *w = new QWidget;
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(st->buildLog(), 1);
        col->addWidget(st->buildInputs());
        return w;
    };
    p.rowBody = [st]() -> QWidget * {
        auto *w = new QWidget;
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->addStretch(1);
        col->addWidget(st->buildInputs());
        col->addStretch(1);
        return w;
    };
    p.rowSBody = [st]() -> QWidget * { return st->buildLog(); };
    return p;
}

LibmpvConsole::LibmpvConsole(QWidget *parent) : LibmpvConsole(std::make_shared<LibmpvConsoleState_c>(), parent) {}

LibmpvConsole::LibmpvConsole(std::shared_ptr<LibmpvConsoleState_c> state, QWidget *parent)
    : MyPageBaseVH(params(state), parent), m_state(std::move(state))
{
    setObjectName(u"LibmpvConsole"_s);
    m_state->player = qobject_cast<MyPlayerMpvlink_c *>(MyMediaPlayer_c::to());
    // The console shows libmpv's own log: opening it makes the engine when nothing played yet.
    if (MpvEngine *engine = m_state->player ? m_state->player->ensureEngine() : nullptr)
        connect(engine, &MpvEngine::logMessage, m_state.get(), &LibmpvConsoleState_c::appendLog);
}

LibmpvConsole::~LibmpvConsole() = default;

void LibmpvConsoleState_c::appendLog(const QString &prefix, const QString &level, const QString &text)
{
    logText.notify(logText.value() + u'[' + level + u"] ["_s + prefix + u"] "_s + text + u'\n');
}

void LibmpvConsoleState_c::clear() { logText.notify(QString()); }

void LibmpvConsoleState_c::send()
{
    if (key->isEmpty() && value->isEmpty())
        return;
    logText.notify(logText.value() + QString::fromLatin1(separator));
    if (player)
        player->setMPVProperty(*key, *value);
    key->clear();
    value->clear();
    for (const QPointer<MyInputBase> &in : std::as_const(inputs))
        if (in)
            in->refresh();
    QPointer<LibmpvConsoleState_c> self = this;
    QTimer::singleShot(500, this, [self] {
        if (!self || !self->log)
            return;
        QScrollBar *bar = self->log->verticalScrollBar();
        auto *anim = new QVariantAnimation(bar);
        anim->setStartValue(bar->value());
        anim->setEndValue(bar->maximum());
        anim->setDuration(100);
        anim->setEasingCurve(QEasingCurve::Linear);
        QObject::connect(anim, &QVariantAnimation::valueChanged, bar, [bar](const QVariant &v) { bar->setValue(v.toInt()); });
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

QWidget *LibmpvConsoleState_c::buildLog()
{
    auto *log = new QPlainTextEdit;
    log->setObjectName(u"consoleLog"_s);
    log->setReadOnly(true);
    log->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    log->setFrameShape(QFrame::NoFrame);
    log->viewport()->setAutoFillBackground(false);
    log->setMinimumHeight(int(r(400)));
    const MyTheme_c &theme = MyKit_c::theme();
    log->setStyleSheet(u"QPlainTextEdit, QPlainTextEdit > QWidget { background: transparent; color: %1; }"_s.arg(theme.textMainColor.name(QColor::HexArgb)));
    QFont f = log->font();
    f.setPixelSize(std::max(10, int(sp(40))));
    log->setFont(f);
    log->setPlainText(logText.value());
    this->log = log;
    StreamzqSubscription_c::keepWhileAlive(log, logText.addListener(
                                                    [log](const QString &text, std::optional<bool>) {
                                                        QScrollBar *bar = log->verticalScrollBar();
                                                        const int at = bar->value();
                                                        log->setPlainText(text);
                                                        bar->setValue(std::min(at, bar->maximum()));
                                                    },
                                                    nullptr, false));
    auto *card = MySettingContentBlock::inContent(log);
    card->setObjectName(u"consoleLogCard"_s);
    return card;
}

QWidget *LibmpvConsoleState_c::buildInputs()
{
    QPointer<LibmpvConsoleState_c> self = this;
    auto *box = new QWidget;
    box->setObjectName(u"consoleInputs"_s);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *btnRow = new QWidget;
    btnRow->setFixedHeight(int(r(200)));
    auto *row = new QHBoxLayout(btnRow);
    row->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
    row->setSpacing(int(r(50)));
    auto btn = [](const QString &text, const QString &name, std::function<void()> tap) {
        MyBtnParams p;
        p.text = text;
        p.onTap = std::move(tap);
        auto *b = new MyBtn(p);
        b->setObjectName(name);
        return b;
    };
    row->addStretch(1);
    row->addWidget(btn(u"  发送  "_s, u"consoleSend"_s, [self] { if (self) self->send(); }));
    row->addWidget(btn(u"  清空  "_s, u"consoleClear"_s, [self] { if (self) self->clear(); }));
    row->addStretch(1);
    btnRow->setMinimumWidth(int(r(700)));
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(u"QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    scroll->setWidget(btnRow);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(int(r(200)));
    col->addWidget(scroll);

    auto input = [self](std::shared_ptr<QString> holder, const QString &hint, const QString &name) {
        MyInputParams p;
        p.value = std::move(holder);
        p.hintText = hint;
        p.onSubmitted = [self](const QString &) {
            if (self)
                self->send();
        };
        auto *in = new MyInput(p);
        in->setObjectName(name);
        if (self)
            self->inputs << in->base();
        return in;
    };
    col->addWidget(input(key, u"key"_s, u"consoleKey"_s));
    col->addWidget(input(value, u"value"_s, u"consoleValue"_s));
    return box;
}
