# Registers a test program's cases with ctest in a few processes each rather than one process a
# case: under the sanitizers, starting a process with Qt costs more than most cases take. Each
# entry runs one of gtest's shards (every Nth case), so a failing case is named in that entry's
# output and a hanging one is bounded by the entry's timeout, its last "[ RUN      ]" line naming it.
#
# The cases are listed after each build (as gtest_discover_tests does), so a new case needs no
# change here.
set(LYRAVOX_CASES_PER_SHARD 12 CACHE STRING "test cases run in one process")

function(lyravox_add_test_shards target)
  cmake_parse_arguments(ARG "" "SERIAL;TIMEOUT" "ENVIRONMENT;ENVIRONMENT_MODIFICATION" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_shards.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_shards_include.cmake")
  string(REPLACE ";" "\\;" environment "${ARG_ENVIRONMENT}")
  string(REPLACE ";" "\\;" modification "${ARG_ENVIRONMENT_MODIFICATION}")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${list_file}"
    COMMAND "${CMAKE_COMMAND}"
            "-DPROGRAM=$<TARGET_FILE:${target}>"
            "-DNAME=${target}"
            "-DOUT=${list_file}"
            "-DPER_SHARD=${LYRAVOX_CASES_PER_SHARD}"
            "-DSERIAL=${ARG_SERIAL}"
            "-DTIMEOUT=${ARG_TIMEOUT}"
            "-DENVIRONMENT=${environment}"
            "-DMODIFICATION=${modification}"
            -P "${PROJECT_SOURCE_DIR}/cmake/TestShardsList.cmake"
    VERBATIM)
  file(WRITE "${include_file}"
    "if(EXISTS \"${list_file}\")\n"
    "  include(\"${list_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
