#pragma once
// The lyric maker's part of the lyric store's module: its page on "/lyric/srcEditList" and its
// reading automation commands: "lyricmaker state" prints the open maker's lines with their times
// ("lyricmaker page=<0|1> lrcid=<id> index=<line> changed=<0|1> lines=<mm:ss.xx=text|...>"),
// "lyricmaker current" the store's current lyric ("lyricmaker current lrcid=<id> lines=<...>").

void installLyricMaker();
