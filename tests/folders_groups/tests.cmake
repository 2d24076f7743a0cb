# The library page's grouped views over the folder lists: the playlist store fixture of the library
# tests and the page render helpers of the library pages tests.
target_sources(${TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/library/library_fixture.cpp)
target_include_directories(${TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/library ${CMAKE_CURRENT_SOURCE_DIR}/librarypages)
# The page renders show the page frame's song views as the program does (the now-playing module's).
target_link_libraries(${TARGET} PRIVATE sonvia_nowplaying)
