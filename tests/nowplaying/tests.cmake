# The queue, menu and more-page tests use the playlist store fixture of the library tests and the
# song list fixture of the list tests; the cover tests open pages on the shell tests' route host.
target_sources(${TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/library/library_fixture.cpp)
target_include_directories(${TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/library ${CMAKE_CURRENT_SOURCE_DIR}/lists
                           ${CMAKE_CURRENT_SOURCE_DIR}/shell)
