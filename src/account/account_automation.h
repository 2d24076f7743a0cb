#pragma once
// The account's automation commands (on only with SONVIA_AUTOMATION=1):
//   user                 prints "user login=<0|1> uid=<uid> name=<name> ready=<0|1>"
//   user signin <login>  reads the password from the next input line, signs in (the login is a
//                        uid, a user name or an e-mail address) and prints "user signin ok|fail"
//   user signout         signs out and prints "user signout done" once the rows are gone
//   loginpage signin <login>  reads the password from the next input line, fills the open login
//                        page's password form, signs in through it and prints
//                        "loginpage signin ok|fail" (or "loginpage none")
//   userinfo             prints "userinfo name=<name shown on the open account page>" or "userinfo none"
//   userinfo signout     confirms the account page's sign-out dialog ("userinfo signout confirmed")

class AccountAutomation_c
{
public:
    static void install();
};
