# pelinor_test(NAME <name> SOURCES <files...> LIBS <targets...> [TSAN] [ENV <VAR=value...>])
# Builds one GoogleTest program and registers its tests with CTest.
# TSAN marks programs that also run under ThreadSanitizer (label "unit_tsan",
# selected by ctest -L tsan; built by the target pelinor_tsan_tests).
find_package(GTest REQUIRED)
include(GoogleTest)

if(NOT TARGET pelinor_tsan_tests)
  add_custom_target(pelinor_tsan_tests)
endif()

function(pelinor_test)
  cmake_parse_arguments(T "TSAN" "NAME" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # One label per program (ctest -L takes a regular expression): a list
  # would lose its separators on the way through test discovery.
  set(label unit)
  if(T_TSAN)
    set(label unit_tsan)
    add_dependencies(pelinor_tsan_tests ${T_NAME})
  endif()
  set(properties LABELS ${label} TIMEOUT 600)
  if(T_ENV)
    list(APPEND properties ENVIRONMENT ${T_ENV})
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()
