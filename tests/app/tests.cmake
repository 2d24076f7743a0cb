# Tests of the whole program: every module installed as the program installs them, and the real
# program started as a process.
target_link_libraries(${TARGET} PRIVATE sonvia_all_modules)
sonvia_run_needs(${TARGET} sonvia)
target_compile_definitions(${TARGET} PRIVATE SONVIA_EXE="$<TARGET_FILE:sonvia>")
# The user's hand closes windows as a window manager does (a WM_DELETE_WINDOW message over xcb).
pkg_check_modules(TEST_APP_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(${TARGET} PRIVATE PkgConfig::TEST_APP_XCB)
# Files and texts dropped on the program come from a drag source of the tests' own (XDND).
add_executable(sonvia-test-drag-source ${CMAKE_CURRENT_SOURCE_DIR}/support/drag_source/drag_source.cpp)
target_link_libraries(sonvia-test-drag-source PRIVATE sonvia_flags Qt6::Widgets PkgConfig::TEST_APP_XCB)
sonvia_run_needs(${TARGET} sonvia-test-drag-source)
target_compile_definitions(${TARGET} PRIVATE SONVIA_DRAG_SOURCE="$<TARGET_FILE:sonvia-test-drag-source>")
