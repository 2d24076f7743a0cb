#pragma once
// The one line a page that needs the server shows while none is set: it says so and opens the
// server setting page. Null while a server is set.

class QWidget;

QWidget *snvNoServerLine();
