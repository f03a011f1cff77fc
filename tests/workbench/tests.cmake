# The workbench without any window: the store policy and what it asks and
# tells, against the Zope test double.
quillet_add_test(workbench_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/WorkbenchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenEditsTest.cpp
)
target_link_libraries(workbench_tests PRIVATE quillet_workbench)
