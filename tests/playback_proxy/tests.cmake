# The media test drives libmpv itself (the program loads it at its first engine).
target_link_libraries(${TARGET} PRIVATE PkgConfig::MPV)
