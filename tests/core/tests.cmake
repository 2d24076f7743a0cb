# test_core_ubsan: the same tests over a copy of the core built with the undefined-behaviour
# sanitizer (float-to-integer overflow included, which GCC leaves out of "undefined"); any
# finding ends the program, so an unchecked cast of an outside number fails the test run.
if(SONVIA_CORE_UBSAN_COPY AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(ubsan_flags -fsanitize=undefined,float-cast-overflow -fno-sanitize-recover=all)
  file(GLOB_RECURSE ubsan_core_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/core/*.cpp
       ${CMAKE_SOURCE_DIR}/src/core/*.h)
  # Objects, not an archive: every core symbol of the program comes from the checked copy (the
  # archive sonvia_core still on the line adds nothing but its resources).
  add_library(sonvia_core_ubsan OBJECT ${ubsan_core_sources})
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/core/system/late_library.cpp PROPERTIES
    COMPILE_DEFINITIONS "${SONVIA_LATE_SONAMES}")
  get_target_property(ubsan_core_links sonvia_core_lib LINK_LIBRARIES)
  list(FILTER ubsan_core_links EXCLUDE REGEX "resources")
  target_link_libraries(sonvia_core_ubsan PUBLIC ${ubsan_core_links})
  target_compile_options(sonvia_core_ubsan PRIVATE ${ubsan_flags})
  target_precompile_headers(sonvia_core_ubsan PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_core.h)
  sonvia_unity(sonvia_core_ubsan)

  add_executable(${TARGET}_ubsan ${sources} ${CMAKE_CURRENT_SOURCE_DIR}/support/test_main.cpp)
  target_link_libraries(${TARGET}_ubsan PRIVATE sonvia_core_ubsan sonvia_test_support)
  # The tests' own code unoptimised as in the other test programs; the checked core keeps -O2.
  target_compile_options(${TARGET}_ubsan PRIVATE ${ubsan_flags} ${test_code_opt})
  target_link_options(${TARGET}_ubsan PRIVATE ${ubsan_flags})
  target_precompile_headers(${TARGET}_ubsan PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_tests.h)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_ubsan_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_compile_definitions(${TARGET}_ubsan PRIVATE SONVIA_TEST_UBSAN)
  sonvia_unity(${TARGET}_ubsan)
  sonvia_add_test_shards(${TARGET}_ubsan)
endif()

# The sanitizer build (scripts/test.sh, SONVIA_TEST_ASAN=1) runs the core's tests too, picked by
# this label, under the address sanitizer as well. Once that run is part of every CI run, the copy
# above is no longer needed.
set(TEST_LABELS core)
