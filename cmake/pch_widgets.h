// Precompiled headers for targets with widgets.
#pragma once
#ifdef __cplusplus
#include "pch_core.h"
#include <QColor>
#include <QPainter>
#include <QWidget>
#endif
