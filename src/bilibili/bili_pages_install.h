#pragma once
// The video-site pages in the running program: the route "/plugins/bilibiliSetting", the search
// page's video results and, with automation on, the "bilipages" command.

void installBiliPages();
