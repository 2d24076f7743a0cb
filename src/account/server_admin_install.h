#pragma once
// The administration and client download pages on their routes, and their automation commands
// (only with SONVIA_AUTOMATION=1):
//   admin menu       opens "/serverManage"; then "admin-menu rows=<n> titles=<a,b,...>" or
//                    "admin-menu denied" when the signed-in user is not the administrator
//   admin download   opens "/serverManage/app/download"; then "admin-download releases=<n>
//                    names=<a,b>" once its list has loaded
void installServerAdmin();
