// Precompiled headers for the test programs: the widgets' set and what most tests include.
#pragma once
#ifdef __cplusplus
#include "pch_widgets.h"
#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#endif
