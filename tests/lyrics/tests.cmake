# The header check compiles on its own, so no other file's includes complete its types.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/lyrics/lyric_list_header_test.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
