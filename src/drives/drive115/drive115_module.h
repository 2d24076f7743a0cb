#pragma once
// What the 115 drive adds to the running program: its addresses from the environment, its row of
// the source-type table, the user store's 115 token renewal, the pages "/plugins/115Drive/setting"
// and "/plugins/115Drive/list", the add-songs sheet's "导入115云盘歌曲", the loader and picker of
// playlist bindings of kind 40 and the automation commands.

void installDrive115();
