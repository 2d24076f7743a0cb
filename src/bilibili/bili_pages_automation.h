#pragma once
// "bilipages" automation, reading the shown video list and part picker:
//   bilipages list            -> "bilipages list rows=<n> playing=<bvid|->"
//   bilipages picker          -> "bilipages picker rows=<n> playing=<page|->" or "bilipages picker none"

void installBiliPagesAutomation();
