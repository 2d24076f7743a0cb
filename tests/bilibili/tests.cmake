# The video list and part picker tests use the song-list fixture (a playlist store over a real
# database, the kit on a window with a popup overlay).
target_sources(${TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/library/library_fixture.cpp)
target_include_directories(${TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/library ${CMAKE_SOURCE_DIR}/tests/lists)
# The page renders show the page frame's song views as the program does (the now-playing module's).
target_link_libraries(${TARGET} PRIVATE sonvia_nowplaying)
