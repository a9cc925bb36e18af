# Installs Brimvex! as a desktop game under CMAKE_INSTALL_PREFIX. By default:
#
#   bin/brimvex                                   launcher (POSIX sh)
#   libexec/brimvex/brimvex                       the game itself
#   share/brimvex/data/                           pictures and sounds
#   share/applications/<id>.desktop               menu entry
#   share/icons/hicolor/{32x32,128x128,256x256}/apps/<id>.png
#   share/metainfo/<id>.metainfo.xml              AppStream description
#   share/man/man6/brimvex.6                      manual page
#
# The first three are cache variables, so that a distribution package can put
# them where its own rules want games (debian/rules uses games,
# lib/games/brimvex and share/games/brimvex). Each may be relative to the
# prefix or absolute.
#
# The game reads data/ and writes savegame.dat relative to its working
# directory, so it is never started inside the prefix: the launcher runs it in
# a per-user directory whose `data` links back here. Nothing is written into
# the prefix after installation.

include(GNUInstallDirs)

set(BRIMVEX_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Where the brimvex launcher goes (relative to the prefix or absolute)")
set(BRIMVEX_INSTALL_GAMEDIR ${CMAKE_INSTALL_LIBEXECDIR}/brimvex CACHE STRING
    "Directory of the game's own executable, which only the launcher runs")
set(BRIMVEX_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATADIR}/brimvex CACHE STRING
    "Directory whose data/ holds the game's pictures and sounds")

set(BRIMVEX_APP_ID io.github.brimvex.Brimvex)
set(BRIMVEX_GAME_DIR ${BRIMVEX_INSTALL_GAMEDIR})
set(BRIMVEX_DATA_DIR ${BRIMVEX_INSTALL_GAMEDATADIR}/data)
set(BRIMVEX_ICON_SIZES 128 256)

install(TARGETS brimvex RUNTIME DESTINATION ${BRIMVEX_GAME_DIR})
# All of data/, the licence of the fonts included.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${BRIMVEX_DATA_DIR})

# The launcher finds the game and the data relative to its own directory, so
# the installed tree keeps working when it is moved to another prefix as a whole.
foreach(kind BINDIR GAMEDIR GAMEDATADIR)
    if(IS_ABSOLUTE "${BRIMVEX_INSTALL_${kind}}")
        set(brimvex_full_${kind} "${BRIMVEX_INSTALL_${kind}}")
    else()
        set(brimvex_full_${kind} "${CMAKE_INSTALL_PREFIX}/${BRIMVEX_INSTALL_${kind}}")
    endif()
endforeach()
file(RELATIVE_PATH BRIMVEX_BIN_TO_GAME
    ${brimvex_full_BINDIR} ${brimvex_full_GAMEDIR}/brimvex)
file(RELATIVE_PATH BRIMVEX_BIN_TO_DATA
    ${brimvex_full_BINDIR} ${brimvex_full_GAMEDATADIR}/data)
configure_file(${PROJECT_SOURCE_DIR}/packaging/brimvex.sh.in
    ${PROJECT_BINARY_DIR}/packaging/brimvex @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/brimvex DESTINATION ${BRIMVEX_INSTALL_BINDIR})

set(BRIMVEX_MAN_DATA_DIR ${brimvex_full_GAMEDATADIR}/data)
configure_file(${PROJECT_SOURCE_DIR}/packaging/brimvex.6.in
    ${PROJECT_BINARY_DIR}/packaging/brimvex.6 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/brimvex.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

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
set(BRIMVEX_BINDIR \"${BRIMVEX_INSTALL_BINDIR}\")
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
            ${BRIMVEX_INSTALL_BINDIR} ${BRIMVEX_INSTALL_GAMEDIR} ${BRIMVEX_INSTALL_GAMEDATADIR}
            ${CMAKE_INSTALL_DATADIR} ${CMAKE_INSTALL_MANDIR} "${BRIMVEX_ICON_SIZE_WORDS}")
    set_tests_properties(install.layout PROPERTIES LABELS install TIMEOUT 120)

    # Builds the Debian packages of the commit twice in a clean chroot and
    # checks them; needs sbuild, mmdebstrap, autopkgtest, lintian and
    # Debian's archive (scripts/packages-test.txt). The chroot is kept in the
    # checkout's build-deb/ between runs.
    add_test(NAME package.deb
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/deb_test.sh ${PROJECT_BINARY_DIR}/deb-package)
    # The longest test by far, and mostly waiting on the archive: started
    # first, it runs beside the others instead of after them. A tree without
    # git history (no commit to package) skips it.
    set_tests_properties(package.deb PROPERTIES LABELS deb TIMEOUT 2400 COST 100000
        SKIP_RETURN_CODE 77)
endif()
