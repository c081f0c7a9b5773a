# How a deliverable, its tests, its fuzz targets and the example programs are declared.
#
#   pv_library(libpvxxx VERSION 1.2.3 SOURCES a.cpp b.cpp
#              [LINKS libpvyyy ...] [PACKAGES ZLIB::ZLIB ...] [KITS pvzzzkit ...] [HEADERS pvxxx.h ...]
#              [STAMP_DATE "Mon Apr 26 12:11:22 BRT 2021"] [STAMP_NAME libpvother] [NO_STAMP] [ALLOW_UNDEFINED])
#     LINKS: the deliverables it loads with (its line in the overview); PACKAGES: the system libraries it loads
#     with (a vendor library that only the tests supply is named by its stand-in's target, from testing/);
#     together they are exactly its load-time links (checked). KITS: internal static modules built into it
#     (their own links must be among LINKS and PACKAGES). HEADERS: its public headers (default pv<xxx>.h); it may
#     export only names they declare, and its stamp (checked).
#   pv_tests(libpvxxx SOURCES tests/a_test.cpp ... [LINKS ...] [DEPENDS target ...] [TIMEOUT s] [SHARDS n]
#            [PRELOAD faketime|<library path>])   PRELOAD: preloaded into every test program of the set;
#            TIMEOUT: seconds a case may take; SHARDS: the cases split over n CTest tests (large programs)
#   pv_fuzzer(libpvxxx NAME xxx_text SOURCES fuzz/x_fuzz.cpp [LINKS ...])
#   pv_benchmark(libpvxxx NAME xxx_lines SOURCES bench/x_bench.cpp [LINKS ...])
#   pv_example(name SOURCES x.c LINKS libpvxxx ... [ARGS ...] [PASS_REGULAR_EXPRESSION re])
#   pv_stand_in(name SOURCES ... [OUTPUT_NAME file] [LINKS ...])   (test stand-ins under testing/)

include_guard(GLOBAL)

set(PV_PLATFORM_SUFFIX ".rh9")

# The stamp date: one per build, reproducible from the commit being built (or SOURCE_DATE_EPOCH), written as
# the stamps have always been written: "Mon Apr 26 12:11:22 BRT 2021".
function(_pv_default_stamp_date out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  else()
    execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR epoch STREQUAL "")
      set(epoch 1765584000)
    endif()
  endif()
  math(EXPR brt "${epoch} - 3 * 3600")
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${brt}")
  string(TIMESTAMP wday "%a" UTC)
  string(TIMESTAMP mon "%b" UTC)
  string(TIMESTAMP day "%d" UTC)
  string(TIMESTAMP hms "%H:%M:%S" UTC)
  string(TIMESTAMP year "%Y" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  math(EXPR day "${day}")   # no leading zero
  set(${out} "${wday} ${mon} ${day} ${hms} BRT ${year}" PARENT_SCOPE)
endfunction()

if(NOT DEFINED PV_STAMP_DATE)
  _pv_default_stamp_date(PV_STAMP_DATE)
endif()

# Every test program runs through testing/run-test, which reads this build's settings from a file of its own.
set(PV_TEST_SETTINGS "${CMAKE_BINARY_DIR}/pv-test-settings.sh")
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(PV_MULTIARCH i386-linux-gnu)
else()
  set(PV_MULTIARCH x86_64-linux-gnu)
endif()
# A library preloaded into a sanitized program must come after the sanitizer's runtime.
set(PV_ASAN_RUNTIME "")
if(PV_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE PV_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
file(WRITE "${PV_TEST_SETTINGS}"
  "# Written by CMake: what testing/run-test needs to know of this build.\n"
  "PV_EMULATOR='${PV_EMULATOR}'\n"
  "PV_LIB_DIR='${PV_LIB_DIR}'\n"
  "PV_STAND_IN_DIR='${PV_STAND_IN_DIR}'\n"
  "PV_SOURCE_DIR='${PROJECT_SOURCE_DIR}'\n"
  "PV_BINARY_DIR='${CMAKE_BINARY_DIR}'\n"
  "PV_ASAN_RUNTIME='${PV_ASAN_RUNTIME}'\n")
set(PV_TEST_RUNNER "${PROJECT_SOURCE_DIR}/testing/run-test;${PV_TEST_SETTINGS}")

# Compile options of the project's own code (not of googletest).
function(_pv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(PV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

set(PV_CHECK_CFLAGS "")
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(PV_CHECK_CFLAGS --cflag=-m32)
endif()

# A package item's library file, for the link check ("" for one that brings no load-time link, such as dl).
function(_pv_package_file item out)
  set(file "")
  if(TARGET ${item})
    set(file "$<TARGET_FILE:${item}>")
  elseif(IS_ABSOLUTE "${item}" AND EXISTS "${item}" AND NOT item MATCHES "\\.a$")
    set(file "${item}")
  endif()
  set(${out} "${file}" PARENT_SCOPE)
endfunction()

function(pv_library name)
  cmake_parse_arguments(PARSE_ARGV 1 A "NO_STAMP;ALLOW_UNDEFINED" "VERSION;STAMP_DATE;STAMP_NAME"
                        "SOURCES;LINKS;PACKAGES;KITS;HEADERS")
  if(NOT A_VERSION)
    message(FATAL_ERROR "${name}: VERSION is required")
  endif()
  set(sources ${A_SOURCES})
  if(NOT A_NO_STAMP)
    set(date "${PV_STAMP_DATE}")
    if(A_STAMP_DATE)
      set(date "${A_STAMP_DATE}")
    endif()
    # A library may carry another build's name in its stamp (STAMP_NAME), as shipped.
    set(stamp_name "${name}")
    if(A_STAMP_NAME)
      set(stamp_name "${A_STAMP_NAME}")
    endif()
    set(PV_STAMP "Morvath: ${stamp_name}.so.${A_VERSION}${PV_PLATFORM_SUFFIX}, ${date}.")
    set(stamp_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_stamp.S")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/stamp.S.in" "${stamp_file}" @ONLY)
    list(APPEND sources "${stamp_file}")
  endif()
  if(NOT A_HEADERS)
    string(REGEX REPLACE "^lib" "" header "${name}")
    set(A_HEADERS "${header}.h")
  endif()
  list(TRANSFORM A_HEADERS PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")

  add_library(${name} SHARED ${sources})
  set_target_properties(${name} PROPERTIES
    PREFIX "" OUTPUT_NAME "${name}" SUFFIX ".so${PV_PLATFORM_SUFFIX}"
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY "${PV_LIB_DIR}"
    PV_VERSION "${A_VERSION}")
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  _pv_warnings(${name})
  foreach(dep IN LISTS A_LINKS)
    # Exactly the deliverable's own load-time links; their headers reach whoever includes ours.
    target_link_libraries(${name} PRIVATE ${dep})
    target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_link_libraries(${name} PRIVATE ${A_PACKAGES} ${A_KITS})
  # Every declared link is kept, used or not (the application relies on what a library brings in), and the
  # C++ instances of the standard library's templates stay inside.
  target_link_options(${name} PRIVATE "LINKER:--no-as-needed"
                      "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/exports.map")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/exports.map")
  if(NOT A_ALLOW_UNDEFINED AND NOT PV_SANITIZE_CLANG)
    target_link_options(${name} PRIVATE "LINKER:-z,defs")
  endif()
  # The name the linker looks for; the loader looks for the SONAME, which is the file name itself.
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink "${name}.so${PV_PLATFORM_SUFFIX}" "${PV_LIB_DIR}/${name}.so"
    VERBATIM)
  if(PV_CHECK_LOAD_TIME)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DLIB=$<TARGET_FILE:${name}> -DREADELF=${CMAKE_READELF}
              -DPOINTER=${CMAKE_SIZEOF_VOID_P} -P "${PROJECT_SOURCE_DIR}/cmake/check-load-time.cmake"
      VERBATIM)
    set(check_args "")
    foreach(dep IN LISTS A_LINKS)
      list(APPEND check_args --link "${dep}.so${PV_PLATFORM_SUFFIX}")
    endforeach()
    foreach(item IN LISTS A_PACKAGES)
      _pv_package_file(${item} file)
      if(file)
        list(APPEND check_args --package "${file}")
      elseif(NOT IS_ABSOLUTE "${item}")
        # A target declared later: the stand-in of a platform library that the tests supply (testing/ is
        # walked last); named once it exists, nothing for a plain system library such as dl.
        list(APPEND check_args "$<$<TARGET_EXISTS:${item}>:--package$<SEMICOLON>$<TARGET_FILE:${item}>>")
      endif()
    endforeach()
    foreach(header IN LISTS A_HEADERS)
      list(APPEND check_args --header "${header}")
    endforeach()
    set(includes "$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>")
    set(check_command "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/cmake/check-library.py"
        --lib $<TARGET_FILE:${name}> --readelf ${CMAKE_READELF} --cc ${CMAKE_C_COMPILER}
        ${PV_CHECK_CFLAGS} --cflag=-D_FILE_OFFSET_BITS=64 --source-dir "${PROJECT_SOURCE_DIR}" ${check_args}
        "$<$<BOOL:${includes}>:--include$<SEMICOLON>$<JOIN:${includes},$<SEMICOLON>--include$<SEMICOLON>>>")
    add_custom_command(TARGET ${name} POST_BUILD COMMAND ${check_command} COMMAND_EXPAND_LISTS VERBATIM)
    # The same check for the checker's own tests (testing/checks), read with $<TARGET_GENEX_EVAL>.
    set_target_properties(${name} PROPERTIES PV_CHECK_COMMAND "${check_command}")
  endif()
  set_property(GLOBAL APPEND PROPERTY PV_LIBRARIES ${name})
endfunction()

# Test code is most of what the build compiles, so it is compiled for a cheap build: without optimisation
# where it runs natively, at -O1 where it runs under the emulator (whose cost grows with the code it translates),
# there with line tables only as debug information. The libraries under test keep their own flags.
function(_pv_test_code target)
  if(PV_EMULATOR STREQUAL "-")
    target_compile_options(${target} PRIVATE -O0)
  else()
    target_compile_options(${target} PRIVATE -O1 -g1)
  endif()
endfunction()

# Registers a GoogleTest program as one CTest test (or SHARDS of them), run in a fresh temporary folder with TZ
# set, under the emulator on i386. Its main (testing/gtest) runs each case in a process of its own; timeout is
# a case's limit in seconds.
function(_pv_register_gtests exe label timeout preload)
  cmake_parse_arguments(PARSE_ARGV 4 A "" "SHARDS" "")
  if(NOT A_SHARDS)
    set(A_SHARDS 1)
  endif()
  set(env "PV_TEST_CASE_TIMEOUT=${timeout}" "PV_TEST_TIMES=${CMAKE_BINARY_DIR}/test-times.tsv")
  if(preload STREQUAL "faketime")
    list(APPEND env "PV_PRELOAD=/usr/lib/${PV_MULTIARCH}/faketime/libfaketime.so.1")
  elseif(preload)
    list(APPEND env "PV_PRELOAD=${preload}")
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(name ${exe})
    set(shard_env "")
    if(A_SHARDS GREATER 1)
      set(name ${exe}.${shard})
      set(shard_env "PV_TEST_SHARD=${shard}/${A_SHARDS}")
    endif()
    add_test(NAME ${name} COMMAND ${PV_TEST_RUNNER} $<TARGET_FILE:${exe}>)
    # The whole program's limit only guards against a runner that never ends; each case has its own.
    set_tests_properties(${name} PROPERTIES LABELS "${label}" TIMEOUT 3000 ENVIRONMENT "${env};${shard_env}")
  endforeach()
endfunction()

function(pv_tests lib)
  cmake_parse_arguments(PARSE_ARGV 1 A "" "TIMEOUT;PRELOAD;SHARDS" "SOURCES;LINKS;DEPENDS")
  if(NOT PV_BUILD_TESTS)
    return()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  set(exe ${lib}_tests)
  add_executable(${exe} ${A_SOURCES})
  _pv_warnings(${exe})
  _pv_test_code(${exe})
  target_link_libraries(${exe} PRIVATE ${lib} ${A_LINKS} pvtest_main GTest::gmock Threads::Threads ${CMAKE_DL_LIBS})
  target_include_directories(${exe} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/testing/include")
  if(A_DEPENDS)
    add_dependencies(${exe} ${A_DEPENDS})
  endif()
  _pv_register_gtests(${exe} ${lib} ${A_TIMEOUT} "${A_PRELOAD}" SHARDS "${A_SHARDS}")
endfunction()

# A program of the fuzz or bench build: <kind>_<NAME> in ${CMAKE_BINARY_DIR}/<folder>, part of target <all_target>.
function(_pv_tool_program lib kind folder all_target)
  cmake_parse_arguments(PARSE_ARGV 4 A "" "NAME" "SOURCES;LINKS")
  set(exe ${kind}_${A_NAME})
  add_executable(${exe} ${A_SOURCES})
  _pv_warnings(${exe})
  target_link_libraries(${exe} PRIVATE ${lib} ${A_LINKS})
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${folder}")
  add_dependencies(${all_target} ${exe})
  set(PV_TOOL_PROGRAM ${exe} PARENT_SCOPE)
endfunction()

function(pv_fuzzer lib)
  if(PV_BUILD_FUZZERS)
    _pv_tool_program(${lib} fuzz fuzzers pv_fuzzers ${ARGN})
    target_include_directories(${PV_TOOL_PROGRAM} PRIVATE "${PROJECT_SOURCE_DIR}/testing/include")
    target_compile_options(${PV_TOOL_PROGRAM} PRIVATE -fsanitize=fuzzer)
    target_link_options(${PV_TOOL_PROGRAM} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()

function(pv_benchmark lib)
  if(PV_BUILD_BENCHMARKS)
    _pv_tool_program(${lib} bench benchmarks pv_benchmarks ${ARGN})
    target_link_libraries(${PV_TOOL_PROGRAM} PRIVATE benchmark::benchmark_main)
  endif()
endfunction()

# A C program that uses the public headers as an application would; it runs as a test of its own.
function(pv_example name)
  cmake_parse_arguments(PARSE_ARGV 1 A "" "PASS_REGULAR_EXPRESSION" "SOURCES;LINKS;ARGS")
  add_executable(${name} ${A_SOURCES})
  _pv_warnings(${name})
  target_link_libraries(${name} PRIVATE ${A_LINKS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/examples")
  if(PV_BUILD_TESTS)
    add_test(NAME example.${name} COMMAND ${PV_TEST_RUNNER} $<TARGET_FILE:${name}> ${A_ARGS})
    set_tests_properties(example.${name} PROPERTIES LABELS examples TIMEOUT 120)
    if(A_PASS_REGULAR_EXPRESSION)
      set_tests_properties(example.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${A_PASS_REGULAR_EXPRESSION}")
    endif()
  endif()
endfunction()

# A stand-in for a platform library or device (testing/ only): a shared library with the file name the system
# loads, built next to the deliverables' folder so tests find it, never linked into a deliverable. A variant of
# a stand-in (one lacking a function, say) is built from the same sources with its DEFINES, into a FOLDER of its
# own below the stand-ins' folder, so that it never hides the whole one.
function(pv_stand_in name)
  cmake_parse_arguments(PARSE_ARGV 1 A "" "OUTPUT_NAME;FOLDER" "SOURCES;LINKS;DEFINES")
  if(NOT PV_BUILD_TESTS)
    return()
  endif()
  add_library(${name} SHARED ${A_SOURCES})
  _pv_warnings(${name})
  target_link_libraries(${name} PRIVATE ${A_LINKS})
  target_compile_definitions(${name} PRIVATE ${A_DEFINES})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  set(pasta "${PV_STAND_IN_DIR}")
  if(A_FOLDER)
    set(pasta "${PV_STAND_IN_DIR}/${A_FOLDER}")
  endif()
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${pasta}")
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME "${A_OUTPUT_NAME}" SUFFIX "")
  endif()
endfunction()

# Adds every library folder below dir (a folder with a CMakeLists.txt of its own ends the descent).
function(pv_add_tree dir)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${dir}/*")
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}")
      if(EXISTS "${child}/CMakeLists.txt")
        add_subdirectory("${child}")
      else()
        pv_add_tree("${child}")
      endif()
    endif()
  endforeach()
endfunction()
