# A helper executable that plays the other process in the single-instance tests. Its source is
# kept out of the test glob by living under helper/ with its own target.
set(helper_src ${CMAKE_CURRENT_SOURCE_DIR}/core_system/helper/single_instance_helper.cpp)
list(REMOVE_ITEM sources ${helper_src})
get_target_property(test_srcs ${TARGET} SOURCES)
list(REMOVE_ITEM test_srcs ${helper_src})
set_property(TARGET ${TARGET} PROPERTY SOURCES ${test_srcs})
if(NOT TARGET single_instance_helper)
  add_executable(single_instance_helper ${helper_src})
  target_link_libraries(single_instance_helper PRIVATE sonvia_flags sonvia_core)
endif()
add_dependencies(${TARGET} single_instance_helper)
target_compile_definitions(${TARGET} PRIVATE
  SINGLE_INSTANCE_HELPER="$<TARGET_FILE:single_instance_helper>")
