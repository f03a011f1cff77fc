# The Zope test double itself, driven over loopback with plain libcurl: the
# answers every other test relies on must be the ones a real Zope 5.13 gives.
quillet_add_test(zope_double_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DoubleClient.h
  ${CMAKE_CURRENT_LIST_DIR}/double_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/double_kinds_test.cpp
)
