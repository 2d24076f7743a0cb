# Tests of the whole program: every module installed as the program installs them, and the real
# program started as a process.
target_link_libraries(${TARGET} PRIVATE sonvia_all_modules)
add_dependencies(${TARGET} sonvia)
target_compile_definitions(${TARGET} PRIVATE SONVIA_EXE="$<TARGET_FILE:sonvia>")
