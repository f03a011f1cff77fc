# End-to-end tests: the real main window and its dialogs against the Zope
# test double over loopback.
add_library(quillet_e2e_session STATIC ${CMAKE_CURRENT_LIST_DIR}/Session.h ${CMAKE_CURRENT_LIST_DIR}/Session.cpp)
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(quillet_e2e_session PUBLIC quillet_testsupport Qt6::Test)

foreach(t StartupTest ConnectTest BrowseTest EditTest WatcherTest ReliabilityTest KindsTest ObjectsTest HttpsTest PropertiesTest StopTest PlainTextTest RenameFindTest OpenEditsTest HistoryTest LocksExportTest)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp)
    quillet_add_test(e2e_${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp GUI REAL)
    target_link_libraries(e2e_${t} PRIVATE quillet_e2e_session)
  endif()
endforeach()

# Over plain HTTP against a double with XML-RPC off; a real Zope's front
# builds its fixtures over XML-RPC.
quillet_add_test(e2e_HttpTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/HttpTest.cpp GUI)
target_link_libraries(e2e_HttpTest PRIVATE quillet_e2e_session)

# Every control of every window has a name for the screen reader.
quillet_add_test(e2e_AccessibilityTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/AccessibilityTest.cpp GUI)
target_link_libraries(e2e_AccessibilityTest PRIVATE quillet_e2e_session)

# The windows in German under a German locale, unchanged otherwise.
quillet_add_test(e2e_LanguageTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/LanguageTest.cpp GUI)
target_link_libraries(e2e_LanguageTest PRIVATE quillet_e2e_session)
target_compile_definitions(e2e_LanguageTest PRIVATE
  QUILLET_GERMAN_TS="${PROJECT_SOURCE_DIR}/translations/quillet_de.ts")
