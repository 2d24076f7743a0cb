#pragma once
// What the AliDrive drive adds to the running program: its address setting from the environment,
// its row of the source-type table, the user store's token renewal, the account refresh when the
// window is ready, the pages "/plugins/aliDrive/setting" and "/plugins/aliDrive/list", the
// add-songs sheet's "导入阿里云盘歌曲" and the automation commands.

void installAliDrive();
