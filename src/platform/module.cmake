# Global hot keys grab keys through Qt's own X connection (xcb) and read its keyboard map.
pkg_check_modules(XCB_KEYS REQUIRED IMPORTED_TARGET xcb xcb-keysyms)
target_link_libraries(${TARGET} PUBLIC PkgConfig::XCB_KEYS)
# The overlay's flying lines are drawn by the X server from pictures it keeps (X Render).
pkg_check_modules(XCB_RENDER REQUIRED IMPORTED_TARGET xcb-render)
target_link_libraries(${TARGET} PUBLIC PkgConfig::XCB_RENDER)
# The overlay's windows let the pointer through by an empty input shape (X Shape); the screen
# mask watches the compositor's selection owner (X Fixes).
pkg_check_modules(XCB_OVERLAY REQUIRED IMPORTED_TARGET xcb-shape xcb-xfixes)
target_link_libraries(${TARGET} PUBLIC PkgConfig::XCB_OVERLAY)
