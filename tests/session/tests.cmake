# The session core without any window: connecting, listing, sources,
# working files and object operations against the Zope test double, the
# probe listing, the INI rules and the reading of failed answers.  These
# programs link no widget library and run without a display.
quillet_add_test(session_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SessionCoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StopCoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkFilesCoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProbeListingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IniRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReasonsTest.cpp
)
