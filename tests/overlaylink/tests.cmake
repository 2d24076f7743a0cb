# The overlay process is the real program started as a child.
sonvia_run_needs(${TARGET} sonvia)
target_compile_definitions(${TARGET} PRIVATE SONVIA_EXE="$<TARGET_FILE:sonvia>")
# The overlay's own small executable, which the launcher starts.
sonvia_run_needs(${TARGET} sonvia-overlay)
target_compile_definitions(${TARGET} PRIVATE SONVIA_OVERLAY_EXE="$<TARGET_FILE:sonvia-overlay>")
