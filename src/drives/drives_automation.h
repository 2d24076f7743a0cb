#pragma once
// The reading command of the WebDAV pages (SONVIA_AUTOMATION), one word "webdav":
//   webdav list                     "webdav-list n=<n> names=<a|b>"

class DrivesAutomation_c
{
public:
    static void install();
};
