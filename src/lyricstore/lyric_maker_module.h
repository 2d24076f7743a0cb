#pragma once
// The lyric maker's part of the lyric store's module: its page on "/lyric/srcEditList" and its
// automation commands ("lyricmaker ...").

void installLyricMaker();
