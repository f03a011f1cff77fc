# What `cmake --install build` puts in place (under CMAKE_INSTALL_PREFIX,
# /usr/local unless told otherwise): the program, its desktop entry, its
# icon in the hicolor theme, its AppStream metadata and its manual page.  The
# PNG icons are rendered from the SVG at build time with rsvg-convert
# (librsvg2-bin); the manual page is compressed as Debian wants it (gzip -9,
# without name or time stamp).
include(GNUInstallDirs)

set(QUILLET_APP_ID io.github.quillet.Quillet)
set(QUILLET_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(QUILLET_ICON_SIZES 16 22 24 32 48 64 128 256)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(_quillet_pngs)
foreach(size ${QUILLET_ICON_SIZES})
  set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/${QUILLET_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --format=png
            --output=${png} ${QUILLET_DATA_DIR}/${QUILLET_APP_ID}.svg
    DEPENDS ${QUILLET_DATA_DIR}/${QUILLET_APP_ID}.svg
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  list(APPEND _quillet_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(quillet_icons ALL DEPENDS ${_quillet_pngs})

install(TARGETS quillet_app RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QUILLET_DATA_DIR}/${QUILLET_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUILLET_DATA_DIR}/${QUILLET_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${QUILLET_DATA_DIR}/${QUILLET_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

find_program(GZIP gzip REQUIRED)
set(_quillet_man ${CMAKE_CURRENT_BINARY_DIR}/man/quillet.1.gz)
add_custom_command(
  OUTPUT ${_quillet_man}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
  COMMAND ${GZIP} -9nc ${QUILLET_DATA_DIR}/quillet.1 > ${_quillet_man}
  DEPENDS ${QUILLET_DATA_DIR}/quillet.1
  COMMENT "Compressing the manual page")
add_custom_target(quillet_manpage ALL DEPENDS ${_quillet_man})
install(FILES ${_quillet_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
