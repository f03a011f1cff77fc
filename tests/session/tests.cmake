# The session core without any window: connecting, listing, sources,
# working files and object operations against the Zope test double, the
# other kinds of text sources (Page Templates, Scripts, Files), the
# probe listing, the INI rules, the reading of failed answers and HTTPS.  These
# programs link no widget library and run without a display.  The suites
# that talk to a server run against the real Zope as well.
quillet_add_test(session_tests REAL REAL_SUITES "CoreTest.*:HttpCoreTest.*:KindsTest.*:PropertiesTest.*:CoreConnect.*:TlsTest.*" SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SessionCoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StopCoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkFilesCoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProbeListingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IniRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReasonsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TlsCoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KindsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpCoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertiesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageAddressTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FindTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsValueTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LockDiscoveryTest.cpp
)
