# Build options and the small helpers every folder uses.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

option(QV_WERROR "Treat warnings as errors" OFF)
option(QV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QV_FUZZ "Build the libFuzzer harnesses (clang; implies no GUI)" OFF)
option(QV_GUI "Build the Qt parts (platform windows, editors)" ON)
option(QV_TESTS "Build the tests" ON)
option(QV_BENCH "Build the benchmarks" ON)

if(QV_FUZZ)
  set(QV_GUI OFF)
  set(QV_BENCH OFF)
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# The programs find their data in Data/ beside them.
set(QV_DATA_DIR ${CMAKE_BINARY_DIR}/bin/Data)

find_program(QV_CCACHE ccache)
if(QV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QV_CCACHE})
endif()

add_compile_options(-Wall -Wextra)
if(QV_WERROR)
  add_compile_options(-Werror)
endif()
if(QV_SANITIZE OR QV_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()
if(QV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_package(ZLIB REQUIRED)
find_package(fmt REQUIRED)
find_package(Threads REQUIRED)
if(QV_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
enable_testing()
if(QV_BENCH)
  find_package(benchmark REQUIRED)
endif()
if(QV_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
  set(CMAKE_AUTOMOC ON)
endif()

macro(qv_add_subdirs)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# A library of the project. Sources are the folder's own; QT_FREE marks a library
# that must never see a Qt header (it is also built by the Qt-less fuzz build).
function(qv_add_library name)
  cmake_parse_arguments(A "QT_FREE" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  # A folder that has no sources yet still makes a target (without Qt's generated
  # sources, CMake refuses a library with none, which broke the Qt-less fuzz build).
  if(NOT A_SOURCES)
    set(A_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/${name}_no_sources_yet.cpp)
    file(CONFIGURE OUTPUT ${A_SOURCES} CONTENT "// ${name} has no sources yet.\n")
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC} PRIVATE ${A_PRIVATE})
  if(A_QT_FREE)
    set_property(GLOBAL APPEND PROPERTY QV_QT_FREE_TARGETS ${name})
  endif()
endfunction()

# One GoogleTest executable per library; every case becomes a CTest test.
# GUI tests run on Qt's offscreen platform.
function(qv_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(test_${name} ${A_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE
    QV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    QV_BUILD_DATA_DIR="${QV_DATA_DIR}"
    QV_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 300)
endfunction()

# A Google Benchmark program.
function(qv_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${A_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/bench)
endfunction()

# A libFuzzer harness with its seed corpus in <folder>/corpus/<name>/; CTest replays the corpus.
function(qv_add_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${A_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/fuzz)
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  # libFuzzer cuts every seed to -max_len (1 MiB when not given) without a word, and an
  # empty folder passes having run nothing: give a limit above every seed and refuse both.
  set(max_len 67108864)
  file(GLOB_RECURSE seeds CONFIGURE_DEPENDS ${corpus}/*)
  if(NOT seeds)
    message(FATAL_ERROR "fuzz_${name}: no seed files in ${corpus}")
  endif()
  foreach(seed ${seeds})
    file(SIZE ${seed} seed_size)
    if(seed_size GREATER max_len)
      message(FATAL_ERROR "fuzz_${name}: seed ${seed} is larger than ${max_len} bytes")
    endif()
  endforeach()
  add_test(NAME fuzz_${name} COMMAND fuzz_${name} -runs=0 -max_len=${max_len} ${corpus})
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 600)
endfunction()
