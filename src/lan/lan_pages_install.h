#pragma once
// The LAN pages in the running program: the devices page, the remote-control page and the LAN
// settings page on their routes, and their automation commands ("lanpages").

void installLanPages();
