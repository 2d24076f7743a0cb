#pragma once
// The music cloud's screens in the running program: the routes "/plugins/cloud",
// "/plugins/cloud/info" and "/plugins/cloud/editSong", the import of cloud songs into a playlist ("导入音乐云盘歌曲") and
// the automation commands of the page.

void installMusicCloudPages();
