#pragma once
// Reading commands of the now-playing screen (see shell/automation.h):
//   nowplaying state        prints "nowplaying route=<route> show=<Photo|Video> views=<n> drawing=<0|1>
//                           frames=<n> rect=<x>,<y>,<w>,<h>" (rect: the drawing video view in the window)
//   nowplaying cover        prints "nowplaying cover shown=<0|1> path=<file> rect=<x>,<y>,<w>,<h>
//                           title=<text>" of the page frame's visible cover and title
//   nowplaying background   prints "nowplaying background shown=<0|1> moving=<0|1> frames=<n> drawn=<n>"
//   nowplaying page         prints "nowplaying page <index>" of the screen's pager
//   nowplaying player       prints "nowplaying player state=<Play|Pause|Other> position=<ms> duration=<ms>
//                           full=<0|1> route=<route>"
//   nowplaying song         prints "nowplaying song name=<the current song's name>"
//   nowplaying shot <path>  saves what the window draws as a PNG; prints "shot ok" or "shot failed"

class NowplayingAutomation_c
{
public:
    static void install();
};
