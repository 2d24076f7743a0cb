# The worker's answers are compared with ffprobe's through the media-information record, and the
# worker runs as the real program in its worker mode.
target_link_libraries(${TARGET} PRIVATE sonvia_playback)
sonvia_run_needs(${TARGET} sonvia)
target_compile_definitions(${TARGET} PRIVATE SONVIA_EXE="$<TARGET_FILE:sonvia>")
