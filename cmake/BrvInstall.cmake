# Installing the game like a desktop application, and its Debian package.
#
#   cmake --install build --prefix /usr        (or DESTDIR=... for a staged tree)
#   cpack --config build/CPackConfig.cmake     (./run.sh package)
#
# The game looks for its data in bin/../share/brellhaven (DataFolderFor), so the programs go
# to bin/ and everything they read to share/brellhaven/ below the same prefix.

include(GNUInstallDirs)
set(BRV_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/brellhaven)
set(BRV_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(BRV_STAGE ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS brellhaven brvtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Debian keeps games in /usr/games: the game is there too, as a link to bin/ (a link, so the
# program's own path, and with it its data folder, stays bin/../share/brellhaven).
file(MAKE_DIRECTORY ${BRV_STAGE})
file(CREATE_LINK ../${CMAKE_INSTALL_BINDIR}/brellhaven ${BRV_STAGE}/brellhaven SYMBOLIC)
install(FILES ${BRV_STAGE}/brellhaven DESTINATION games)

# The data as the build leaves it in build/bin; data files are never executable.
set(BRV_DATA_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(BRV_FOLDER_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(FILES ${BRV_BIN_DIR}/july1.brv ${BRV_BIN_DIR}/july2.brv ${BRV_BIN_DIR}/july3.brv
        DESTINATION ${BRV_INSTALL_DATA} PERMISSIONS ${BRV_DATA_PERMISSIONS})
install(DIRECTORY ${BRV_BIN_DIR}/BMP ${BRV_BIN_DIR}/SOUND ${BRV_BIN_DIR}/VIDEO ${BRV_BIN_DIR}/INFO
        DESTINATION ${BRV_INSTALL_DATA}
        FILE_PERMISSIONS ${BRV_DATA_PERMISSIONS} DIRECTORY_PERMISSIONS ${BRV_FOLDER_PERMISSIONS})

# The desktop's view of the game: menu entry, icons, software centre data, manual pages.
install(FILES ${BRV_PACKAGING}/brellhaven.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BRV_PACKAGING}/com.tessalyoffice.brellhaven.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${BRV_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        FILE_PERMISSIONS ${BRV_DATA_PERMISSIONS} DIRECTORY_PERMISSIONS ${BRV_FOLDER_PERMISSIONS})

# Manual pages and the changelog go compressed, without a time stamp in the gzip header.
find_program(BRV_GZIP gzip REQUIRED)
set(BRV_COMPRESSED)
foreach(page brvtool.1 brellhaven.6 changelog)
  add_custom_command(
    OUTPUT ${BRV_STAGE}/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BRV_STAGE}
    COMMAND ${BRV_GZIP} -9nc ${BRV_PACKAGING}/${page} > ${BRV_STAGE}/${page}.gz
    DEPENDS ${BRV_PACKAGING}/${page}
    COMMENT "Compressing ${page}"
    VERBATIM)
  list(APPEND BRV_COMPRESSED ${BRV_STAGE}/${page}.gz)
endforeach()
add_custom_target(brv_packaging_files ALL DEPENDS ${BRV_COMPRESSED})
install(FILES ${BRV_STAGE}/brvtool.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${BRV_STAGE}/brellhaven.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${BRV_PACKAGING}/copyright ${BRV_STAGE}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brellhaven)

# The Debian package. Library dependencies come from dpkg-shlibdeps; the rest are what the
# game loads at run time: Qt's X11 platform plugin, the fonts it draws text in and a General
# MIDI sound font for the marches.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brellhaven)
set(CPACK_PACKAGE_VENDOR "Tessaly Office")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time simulation of three days of battle in 1863")
set(CPACK_PACKAGE_DESCRIPTION
    "1863: Brellhaven is a real-time simulation of an invented three-day battle
around the town of Brellhaven, July 1 to 3, 1863. Command the Union, the
Confederacy or both on a period battle map: select brigades, divisions or
corps, drag their paths, aim, engage and entrench while the clock runs, in
historical play or free play against the computer.
.
The package also holds brvtool, which checks, dumps and plays the game files
without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tessaly Office <games@tessalyoffice.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2, timgm6mb-soundfont | fluid-soundfont-gm")
include(CPack)
