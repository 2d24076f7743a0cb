# Tests of the whole program: every module installed as the program installs them, and the real
# program started as a process.
target_link_libraries(${TARGET} PRIVATE sonvia_all_modules)
add_dependencies(${TARGET} sonvia)
target_compile_definitions(${TARGET} PRIVATE SONVIA_EXE="$<TARGET_FILE:sonvia>")
# The user's hand closes windows as a window manager does (a WM_DELETE_WINDOW message over xcb).
pkg_check_modules(TEST_APP_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(${TARGET} PRIVATE PkgConfig::TEST_APP_XCB)
