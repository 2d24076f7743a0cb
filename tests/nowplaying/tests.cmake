# The queue, menu and more-page tests use the playlist store fixture of the library tests and the
# song list fixture of the list tests.
target_sources(${TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/library/library_fixture.cpp)
target_include_directories(${TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/library ${CMAKE_CURRENT_SOURCE_DIR}/lists)
