# The session core and the main window against a real Zope 5.13, where the
# workplace has one (tests/support/RealZope.h); skipped elsewhere.
quillet_add_test(realzope_core_tests REAL_ONLY SOURCES ${CMAKE_CURRENT_LIST_DIR}/RealZopeCoreTest.cpp)
quillet_add_test(realzope_e2e_tests GUI REAL_ONLY SOURCES ${CMAKE_CURRENT_LIST_DIR}/RealZopeSessionTest.cpp)
target_link_libraries(realzope_e2e_tests PRIVATE quillet_e2e_session)
