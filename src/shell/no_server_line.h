#pragma once
// While no server is set, what a page or button that needs it says: one line that opens the server
// setting page, or for a button a toast and that page.

class QWidget;

// The line; null while a server is set.
QWidget *snvNoServerLine();
// With no server set: says so in a toast, opens the server setting page and answers true; with a
// server set it answers false and does nothing.
bool snvNoServerGoSet();
