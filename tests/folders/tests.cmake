# The folder tests use the playlist store fixture of the library tests and the video-site stub.
target_sources(${TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/library/library_fixture.cpp)
target_include_directories(${TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/library)
