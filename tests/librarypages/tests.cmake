# The playlist store fixture of the library tests (a real database and the real player).
target_sources(${TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/library/library_fixture.cpp)
target_include_directories(${TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/library)
# The page renders show the page frame's song views as the program does (the now-playing module's).
target_link_libraries(${TARGET} PRIVATE sonvia_nowplaying)
