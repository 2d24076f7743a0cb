#pragma once
// The LAN devices page ("/plugins/lanServer"): this device's name with the help and the settings,
// and the list of the devices it sees, each with its control button.

#include "lan/lan_devices_list.h"

#include "shell/page_views.h"

#include <memory>

class LanServerPage : public MyPageBaseVH
{
    Q_OBJECT
public:
    explicit LanServerPage(QWidget *parent = nullptr);

    // The page shown now, if any (automation and tests).
    static LanServerPage *current();
    // The help sheet's Markdown text.
    static QString helpMarkdown();
    static void showHelp();

    const std::shared_ptr<LanServerClientList::Holder> listHolder;
    LanServerClientList *list() const;

private:
    LanServerPage(std::shared_ptr<LanServerClientList::Holder> holder, QWidget *parent);
    static QWidget *buildInfo();
    static QWidget *buildList(std::shared_ptr<LanServerClientList::Holder> holder);
};
