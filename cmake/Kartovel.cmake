# kt_unity(<target> <files per group> <source>...): compiles the target's
# sources as unity sources of up to that many files, grouped by
# tools/grupos_unity.py so that no file can meet what another declares for
# itself alone; the grouping is made again whenever a source changes.
function(kt_unity target tamanyo)
  kt_grupos_unity(grupos ${tamanyo} ${ARGN})
  foreach(linea IN LISTS grupos)
    if(linea MATCHES "^(.*)\\|([0-9]+)$")
      set_source_files_properties(${CMAKE_MATCH_1} PROPERTIES UNITY_GROUP ${target}_${CMAKE_MATCH_2})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC takes the files a unity source includes for headers, and warns of
  # every fixture of an anonymous namespace that a test derives from.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# kt_python(<var>): the Python interpreter itself, asked once a
# configuration: a launcher such as pyenv's shims costs half a second a call.
function(kt_python var)
  get_property(python GLOBAL PROPERTY kt_python)
  if(NOT python)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
                    OUTPUT_VARIABLE python OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT python)
      set(python ${Python3_EXECUTABLE})
    endif()
    set_property(GLOBAL PROPERTY kt_python ${python})
  endif()
  set(${var} ${python} PARENT_SCOPE)
endfunction()

# kt_grupos_unity(<var> <files per group> <source>...): the grouping of
# tools/grupos_unity.py, one "<source>|<group>" per element of <var>; the
# configuration is made again whenever one of the sources changes.
function(kt_grupos_unity var tamanyo)
  kt_python(python)
  execute_process(COMMAND ${python} ${CMAKE_SOURCE_DIR}/tools/grupos_unity.py ${tamanyo} ${ARGN}
                  OUTPUT_VARIABLE grupos RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tools/grupos_unity.py could not group ${ARGN}")
  endif()
  string(STRIP "${grupos}" grupos)
  string(REPLACE "\n" ";" grupos "${grupos}")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN} ${CMAKE_SOURCE_DIR}/tools/grupos_unity.py)
  set(${var} "${grupos}" PARENT_SCOPE)
endfunction()

# The library's subsystems compile as unity sources of up to
# KARTOVEL_UNITY_BATCH files each, grouped as the test programs are (below):
# a build from nothing compiles the headers a file includes once for the
# group instead of once for each file. 0 or 1 compiles each file alone (the
# quicker choice while one file is edited and rebuilt again and again).
set(KARTOVEL_UNITY_BATCH 8 CACHE STRING "Library source files per unity source (0 or 1: none)")

# kt_subsystem(<folder>): one OBJECT library per subsystem folder, from every
# .cpp in it (subfolders included). Links of the shared library are collected
# in KARTOVEL_PLATFORM_LIBS by the folders that need external libraries.
function(kt_subsystem folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(kt_${folder} OBJECT ${sources})
  if(KARTOVEL_UNITY_BATCH GREATER 1)
    kt_unity(kt_${folder} ${KARTOVEL_UNITY_BATCH} ${sources})
  endif()
  target_include_directories(kt_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(kt_${folder} PRIVATE KARTOVEL_BUILDING_TERRANOX)
  kt_layer_row(${folder} row)
  foreach(below ${row})
    kt_layer_row(${below} below_row)
    if(folder IN_LIST below_row)
      message(FATAL_ERROR "Rows ${folder} and ${below} of doc/layers.txt name each other; the layers are a stack")
    endif()
    if(EXISTS ${CMAKE_SOURCE_DIR}/${below}/CMakeLists.txt)
      target_link_libraries(kt_${folder} PUBLIC kt_${below})
    endif()
  endforeach()
  # Nothing compiles before the includes follow the table.
  add_dependencies(kt_${folder} kt_layers)
endfunction()

# kt_layer_check(): the target kt_layers, which runs tools/check_layers.py
# over the source folders of the table whenever one of their files, the
# table or the check changes; an include against the table (a folder that
# includes one above it outside the ways up) fails the build there, with
# the file, the line and the rule.
function(kt_layer_check)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/layers.txt)
  file(STRINGS ${CMAKE_SOURCE_DIR}/doc/layers.txt lines)
  set(section "")
  set(patterns)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line MATCHES "^\\[(.*)\\]$")
      set(section "${CMAKE_MATCH_1}")
    elseif(section STREQUAL "folders" AND line MATCHES "^([^: \t]+)[ \t]*:")
      foreach(ext hpp h cpp cc c inl ipp)
        list(APPEND patterns ${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1}/*.${ext})
      endforeach()
    endif()
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_layers.py --root ${CMAKE_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/doc/layers.txt ${CMAKE_SOURCE_DIR}/tools/check_layers.py
    COMMENT "Checking the includes against doc/layers.txt"
    VERBATIM)
  add_custom_target(kt_layers DEPENDS ${stamp})
endfunction()

# kt_layer_row(<folder> <var>): the folders <folder> may include, from the
# [folders] section of the layer table doc/layers.txt. A subsystem without a
# row stops the configuration.
function(kt_layer_row folder var)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/layers.txt)
  file(STRINGS ${CMAKE_SOURCE_DIR}/doc/layers.txt lines)
  set(section "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line MATCHES "^\\[(.*)\\]$")
      set(section "${CMAKE_MATCH_1}")
    elseif(section STREQUAL "folders" AND line MATCHES "^([^: \t]+)[ \t]*:(.*)$"
           AND CMAKE_MATCH_1 STREQUAL folder)
      string(STRIP "${CMAKE_MATCH_2}" names)
      separate_arguments(names UNIX_COMMAND "${names}")
      set(${var} ${names} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "Folder ${folder} has no row in doc/layers.txt (the layer table)")
endfunction()

# kt_test_folder(<folder>): one GoogleTest program per test folder, which
# ctest runs in shards (GoogleTest's own sharding: shard i of n runs every
# n-th test of the program, one process for all of them), one shard per
# KARTOVEL_TEST_FILES_PER_SHARD source files: starting a sanitized program
# costs seconds, a test mostly milliseconds. `ctest -L <folder>` runs a
# folder's shards; a single test runs as `tests/test_<folder>
# --gtest_filter=Suite.Case`.
set(KARTOVEL_TEST_FILES_PER_SHARD 6 CACHE STRING "Test source files per ctest shard of a test program")
# The test programs compile as unity sources of up to KARTOVEL_TEST_UNITY_BATCH
# files each: a test file is a few hundred lines over a hundred thousand of
# headers (GoogleTest, the engine), and with the sanitizers most of its
# object is the headers' inline code, which a unity source compiles once.
# tools/grupos_unity.py keeps apart files whose anonymous namespaces could
# meet (a name one declares, the other uses); the grouping is made again
# whenever a test source changes. 0 or 1 compiles each file alone.
set(KARTOVEL_TEST_UNITY_BATCH 16 CACHE STRING "Test source files per unity source of a test program (0 or 1: none)")
# Options for the test programs' own code only (the optimised test build
# gives -O0: the library and the program under test stay optimised, while
# the assertions' template code, most of a test object, would take three
# times as long to compile optimised and run no differently).
set(KARTOVEL_TEST_COMPILE_OPTIONS "" CACHE STRING "Compile options of the test programs' own sources")
function(kt_test_folder folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${folder} ${sources})
  target_link_libraries(test_${folder} PRIVATE terranox kt_test_support GTest::gtest GTest::gmock)
  set_target_properties(test_${folder} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(KARTOVEL_TEST_UNITY_BATCH GREATER 1)
    kt_unity(test_${folder} ${KARTOVEL_TEST_UNITY_BATCH} ${sources})
  endif()
  # The tests' own code goes without the undefined-behaviour checks of
  # pointers (alignment, null, vptr, pointer-overflow): they instrument every
  # dereference and member call of the assertions' template code and took
  # half of the test objects' compile. The engine, the program and the
  # plug-ins keep them, the tests keep the others (overflow, shifts, bounds,
  # enumerations...), and AddressSanitizer still stops a test at a null or
  # wild pointer.
  if(KARTOVEL_SANITIZE)
    target_compile_options(test_${folder} PRIVATE -fno-sanitize=alignment,null,vptr,pointer-overflow)
  endif()
  if(KARTOVEL_TEST_COMPILE_OPTIONS)
    target_compile_options(test_${folder} PRIVATE ${KARTOVEL_TEST_COMPILE_OPTIONS})
  endif()
  # kt_files_per_shard_<folder>, when set, replaces the common size.
  set(por_shard ${KARTOVEL_TEST_FILES_PER_SHARD})
  if(DEFINED kt_files_per_shard_${folder})
    set(por_shard ${kt_files_per_shard_${folder}})
  endif()
  list(LENGTH sources files)
  math(EXPR shards "(${files} + ${por_shard} - 1) / ${por_shard}")
  math(EXPR last "${shards} - 1")
  set(entorno "KARTOVEL_REGISTRY=${CMAKE_BINARY_DIR}/test-home/registry;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;HOME=${CMAKE_BINARY_DIR}/test-home;KARTOVEL_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;ASAN_OPTIONS=detect_leaks=0")
  # Tests of what a process does once (kt_tests_alone_<folder>, a gtest
  # filter) run each in a process of their own, outside the shards.
  set(solas "${kt_tests_alone_${folder}}")
  set(resto)
  if(solas)
    set(resto "--gtest_filter=-${solas}")
    add_test(NAME test_${folder}.alone COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tools/cada_prueba.sh
             $<TARGET_FILE:test_${folder}> ${solas} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/test-home)
    set_tests_properties(test_${folder}.alone PROPERTIES LABELS ${folder} TIMEOUT 600 ENVIRONMENT "${entorno}")
  endif()
  foreach(i RANGE ${last})
    add_test(NAME test_${folder}.${i} COMMAND test_${folder} ${resto} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/test-home)
    set_tests_properties(test_${folder}.${i} PROPERTIES LABELS ${folder} TIMEOUT 600 ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};${entorno}")
  endforeach()
endfunction()
