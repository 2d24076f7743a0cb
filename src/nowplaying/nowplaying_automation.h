#pragma once
// Automation commands of the now-playing screen (see shell/automation.h):
//   nowplaying open         opens "/musicWarp"
//   nowplaying video        opens "/musicWarp/fullScreenVideo"
//   nowplaying back         closes the top page
//   nowplaying key <name>   sends a key to the focused page (Escape, F11, Enter, Space, Left, Right)
//   nowplaying state        prints "nowplaying route=<route> show=<Photo|Video> views=<n> drawing=<0|1>
//                           frames=<n> rect=<x>,<y>,<w>,<h>" (rect: the drawing video view in the window)
//   nowplaying cover        prints "nowplaying cover shown=<0|1> path=<file> rect=<x>,<y>,<w>,<h>" of
//                           the page frame's visible cover
//   nowplaying shot <path>  saves the window as a PNG; prints "shot ok" or "shot failed"

class NowplayingAutomation_c
{
public:
    static void install();
};
