#pragma once
// "bilipages" automation: the shown video list, part picker and settings page.
//   bilipages list            -> "bilipages list rows=<n> playing=<bvid|->"
//   bilipages tap <row>       -> taps a video ("bilipages tapped <row>" or "bilipages tapped none")
//   bilipages picker          -> "bilipages picker rows=<n> playing=<page|->" or "bilipages picker none"
//   bilipages pick <row>      -> taps a part ("bilipages picked <row>" or "bilipages picked none")
//   bilipages setting         -> "bilipages setting token=<0|1> account=<name|->" or "bilipages setting none"
//   bilipages bind            -> opens the QR sheet of the shown settings page ("bilipages bind ok|none")
//   bilipages qr              -> "bilipages qr state=<WaitGetQrCode|WaitScan|WaitConfirm|Finish|none> code=<0|1>"

void installBiliPagesAutomation();
