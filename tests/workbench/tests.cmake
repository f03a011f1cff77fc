# The workbench without any window: the store policy and what it asks and
# tells, against the Zope test double; the tree model's cases against the
# real Zopes as well.
quillet_add_test(workbench_tests REAL REAL_SUITES "TreeModelTest.*" SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/WorkbenchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenEditsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TreeModelTest.cpp
)
target_link_libraries(workbench_tests PRIVATE quillet_workbench)
