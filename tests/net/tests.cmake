# The request text, the markup conversions and the answer reader.
quillet_add_test(net_xmlrpc_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/xmlrpc_test.cpp)
# The transport against a raw loopback server that sends crafted bytes.
quillet_add_test(net_transport_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/transport_test.cpp ${CMAKE_CURRENT_LIST_DIR}/RawServer.h)
# Every server operation against the Zope test double.
quillet_add_test(net_zope_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/zope_ops_test.cpp)
# The reader of shaped answers and the writer of typed parameters.
quillet_add_test(net_rpcvalue_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/rpcvalue_test.cpp)
