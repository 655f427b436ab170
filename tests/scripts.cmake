# Tests that run programs and scripts rather than a gtest executable.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME window_screenshot COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/window_test.sh $<TARGET_FILE:lumbro>
           ${CMAKE_CURRENT_BINARY_DIR}/window.png)
  set_tests_properties(window_screenshot PROPERTIES TIMEOUT 120)
endif()
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/tools/maps/check_levels.py)
  add_test(NAME shipped_levels_check COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/maps/check_levels.py)
  set_tests_properties(shipped_levels_check PROPERTIES WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endif()
