# The small windows, the editor window and its highlighting, the fixed
# texts, the icons and the starting of other programs.
find_package(Qt6 REQUIRED COMPONENTS Test)

quillet_add_test(forms_tests GUI SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/TextFilesAndIconsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmallWindowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TheEditorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HighlightersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RunCmdTest.cpp
)
target_link_libraries(forms_tests PRIVATE Qt6::Test)
