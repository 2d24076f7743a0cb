#pragma once
// The full-width card the visual plugins' pages put their setting rows on: 50 design units left
// and right, 20 above and below, in the theme's block colour.

#include "kit/content_blocks.h"

inline QWidget *pluginPagesRowsCard(QWidget *rows)
{
    MyContentBlockOptions_c o;
    o.margin = MyEdgeInsets::symmetric(50, 20);
    o.padding = MyEdgeInsets::symmetric(30, 20);
    return new MySettingContentBlock(rows, o);
}
