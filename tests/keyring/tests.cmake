# The keyring: the keyring unit itself (no widget library) and the settings
# window and main window over it.  Each case runs in a D-Bus session of its
# own with a private Secret Service (keyring_session.sh), where it may lock
# the keyring, stop or end the daemon without touching the next case.
add_library(quillet_keyring_session STATIC
  ${CMAKE_CURRENT_LIST_DIR}/KeyringSession.h ${CMAKE_CURRENT_LIST_DIR}/KeyringSession.cpp)
target_link_libraries(quillet_keyring_session PUBLIC quillet_lib GTest::gtest)

quillet_add_test(keyring_tests KEYRING SOURCES ${CMAKE_CURRENT_LIST_DIR}/KeyringTest.cpp)
target_link_libraries(keyring_tests PRIVATE quillet_keyring_session)

find_package(Qt6 REQUIRED COMPONENTS Test)
quillet_add_test(keyring_settings_tests GUI KEYRING SOURCES ${CMAKE_CURRENT_LIST_DIR}/KeyringSettingsTest.cpp)
target_link_libraries(keyring_settings_tests PRIVATE quillet_keyring_session Qt6::Test)
