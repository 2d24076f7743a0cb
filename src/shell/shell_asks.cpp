/*
 * Asks the layout on each call, keeping no answer here.
 */
#include "shell/shell_asks.h"

#include "kit/layout_views.h"

int shellDefaultMusicWarpMaxIndex() { return MyAdaptiveLayout::isColumn() ? 3 : 2; }
