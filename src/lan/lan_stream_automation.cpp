/*
 * Answers the "lanstream" automation word with one line of text per command, reading the server's
 * peer map and the message store without changing either.
 */
#include "lan/lan_stream_automation.h"

#include "lan/lan_notify.h"
#include "lan/snv_net_server.h"

#include "shell/automation.h"
#include "shell/msg_store.h"

using namespace Qt::StringLiterals;

namespace {

void lanAutoCommand(const QString &rest)
{
    const QString verb = rest.section(u' ', 0, 0);
    if (verb == u"peers"_s) {
        const SnvNetServer_c *s = SnvNetServer_c::instance();
        QStringList peers;
        // Without a running server the list stays empty and the answer still comes, with n=0.
        if (s)
            for (const MyAvailableLanClient_c &p : s->availClientMap)
                peers << p.ip + u':' + QString::number(p.httpPort);
        ShellAutomation_c::say(u"lanstream peers n="_s + QString::number(peers.size()) + u' ' + peers.join(u','));
    } else if (verb == u"notify"_s) {
        const auto id = SnvLanNotify_c::lanServerMsgId;
        // The id may outlive its entry in the store, so a missing item also reads as "none".
        const auto item = id ? MsgStore::to().getItem(*id) : std::nullopt;
        ShellAutomation_c::say(u"lanstream notify "_s + (item ? item->text : u"none"_s));
    } else {
        ShellAutomation_c::say(u"lanstream unknown "_s + verb);
    }
}

} // namespace

void installLanStreamAutomation()
{
    // Nothing is registered unless automation is enabled.
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"lanstream"_s, &lanAutoCommand);
}
