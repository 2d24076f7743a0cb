#pragma once
// The LAN notification: an entry of the floating message panel that counts the known devices,
// shown by the notification setting (only while a device was heard recently, always, or never),
// and the sheet its tap opens with the available devices and a way to the LAN settings.

#include <optional>

class QWidget;

class SnvLanNotify_c
{
public:
    // The message-panel entry this module inserted, if any.
    static std::optional<int> lanServerMsgId;

    // Shows, updates or removes the entry for the present peers and settings.
    static void lanServerFlushNotify();
    // The sheet of the entry's tap.
    static void showSheet();
    static QWidget *buildSheetBody();
};
