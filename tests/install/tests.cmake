# The program as it is run from a terminal and as it is installed: the real
# quillet binary's command line, without a display.
add_test(NAME install_command_line
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/cli_test.sh $<TARGET_FILE:quillet_app>)
set_tests_properties(install_command_line PROPERTIES TIMEOUT 300)

# A start on a virtual display prints nothing of Qt's or Quillet's own.
add_test(NAME install_quiet_start
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/quiet_start_test.sh $<TARGET_FILE:quillet_app>)
set_tests_properties(install_quiet_start PROPERTIES TIMEOUT 120)

# cmake --install into a staging directory, its files and their validators.
add_test(NAME install_staged
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_staged PROPERTIES TIMEOUT 300)

# The command line's reading, before any window exists.
quillet_add_test(install_commandline_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/commandline_test.cpp)
target_link_libraries(install_commandline_test PRIVATE quillet)

# The Debian package CPack makes from the same install rules: its files, its
# control fields and lintian's verdict.
add_test(NAME install_debian_package
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/deb_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(install_debian_package PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)

# The demo Zope of run.sh --demo, set up offline from a folder of wheels (the
# workplace's, where there is one) into a temporary cache directory; skipped
# without it.
set(QUILLET_ZOPE_WHEELS_DIR "${PROJECT_SOURCE_DIR}/../shared/zope/wheels" CACHE PATH
    "A folder of wheels with Zope and Products.PythonScripts for the demo's offline test")
add_test(NAME install_demo_zope
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/demo_test.sh ${PROJECT_SOURCE_DIR} ${QUILLET_ZOPE_WHEELS_DIR})
set_tests_properties(install_demo_zope PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77)
