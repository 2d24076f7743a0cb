#pragma once
// The account's reading automation commands (on only with SONVIA_AUTOMATION=1):
//   user                 prints "user login=<0|1> uid=<uid> name=<name> ready=<0|1>"
//   userinfo             prints "userinfo name=<name shown on the open account page>" or "userinfo none"

class AccountAutomation_c
{
public:
    static void install();
};
