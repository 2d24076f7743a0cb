#pragma once
// The automation commands of the AliDrive pages (SONVIA_AUTOMATION), one word "alidrive":
//   alidrive setting               opens "/plugins/aliDrive/setting": "alidrive-setting bound=<0|1>"
//   alidrive bind                  opens the QR login sheet of the open setting page: "alidrive-bind started"
//   alidrive account               "alidrive-account bound=<0|1> name=<n> backup=<0|1> resource=<0|1> qr=<0|1>"
//   alidrive open backup|resource  the setting page's file-list button: "alidrive-folder path=<a/b/> entries=<a|b*>"
//   alidrive cd <name>             opens a sub-folder of the open list (same answer)
//   alidrive tap <name>            taps an entry: "alidrive-tapped <name>" or "alidrive-tapped missing"

class AliDriveAutomation_c
{
public:
    static void install();
};
