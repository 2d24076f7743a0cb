/*
 * Lays out a failed start step as a scrollable column of text blocks and reports when the user
 * closes the window. The constructor fills m_blocks first and then makes one label for each, so
 * blocks() returns the same texts the labels were given.
 */
#include "shell/error_screen.h"

#include "core/net/platformzq.h"
#include "shell/app_version.h"
#include "shell/setting_store.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MyErrorMain::MyErrorMain(QString step, QString error, QString stack, QWidget *parent)
    : QWidget(parent), step(std::move(step))
{
    setObjectName(u"MyErrorMain"_s);
    // The parameter "step" hides the member and has been moved from by now, so the text must come
    // from this->step.
    setWindowTitle(u"异常(Error)-"_s + this->step);
    setStyleSheet(u"background:white;"_s);
    resize(960, 540);
    // The order matters: the block at index 0 gets the highlighted style in the loop below.
    m_blocks << u"## 我们遇到了严重错误，请复制下面的错误信息并反馈开发者解决\n## We have encountered a serious error. "
                "Please copy the error message below and provide feedback to the developer for resolution."_s
             << u"## Contact\n- Report the problem on the project's issue tracker."_s << error << stack
             << u"## Info\n- Platform: "_s + Platformzq_c::currentPlatformName() + u"\n- Version: "_s + QString::fromUtf16(snvAppVersionStr) + u"\n- Branch: "_s
                    + SettingStore::appBranchName();
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget();
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(30, 10, 30, 10);
    auto *title = new QLabel(u"异常(Error)-"_s + this->step);
    title->setStyleSheet(u"font-size:20pt;font-weight:bold;"_s);
    col->addWidget(title);
    for (int i = 0; i < m_blocks.size(); ++i) {
        auto *l = new QLabel(m_blocks[i]);
        l->setWordWrap(true);
        // Selectable text lets the user copy the error, as the first block asks.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setStyleSheet(i == 0 ? u"background:#F7F8FC;border-radius:10px;padding:20px;color:#66CCFF;font-weight:bold;"
                                  "font-size:20pt;"_s
                                : u"background:#F7F8FC;border-radius:10px;padding:20px;"_s);
        col->addWidget(l);
    }
    col->addStretch(1);
    scroll->setWidget(content);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(scroll);
}

void MyErrorMain::closeEvent(QCloseEvent *e)
{
    // The base class settles whether the close is accepted, so it runs before the check; a refused
    // close emits nothing.
    QWidget::closeEvent(e);
    if (e->isAccepted())
        emit closed();
}

void MyErrorMain::showCentred()
{
    resize(960, 540);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // On a free area of 1920 by 1080 at the origin, the 960 by 540 frame lands at 480, 270.
        // Without a primary screen the window is shown unmoved.
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
}
