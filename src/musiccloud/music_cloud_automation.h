#pragma once
// The automation commands of the music-cloud page (SONVIA_AUTOMATION), one word "musiccloud":
//   musiccloud open                 opens "/plugins/cloud" and waits for its rows:
//                                   "musiccloud-list n=<count> names=<a|b>" (or "musiccloud-list none")
//   musiccloud list                 the open page's rows (same answer)
//   musiccloud edit <index> <name>  the row menu's edit: the editor gets the name and is confirmed;
//                                   "musiccloud-edited saved=<0|1>" once the list has saved
//   musiccloud play <index>         taps a row: "musiccloud-tapped <name>" or "musiccloud-tapped missing"

class MusicCloudAutomation_c
{
public:
    static void install();
};
