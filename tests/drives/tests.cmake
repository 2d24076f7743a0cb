# The page renders show the page frame's song views as the program does (the now-playing module's).
target_link_libraries(${TARGET} PRIVATE sonvia_nowplaying)
