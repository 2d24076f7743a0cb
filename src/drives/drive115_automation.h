#pragma once
// The automation commands of the 115 pages (SONVIA_AUTOMATION), one word "drive115":
//   drive115 setting        opens "/plugins/115Drive/setting": "drive115-setting bound=<0|1>"
//   drive115 bind           opens the QR login sheet: "drive115-bind started" (or "none")
//   drive115 qr             the open sheet: "drive115-qr state=<n> status=<text> code=<0|1>" or "drive115-qr none"
//   drive115 account        "drive115-account bound=<0|1> name=<n> space=<used>/<total> qr=<0|1>"
//   drive115 open           opens the file list: "drive115-folder path=<p> entries=<a|b*>"
//   drive115 cd <name>      opens a sub-folder of the open list (same answer)
//   drive115 tap <name>     taps an entry: "drive115-tapped <name>" or "drive115-tapped missing"

class Drive115Automation_c
{
public:
    static void install();
};
