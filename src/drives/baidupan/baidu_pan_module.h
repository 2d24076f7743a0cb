#pragma once
// Baidu Netdisk in the drives module: its address from the environment, its source-type row, the
// user store's renewal of its token, the setting and file pages, the add-songs sheet's import, the
// playlist binding of kind 60 and the automation commands.

void installBaiduPan();
