#pragma once
// Automation commands of the lyrics (SONVIA_AUTOMATION=1):
//   lyric   prints "lyric kind=<cache code or 0> lines=<n> index=<current line> show=<shown line>
//           offset=<global offset>"
//   lyric-offset <seconds>   sets the global lyric offset and prints the "lyric" line
//   lyric-popup   prints "lyric-popup alert=<top alert's title> content=<its text, lines joined by
//                 |> toast=<toast text> info=<the lyric upload's progress line>"
//   lyric-popup confirm|cancel   taps that button of the top alert

class LyricAutomation_c
{
public:
    static void install();
};
