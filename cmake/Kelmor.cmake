# Shared compile settings and the small helpers every package folder uses.

# The physics reproduces single-precision results bit for bit, so no target
# may let the compiler fuse a multiply into an add; it is set for the whole
# tree so that helpers shared with the physics cannot differ either.
add_compile_options(-Wall -Wextra -Werror -ffp-contract=off -fno-fast-math)

# Position-independent code (for the window module) without the cost of
# assuming that another library may replace our functions at run time: no
# symbol of ours is ever interposed, so calls stay direct and inlinable.
add_compile_options(-fno-semantic-interposition)

# g++ 12 at -O3 reports overlapping copies inside its own std::string
# concatenation that cannot happen (a known false positive of that release);
# with -Werror it would break optimised builds of correct code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()

if(KELMOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(KELMOR_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# kelmor_library(<name> SOURCES ... [DEPS ...])
# One static library per package folder; headers are included by their
# path below src/, e.g. "base/error.h".
function(kelmor_library name)
  cmake_parse_arguments(K "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${K_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${K_DEPS})
endfunction()

# kelmor_test(<package> SOURCES ... [DEPS ...])
# One GoogleTest binary per package, its cases registered with CTest.
# Building the tests is most of the build, and a third of a test file's time
# went to optimising test code that runs once: the test code itself is not
# optimised. What is tested is the libraries, built as the program is.
function(kelmor_test pkg)
  cmake_parse_arguments(K "" "" "SOURCES;DEPS" ${ARGN})
  set(target ${pkg}_test)
  add_executable(${target} ${K_SOURCES})
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O0>)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${K_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${target} PRIVATE KELMOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()

# kelmor_bench(<name> SOURCES ... [DEPS ...])
function(kelmor_bench name)
  cmake_parse_arguments(K "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${K_DEPS} benchmark::benchmark Threads::Threads)
  target_compile_definitions(${name} PRIVATE KELMOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# kelmor_fuzzer(<name> SOURCES ... [DEPS ...]) — libFuzzer, clang only.
function(kelmor_fuzzer name)
  cmake_parse_arguments(K "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${K_DEPS})
endfunction()

# Adds each listed folder below the current one that exists, so a package
# can be planned here before its folder lands.
function(kelmor_add_existing)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
