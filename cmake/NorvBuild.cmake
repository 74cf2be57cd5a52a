# Shared build settings and the helpers every folder uses.

find_program(NORV_CCACHE ccache)
if(NORV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${NORV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${NORV_CCACHE})
endif()

add_compile_options(-Wall -Wextra -Wformat=2 -Werror=format-security)
# GCC 12 gives false -Wrestrict reports inside std::string at -O3 (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
endif()

if(NORV_SANITIZE)
  add_compile_options(-fsanitize=${NORV_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${NORV_SANITIZE})
endif()

find_package(Threads REQUIRED)

# Collect the C++ sources of a folder and its subfolders; an empty folder yields no target.
function(norv_sources out dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(SORT _src)
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# Unity batches. Each source of a batch sees NORV_UNITY_ID as a name of its own, so helpers that
# must stay local to their file can keep plain names without meeting another file's:
#   namespace { namespace NORV_UNITY_ID { int helper(); } } using namespace NORV_UNITY_ID;
# (outside a batch NORV_UNITY_ID is an ordinary name, and the file is its own unit anyway).
function(norv_unity target)
  if(NORV_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12
      UNITY_BUILD_UNIQUE_ID NORV_UNITY_ID)
  endif()
endfunction()

# norv_no_unity(target name...): the target's sources of these file names ('*' matches any text)
# build on their own, out of the unity batches (for headers that define short macros or
# Windows-style names). Names, not paths, so that a move between folders keeps the setting.
function(norv_no_unity target)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(_src ${target} SOURCES)
  set(_hits "")
  foreach(_s ${_src})
    get_filename_component(_name ${_s} NAME)
    foreach(_pattern ${ARGN})
      string(REPLACE "." "\\." _re "${_pattern}")
      string(REPLACE "*" ".*" _re "${_re}")
      if(_name MATCHES "^${_re}$")
        list(APPEND _hits ${_s})
      endif()
    endforeach()
  endforeach()
  if(_hits)
    set_source_files_properties(${_hits} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# norv_library(name TYPE STATIC|SHARED ROOT dir DIRS d1 d2 ... LIBS l1 l2 ...)
# Headers are included by folder from ROOT ("zoa/core/ZOA_List.h" from platform/), which is the
# library's one include directory: its users include the same way.
function(norv_library name)
  cmake_parse_arguments(A "" "TYPE;ROOT" "DIRS;LIBS" ${ARGN})
  set(_all "")
  foreach(d ${A_DIRS})
    norv_sources(_s ${d})
    list(APPEND _all ${_s})
  endforeach()
  if(NOT _all)
    return()
  endif()
  add_library(${name} ${A_TYPE} ${_all})
  target_include_directories(${name} PUBLIC ${A_ROOT})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  norv_unity(${name})
endfunction()

# norv_test(name DIRS d1 ... LIBS l1 ...): one GoogleTest program per test folder group.
function(norv_test name)
  cmake_parse_arguments(A "" "TIMEOUT;SHARDS" "DIRS;LIBS" ${ARGN})
  set(_all "")
  foreach(d ${A_DIRS})
    norv_sources(_s ${d})
    list(APPEND _all ${_s})
  endforeach()
  if(NOT _all)
    return()
  endif()
  foreach(l ${A_LIBS})
    if(NOT TARGET ${l} AND NOT l MATCHES "::")
      return()
    endif()
  endforeach()
  add_executable(${name} ${_all})
  target_link_libraries(${name} PRIVATE ${A_LIBS} norv_testsupport GTest::gtest)
  norv_unity(${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  # Tests keep what a person should look at (rendered pages, workbooks) in the build tree.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/artefacts)
  set(_env "NORVALE_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;NORVALE_TEST_PLUGINS=${CMAKE_SOURCE_DIR}/share/norvale/plugins;NORV_ARTEFACT_DIR=${CMAKE_BINARY_DIR}/artefacts;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp;TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1")
  # A program whose tests mostly wait on servers runs as SHARDS processes (gtest's own sharding),
  # so that CTest runs them side by side and each keeps its own time-out.
  if(NOT A_SHARDS OR A_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "${_env}")
    return()
  endif()
  math(EXPR _last "${A_SHARDS} - 1")
  foreach(_i RANGE ${_last})
    add_test(NAME ${name}_${_i} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}_${_i} PROPERTIES TIMEOUT ${A_TIMEOUT}
      ENVIRONMENT "${_env};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${_i}")
  endforeach()
endfunction()

# A program finds its data relative to its own directory, as in an installed tree (<prefix>/bin and
# <prefix>/share/norvale): norv_share_beside(target) gives the built program the same neighbours,
# copied again whenever a shipped file changes, so that it runs complete from the build tree.
function(norv_share_beside target)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/share/norvale/*)
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_share.stamp)
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/share/norvale
            $<TARGET_FILE_DIR:${target}>/share/norvale
    COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
    DEPENDS ${_files}
    VERBATIM)
  add_custom_target(${target}_share DEPENDS ${_stamp})
  add_dependencies(${target} ${target}_share)
endfunction()
