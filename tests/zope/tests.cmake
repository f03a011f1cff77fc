# The Zope test double itself, driven over loopback with plain libcurl: the
# answers every other test relies on must be the ones a real Zope 5.13 gives.
quillet_add_test(zope_double_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DoubleClient.h
  ${CMAKE_CURRENT_LIST_DIR}/double_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/double_kinds_test.cpp
)

# The double beside a real Zope 5.13 on the requests Quillet sends; it needs
# the real server (skipped, 77, without one).
add_test(NAME zope_compare_servers COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/compare_servers.py)
set_tests_properties(zope_compare_servers PROPERTIES SKIP_RETURN_CODE 77)
if(COMMAND quillet_needs_real_zope)
  quillet_needs_real_zope(zope_compare_servers)
endif()

# The real server's front builds a folder over plain HTTP exactly as over
# XML-RPC: both ways side by side on the run's real Zope (XML-RPC on).
add_test(NAME zope_real_front_build COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/real_front_build_test.py)
set_tests_properties(zope_real_front_build PROPERTIES SKIP_RETURN_CODE 77)
if(COMMAND quillet_needs_real_zope)
  quillet_needs_real_zope(zope_real_front_build)
endif()
