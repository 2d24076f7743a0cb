# Tests of the whole program: every module installed as the program installs them, and the real
# program started as a process.
target_link_libraries(${TARGET} PRIVATE sonvia_all_modules)
add_dependencies(${TARGET} sonvia)
target_compile_definitions(${TARGET} PRIVATE SONVIA_EXE="$<TARGET_FILE:sonvia>")
# The user's hand closes windows as a window manager does (a WM_DELETE_WINDOW message over xcb).
pkg_check_modules(TEST_APP_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(${TARGET} PRIVATE PkgConfig::TEST_APP_XCB)
# A network in front of the program: connections from one loopback address seem to come from a
# LAN peer's address (preloaded into the program by the tests that need such a peer).
add_library(sonvia_peer_address_shim MODULE ${CMAKE_CURRENT_SOURCE_DIR}/app/peer_address_shim.c)
target_link_libraries(sonvia_peer_address_shim PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(${TARGET} sonvia_peer_address_shim)
target_compile_definitions(${TARGET} PRIVATE SONVIA_PEER_SHIM="$<TARGET_FILE:sonvia_peer_address_shim>")
