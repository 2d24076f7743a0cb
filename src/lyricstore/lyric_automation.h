#pragma once
// Automation commands of the lyrics (SONVIA_AUTOMATION=1):
//   lyric   prints "lyric kind=<cache code or 0> lines=<n> index=<current line> show=<shown line>
//           offset=<global offset>"
//   lyric-popup   prints "lyric-popup alert=<top alert's title> content=<its text, lines joined by
//                 |> toast=<toast text> info=<the lyric upload's progress line>"
//   lyrics   prints "lyrics page=<0|1> shimmer=<0|1> edit=<0|1> count=<n> names=<a,b,..>" of the
//            lyrics page
//   lyrics search   prints "lyrics-search sheet=<0|1> shimmer=<0|1> count=<n> names=<a,b,..>" of
//                   the page's open search sheet

class LyricAutomation_c
{
public:
    static void install();
};
