#pragma once
// The automation commands of the WebDAV pages (SONVIA_AUTOMATION), one word "webdav":
//   webdav page                     opens "/webdav"; "webdav-page items=<n>"
//   webdav list                     "webdav-list n=<n> names=<a|b>"
//   webdav add <name> <link> [user] the next input line is the password (never echoed); fills
//                                   the add page and saves it: "webdav-add ok|fail"
//   webdav open <name>              opens the connection's file list: "webdav-folder path=<p> entries=<a|b*>"
//   webdav cd <name>                opens a sub-folder of the open list (same answer)
//   webdav tap <name>               taps an entry: "webdav-tapped <name>" or "webdav-tapped missing"

class DrivesAutomation_c
{
public:
    static void install();
};
