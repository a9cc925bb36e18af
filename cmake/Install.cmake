# Installs Brimvex! as a desktop game under CMAKE_INSTALL_PREFIX:
#
#   bin/brimvex                                   launcher (POSIX sh)
#   libexec/brimvex/brimvex                       the game itself
#   share/brimvex/data/                           pictures and sounds
#   share/applications/<id>.desktop               menu entry
#   share/icons/hicolor/{32x32,128x128,256x256}/apps/<id>.png
#   share/metainfo/<id>.metainfo.xml              AppStream description
#
# The game reads data/ and writes savegame.dat relative to its working
# directory, so it is never started inside the prefix: the launcher runs it in
# a per-user directory whose `data` links back here. Nothing is written into
# the prefix after installation.

include(GNUInstallDirs)

set(BRIMVEX_APP_ID io.github.brimvex.Brimvex)
set(BRIMVEX_GAME_DIR ${CMAKE_INSTALL_LIBEXECDIR}/brimvex)
set(BRIMVEX_DATA_DIR ${CMAKE_INSTALL_DATADIR}/brimvex/data)
set(BRIMVEX_ICON_SIZES 128 256)

install(TARGETS brimvex RUNTIME DESTINATION ${BRIMVEX_GAME_DIR})
# All of data/, the licence of the fonts included.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${BRIMVEX_DATA_DIR})

# The launcher finds the game and the data relative to its own directory, so
# the installed tree keeps working when it is moved to another prefix as a whole.
file(RELATIVE_PATH BRIMVEX_BIN_TO_GAME
    ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/brimvex/brimvex)
file(RELATIVE_PATH BRIMVEX_BIN_TO_DATA
    ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/brimvex/data)
configure_file(${PROJECT_SOURCE_DIR}/packaging/brimvex.sh.in
    ${PROJECT_BINARY_DIR}/packaging/brimvex @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/brimvex DESTINATION ${CMAKE_INSTALL_BINDIR})

configure_file(${PROJECT_SOURCE_DIR}/packaging/${BRIMVEX_APP_ID}.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/packaging/${BRIMVEX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${BRIMVEX_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${PROJECT_SOURCE_DIR}/data/brimvex.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
    RENAME ${BRIMVEX_APP_ID}.png)

# The larger icons are blown up from the 32x32 art when installing, and the
# menu entry gets the launcher's path under the prefix actually installed to
# (`cmake --install --prefix` may differ from the configured one).
add_executable(brimvex_icon_scaler ${PROJECT_SOURCE_DIR}/packaging/IconScaler.cpp)
target_link_libraries(brimvex_icon_scaler PRIVATE sfml-graphics brimvex_warnings)
install(CODE "
set(BRIMVEX_APP_ID \"${BRIMVEX_APP_ID}\")
set(BRIMVEX_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
set(BRIMVEX_STAGING_DIR \"${PROJECT_BINARY_DIR}/packaging/staging\")
set(BRIMVEX_ICON_SCALER \"$<TARGET_FILE:brimvex_icon_scaler>\")
set(BRIMVEX_ICON_SIZES \"${BRIMVEX_ICON_SIZES}\")
set(BRIMVEX_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(BRIMVEX_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
include(\"${PROJECT_SOURCE_DIR}/packaging/InstallDesktopFiles.cmake\")
")

# `cmake --build <dir> --target uninstall` removes what the last install put in
# place (listed in install_manifest.txt). The players' own directories under
# ~/.local/share/brimvex, with their best scores, are left alone.
if(NOT TARGET uninstall)
    add_custom_target(uninstall
        COMMAND ${CMAKE_COMMAND}
            -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
            -P ${PROJECT_SOURCE_DIR}/packaging/Uninstall.cmake
        COMMENT "Removing the installed files of Brimvex!")
endif()

if(BRIMVEX_TESTS)
    string(REPLACE ";" " " BRIMVEX_ICON_SIZE_WORDS "${BRIMVEX_ICON_SIZES}")
    add_test(NAME install.layout
        COMMAND sh ${PROJECT_SOURCE_DIR}/tests/install/install_test.sh
            ${PROJECT_BINARY_DIR} ${BRIMVEX_APP_ID}
            ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBEXECDIR} ${CMAKE_INSTALL_DATADIR}
            "${BRIMVEX_ICON_SIZE_WORDS}")
    set_tests_properties(install.layout PROPERTIES LABELS install TIMEOUT 120)
endif()
