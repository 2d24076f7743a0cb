# sonvia_module(<name> DEPS ...): a static library from every source under src/<name>.
# Files under resources/<name>/ become Qt resources at ":/<name>/..."; a folder may add extra
# links in src/<name>/module.cmake (run with TARGET set).
set(SONVIA_ALL_MODULES "" CACHE INTERNAL "")

# sonvia_archive(<name> <sources>...): the static library lib<name>.a, built by the target
# <name>_lib (whose own settings go there), behind the interface target <name> that its users
# link. CMake's moc step of a target waits for every archive the target links directly, and
# every compile of the target waits for that step: linking the interface instead lets a module
# compile as soon as its own moc output is there, while the links still wait for the archives
# and list them in the same order.
function(sonvia_archive name)
  add_library(${name}_lib STATIC ${ARGN})
  set_target_properties(${name}_lib PROPERTIES OUTPUT_NAME ${name})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${name}_lib)
endfunction()

# sonvia_run_needs(<target> <programs>...): the target's runs start these programs (or load these
# modules), so it is not built before them; its compiles do not wait for them, only its link.
function(sonvia_run_needs target)
  foreach(needed IN LISTS ARGN)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${needed}>)
  endforeach()
endfunction()

# sonvia_unity(<target> [MOC]): compiles the target's sources in unity units of about
# SONVIA_UNITY_BYTES bytes of source each (a larger file makes a unit alone), in their order. Units
# of even size keep the longest one short next to a cold build: files differ tenfold in size, so a
# count of files per unit gave some units most of a module. With MOC the moc output joins the last
# unit instead of compiling on its own: it includes the target's headers again, which the unit has
# already read, so it costs the unit almost nothing where on its own it took 3-6 s a module.
function(sonvia_unity target)
  if(NOT SONVIA_UNITY_BUILD)
    return()
  endif()
  if("MOC" IN_LIST ARGN)
    get_target_property(bin ${target} BINARY_DIR)
    set(mocs ${bin}/${target}_autogen/mocs_compilation.cpp)
    set(joined ${bin}/${target}_moc_unit.cpp)
    file(CONFIGURE OUTPUT ${joined} CONTENT "#include \"${mocs}\"\n")
    set_source_files_properties(${mocs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties(${joined} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON)
    target_sources(${target} PRIVATE ${joined})
  endif()
  # A unit includes each source file, so GCC takes it for a header and warns about every type
  # of its anonymous namespace that a coroutine frame or a test fixture holds; the same files
  # compiled one by one give no such warning.
  # (clang has no such warning and would warn about the unknown name.)
  set(before "")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(before "#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"")
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP
    UNITY_BUILD_CODE_BEFORE_INCLUDE "${before}")
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(unit 0)
  set(bytes 0)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
    set(size 0)
    if(EXISTS ${path})
      file(SIZE ${path} size)
    endif()
    math(EXPR after "${bytes} + ${size}")
    if(bytes GREATER 0 AND after GREATER SONVIA_UNITY_BYTES)
      math(EXPR unit "${unit} + 1")
      set(after ${size})
    endif()
    set(bytes ${after})
    # A file shared by several targets (the tests' main) joins a unit of the same number in each.
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP unit_${unit})
  endforeach()
endfunction()

# sonvia_pch_donor(<kind> [HEADER <h>] <links>... [OPTIONS <opts>...]): with GCC, precompiles
# cmake/pch_<h>.h (default: pch_<kind>.h) once, in a target of its own that links only what the
# header needs, for every target of that kind to reuse (a cold build compiled one per target
# before, each about as long as a mid-sized unit). GCC refuses a header built under a define that
# its user lacks, so the donor's defines are the fewest; OPTIONS are the users' own flags that
# change a define (the optimisation level sets __OPTIMIZE__). Its -Winvalid-pch (added with every
# precompiled header) fails a SONVIA_WERROR build if one ever becomes unusable. Clang checks the
# defines both ways, so there each target keeps its own.
function(sonvia_pch_donor kind)
  cmake_parse_arguments(D "" "HEADER" "OPTIONS" ${ARGN})
  if(NOT D_HEADER)
    set(D_HEADER ${kind})
  endif()
  set_property(GLOBAL PROPERTY sonvia_pch_header_${kind} ${D_HEADER})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_library(sonvia_pch_${kind} OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(sonvia_pch_${kind} PRIVATE sonvia_flags ${D_UNPARSED_ARGUMENTS})
    target_compile_options(sonvia_pch_${kind} PRIVATE ${D_OPTIONS})
    set_target_properties(sonvia_pch_${kind} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(sonvia_pch_${kind} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_${D_HEADER}.h)
  endif()
endfunction()

# sonvia_pch(<target> <kind>): the target's precompiled header, the donor's if there is one.
function(sonvia_pch target kind)
  if(TARGET sonvia_pch_${kind})
    target_precompile_headers(${target} REUSE_FROM sonvia_pch_${kind})
  else()
    get_property(header GLOBAL PROPERTY sonvia_pch_header_${kind})
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_${header}.h)
  endif()
endfunction()

function(sonvia_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/src/${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(target sonvia_${name}_lib)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  sonvia_archive(sonvia_${name} ${sources})
  target_link_libraries(${target} PUBLIC sonvia_flags ${M_DEPS})
  # Each function in a section of its own, for the program's link to place the start's together
  # (src/app/start_order.txt).
  target_compile_options(${target} PRIVATE -ffunction-sections)
  sonvia_unity(${target} MOC)
  if(name MATCHES "^(core|data)$")
    sonvia_pch(${target} core)
  else()
    sonvia_pch(${target} widgets)
  endif()
  # Files under resources/<name>/ are compiled in as Qt resources at ":/<name>/...".
  set(res_dir ${CMAKE_SOURCE_DIR}/resources/${name})
  file(GLOB_RECURSE res_files CONFIGURE_DEPENDS ${res_dir}/*)
  if(res_files)
    qt_add_resources(${target} "${name}_resources" PREFIX "/${name}" BASE ${res_dir} FILES ${res_files})
  endif()
  if(EXISTS ${dir}/module.cmake)
    set(TARGET ${target})
    include(${dir}/module.cmake)
  endif()
  set(SONVIA_ALL_MODULES ${SONVIA_ALL_MODULES} ${target} CACHE INTERNAL "")
endfunction()

# sonvia_upper_module(<name> DEPS ...): a module above the layers, linking the common layers and
# the modules it names; recorded (in this order) for the program's generated install list.
set(SONVIA_UPPER_MODULES "" CACHE INTERNAL "")
function(sonvia_upper_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  sonvia_module(${name} DEPS ${SONVIA_UPPER_COMMON} ${M_DEPS})
  set(SONVIA_UPPER_MODULES ${SONVIA_UPPER_MODULES} ${name} CACHE INTERNAL "")
endfunction()

# Writes <out>: snvInstallAllModules() calling snvInstall_<m>() for every upper module, lowest first.
function(sonvia_write_install_list out)
  set(decls "")
  set(calls "")
  set(names "")
  foreach(m IN LISTS SONVIA_UPPER_MODULES)
    string(APPEND decls "void snvInstall_${m}();\n")
    string(APPEND calls "    snvInstall_${m}();\n")
    string(APPEND names "u\"${m}\"_s, ")
  endforeach()
  set(SONVIA_INSTALL_DECLS "${decls}")
  set(SONVIA_INSTALL_CALLS "${calls}")
  set(SONVIA_INSTALL_NAMES "${names}")
  configure_file(${CMAKE_SOURCE_DIR}/cmake/install_modules.cpp.in ${out} @ONLY)
endfunction()
