#pragma once
// What the drives' QR logins share: the QR image of a text, the sheet "扫码登录" and the end of a
// login's state.

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLayout;

// Takes every item out of `lay`, its widgets deleted later.
void driveClearLayout(QLayout *lay);
// The sheet "扫码登录" over `body` (closed by its close button only); `closeSheet` is set to close
// it while it is on top. Returns when it closed.
QCoro::Task<> driveQrSheet(QString depict, std::function<QWidget *()> body, std::function<void()> &closeSheet);
// A login whose sheet closed: its poll or a binding may still run, so it goes a minute later.
void driveRetireLogin(QPointer<QObject> login);
