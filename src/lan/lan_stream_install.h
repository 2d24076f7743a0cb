#pragma once
// Streaming to peers, DLNA casting, the LAN notification and the share sheet: their providers,
// environment, subscriptions and automation commands, installed by the LAN module.

void installLanStream();
