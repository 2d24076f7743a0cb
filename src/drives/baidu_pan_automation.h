#pragma once
// The automation commands of the Baidu Netdisk pages (SONVIA_AUTOMATION), one word "baidupan":
//   baidupan setting          opens "/plugins/baidupan/setting": "baidupan-setting bound=<0|1>"
//   baidupan bind             runs the page's binding: "baidupan-bind started"; the address its alert
//                             then opens in the browser is not opened but reported: "baidupan-browser <url>"
//   baidupan alert [confirm]  the top alert "baidupan-alert title=<t>", or taps its confirm button:
//                             "baidupan-alert tapped" / "baidupan-alert none"
//   baidupan account          "baidupan-account bound=<0|1> loading=<0|1> name=<n> vip=<text>"
//   baidupan files            the file-list button: "baidupan-folder path=<a/b/> entries=<a|b*>"
//                             ("baidupan-folder none toast=<t>" when no list opened)
//   baidupan cd <name>        opens a sub-folder of the open list (same answer)
//   baidupan tap <name>       taps an entry: "baidupan-tapped <name>" or "baidupan-tapped missing"

class BaiduPanAutomation_c
{
public:
    static void install();
};
