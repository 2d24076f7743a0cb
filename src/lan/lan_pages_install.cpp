/*
 * Ties the three LAN routes to builders that create their pages, and adds the "lanpages" command
 * when automation is enabled. Installing creates no page; a builder does that when it is run. The
 * command looks up the current page or player at the moment it is called, reads its values and
 * reports them as one line through ShellAutomation_c::say.
 */
#include "lan/lan_pages_install.h"

#include "lan/lan_devices_page.h"
#include "lan/lan_remote_page.h"
#include "lan/lan_settings_page.h"

#include "playback/my_media_player.h"
#include "shell/automation.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

// These words are part of the automation output, so a changed spelling changes what a script
// reading it must match.
QString lanPagesStateName(SnvPlayState_e s)
{
    switch (s) {
    case SnvPlayState_e::Completed:
        return u"Completed"_s;
    case SnvPlayState_e::Play:
        return u"Play"_s;
    case SnvPlayState_e::Pause:
        return u"Pause"_s;
    case SnvPlayState_e::Stop:
        return u"Stop"_s;
    }
    // Reached only by a value outside the four cases; the output then has nothing after "state=".
    // Leaving out a default lets the compiler warn when an enumerator is added.
    return QString();
}

// Reading commands (SONVIA_AUTOMATION=1):
//   lanpages devices             prints "lanpages devices n=<n>" and " <ip>:<port>:<access tag>" per row
//                                the devices page shows
//   lanpages remote              prints "lanpages remote connected=<0|1> state=<...> volume=<v> speed=<v>
//                                song=<name>" of the open remote-control page ("lanpages remote none")
//   lanpages player              prints "lanpages player state=<...> volume=<v> speed=<v>" of this device
void lanPagesAutomation(const QString &rest)
{
    // Only the first word selects the command: "devices now" acts like "devices". An empty rest
    // gives an empty verb and ends in the unknown branch.
    const QString verb = rest.section(u' ', 0, 0);
    if (verb == u"devices"_s) {
        LanServerPage *page = LanServerPage::current();
        // No open page and a page without a list are answered alike, with "none". An open page
        // whose list is empty gives "n=0" instead.
        LanServerClientList *list = page ? page->list() : nullptr;
        if (!list) {
            ShellAutomation_c::say(u"lanpages devices none"_s);
            return;
        }
        QString line = u"lanpages devices n="_s + QString::number(list->peers().size());
        // Read once, so that the access tags of all rows in the line are judged against the same
        // account.
        const auto uid = LanServerClientList::signedInUid();
        for (const MyAvailableLanClient_c &p : list->peers())
            line += u" "_s + p.ip + u":"_s + QString::number(p.httpPort) + u":"_s + LanServerClientList::accessTag(p, uid).first;
        ShellAutomation_c::say(line);
    } else if (verb == u"remote"_s) {
        LanServerCtrlpage *page = LanServerCtrlpage::current();
        if (!page) {
            ShellAutomation_c::say(u"lanpages remote none"_s);
            return;
        }
        const auto &c = *page->controller;
        // Each arg() replaces the lowest-numbered marker left in the text. The song name goes in
        // last, so a name containing "%1" is not altered by a later arg(). A player state that is
        // not known is printed as Stop.
        ShellAutomation_c::say(u"lanpages remote connected=%1 state=%2 volume=%3 speed=%4 song=%5"_s
                                   .arg(page->showsConnected() ? 1 : 0)
                                   .arg(lanPagesStateName(c.playerState.value().value_or(SnvPlayState_e::Stop)))
                                   .arg(c.appVolume.value())
                                   .arg(c.speed.value())
                                   .arg(c.currentSong.value().name));
    } else if (verb == u"player"_s) {
        MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        // Without a player the line keeps its full form, with Stop, volume 1 and speed 1, so a
        // reader needs no separate case for it.
        ShellAutomation_c::say(u"lanpages player state=%1 volume=%2 speed=%3"_s
                                   .arg(lanPagesStateName(p ? p->state.value() : SnvPlayState_e::Stop))
                                   .arg(p ? p->volumeEvent.value() : 1.0)
                                   .arg(p ? p->speedEvent.value() : 1.0));
    } else {
        ShellAutomation_c::say(u"lanpages unknown "_s + verb);
    }
}

} // namespace

void installLanPages()
{
    using B = SnvRoutePage::Builder;
    SnvRoute_c::registerPage(u"/plugins/lanServer"_s, B([](const QVariant &) { return new LanServerPage(); }));
    // Of the three pages only this one receives the route's arguments; the other two builders
    // ignore them.
    SnvRoute_c::registerPage(u"/plugins/lanServer/control"_s, B([](const QVariant &args) { return new LanServerCtrlpage(args); }));
    SnvRoute_c::registerPage(u"/plugins/lanServer/setting"_s, B([](const QVariant &) { return new LanServerSettingPage(); }));
    if (ShellAutomation_c::enabled())
        ShellAutomation_c::addCommand(u"lanpages"_s, &lanPagesAutomation);
}
