#pragma once
// The account's automation commands (on only with SONVIA_AUTOMATION=1):
//   user                 prints "user login=<0|1> uid=<uid> name=<name> ready=<0|1>"
//   user signin <login>  reads the password from the next input line, signs in (the login is a
//                        uid, a user name or an e-mail address) and prints "user signin ok|fail"
//   userinfo             prints "userinfo name=<name shown on the open account page>" or "userinfo none"

class AccountAutomation_c
{
public:
    static void install();
};
