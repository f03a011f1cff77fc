# The settings file, the protection of the saved password and the settings
# window, each driven through the real window on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)

quillet_add_test(settings_tests GUI SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsWindowTest.cpp
)
target_link_libraries(settings_tests PRIVATE Qt6::Test)
