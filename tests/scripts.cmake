# Tests that run programs and scripts rather than a gtest executable.

# engine/ never includes the layers above it.
add_test(NAME engine_layers COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-layers ${PROJECT_SOURCE_DIR})

# The window tests need Xvfb (scripts/deps installs it); without it they fail and say so.
add_test(NAME window_screenshot COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/window_test.sh $<TARGET_FILE:lumbro>
         ${CMAKE_CURRENT_BINARY_DIR}/window.png)
set_tests_properties(window_screenshot PROPERTIES TIMEOUT 120)
add_test(NAME screens_screenshots COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/screens_test.sh $<TARGET_FILE:lumbro>
         ${CMAKE_CURRENT_BINARY_DIR}/screens)
set_tests_properties(screens_screenshots PROPERTIES TIMEOUT 300)
# The top bar reads over a white backdrop at 4:3, 16:9 and 21:9.
add_test(NAME hud_contrast COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/hud_contrast_test.sh $<TARGET_FILE:lumbro>
         ${CMAKE_CURRENT_BINARY_DIR}/hud)
set_tests_properties(hud_contrast PROPERTIES TIMEOUT 120)
