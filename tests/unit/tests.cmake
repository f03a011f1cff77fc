quillet_add_test(unit_stringlib_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/stringlib_test.cpp)
quillet_add_test(unit_textdiff_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/textdiff_test.cpp)
