# The hand-over test starts the real program.
add_dependencies(${TARGET} sonvia)
target_compile_definitions(${TARGET} PRIVATE SONVIA_EXE="$<TARGET_FILE:sonvia>")
