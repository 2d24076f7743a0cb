#pragma once
// The LAN server's logger ("SnvNetServer_c").

class Loggerzq;

const Loggerzq &snvLanLog();
