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
sonvia_run_needs(${TARGET} single_instance_helper)
target_compile_definitions(${TARGET} PRIVATE
  SINGLE_INSTANCE_HELPER="$<TARGET_FILE:single_instance_helper>")

# The message parser again, under the float-to-integer overflow check (undefined behaviour
# becomes a failing exit), for the number-conversion tests.
set(number_probe_src ${CMAKE_CURRENT_SOURCE_DIR}/core_system/helper/number_text_probe.cpp)
get_target_property(test_srcs ${TARGET} SOURCES)
list(REMOVE_ITEM test_srcs ${number_probe_src})
set_property(TARGET ${TARGET} PROPERTY SOURCES ${test_srcs})
if(NOT TARGET single_instance_number_probe)
  add_executable(single_instance_number_probe ${number_probe_src}
                 ${CMAKE_SOURCE_DIR}/src/core/system/single_instance.cpp
                 ${CMAKE_SOURCE_DIR}/src/core/system/private_folder.cpp)
  set_target_properties(single_instance_number_probe PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
  target_compile_options(single_instance_number_probe PRIVATE
    -fsanitize=float-cast-overflow -fno-sanitize-recover=float-cast-overflow)
  target_link_options(single_instance_number_probe PRIVATE -fsanitize=float-cast-overflow)
  target_link_libraries(single_instance_number_probe PRIVATE sonvia_flags Qt6::Core Qt6::Network
                        QCoro6::Core QCoro6::Network)
endif()
sonvia_run_needs(${TARGET} single_instance_number_probe)
target_compile_definitions(${TARGET} PRIVATE
  SINGLE_INSTANCE_NUMBER_PROBE="$<TARGET_FILE:single_instance_number_probe>")
