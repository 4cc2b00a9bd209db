# vesk_add_test(NAME SOURCES... LIBS ...): one GoogleTest binary, its cases registered with CTest.
include(GoogleTest)
function(vesk_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # The C++ runtime right after GoogleTest: the string routines GoogleTest calls resolve there,
  # never by pulling one of our archive members (and its neighbours) that holds a copy.
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads stdc++)
  # One value per property: the discovery script splits a list value into separate words.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
endfunction()
