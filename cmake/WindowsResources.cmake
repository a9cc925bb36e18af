# The Windows resources of brimvex.exe (src/app/platform/win32/brimvex.rc.in):
# the icon packed from the asset generator's committed images, the version of
# this project, the names, the copyright line of LICENSE and the manifest.

find_program(BRIMVEX_ICOTOOL icotool REQUIRED)

set(BRIMVEX_PUBLISHER "The Brimvex! developers")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE BRIMVEX_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)

# 32-bit colour with alpha for every size (icotool would pick fewer colours
# where the art has few); the 256 px image as PNG, as Windows stores it.
set(brimvex_icon_dir ${PROJECT_SOURCE_DIR}/packaging/windows/icon)
set(BRIMVEX_ICON ${PROJECT_BINARY_DIR}/windows/brimvex.ico)
add_custom_command(OUTPUT ${BRIMVEX_ICON}
    COMMAND ${BRIMVEX_ICOTOOL} -c -b 32 -o ${BRIMVEX_ICON}
        ${brimvex_icon_dir}/brimvex-16.png ${brimvex_icon_dir}/brimvex-24.png
        ${brimvex_icon_dir}/brimvex-32.png ${brimvex_icon_dir}/brimvex-48.png
        -r ${brimvex_icon_dir}/brimvex-256.png
    DEPENDS ${brimvex_icon_dir}/brimvex-16.png ${brimvex_icon_dir}/brimvex-24.png
        ${brimvex_icon_dir}/brimvex-32.png ${brimvex_icon_dir}/brimvex-48.png
        ${brimvex_icon_dir}/brimvex-256.png
    COMMENT "Packing the Windows icon"
    VERBATIM)
add_custom_target(brimvex_windows_icon DEPENDS ${BRIMVEX_ICON})

set(BRIMVEX_MANIFEST ${PROJECT_BINARY_DIR}/windows/brimvex.manifest)
configure_file(${PROJECT_SOURCE_DIR}/src/app/platform/win32/brimvex.manifest.in
    ${BRIMVEX_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/src/app/platform/win32/brimvex.rc.in
    ${PROJECT_BINARY_DIR}/windows/brimvex.rc @ONLY)

enable_language(RC)
target_sources(brimvex PRIVATE ${PROJECT_BINARY_DIR}/windows/brimvex.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/windows/brimvex.rc PROPERTIES
    OBJECT_DEPENDS "${BRIMVEX_ICON};${BRIMVEX_MANIFEST}")
add_dependencies(brimvex brimvex_windows_icon)
