// The overlay's styles are read by the theme store; the overlay process plugs in here when it lands.
void snvInstall_overlay() {}
