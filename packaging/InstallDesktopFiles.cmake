# Run by `cmake --install`: writes the menu entry for the prefix being
# installed to and renders the larger icons. Expects BRIMVEX_APP_ID,
# BRIMVEX_SOURCE_DIR, BRIMVEX_STAGING_DIR, BRIMVEX_ICON_SCALER,
# BRIMVEX_ICON_SIZES, BRIMVEX_BINDIR and BRIMVEX_DATADIR.

# Install directories may be given relative to the prefix or absolute.
macro(brimvex_prefixed out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}")
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
endmacro()

brimvex_prefixed(bindir "${BRIMVEX_BINDIR}")
brimvex_prefixed(datadir "${BRIMVEX_DATADIR}")
set(launcher "${bindir}/brimvex")

# TryExec takes the path as a plain string; Exec is a command line, where a
# path with blanks or shell specials is quoted and "%" is a field code.
string(REPLACE "%" "%%" exec "${launcher}")
if(exec MATCHES "[^A-Za-z0-9_./+,:@=-]")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    set(exec "\"${exec}\"")
    # The desktop file's own string escaping comes on top of the quoting.
    string(REPLACE "\\" "\\\\" exec "${exec}")
endif()
set(BRIMVEX_DESKTOP_EXEC "${exec}")
set(BRIMVEX_DESKTOP_TRYEXEC "${launcher}")
configure_file("${BRIMVEX_SOURCE_DIR}/packaging/${BRIMVEX_APP_ID}.desktop.in"
    "${BRIMVEX_STAGING_DIR}/${BRIMVEX_APP_ID}.desktop" @ONLY)
file(INSTALL "${BRIMVEX_STAGING_DIR}/${BRIMVEX_APP_ID}.desktop"
    DESTINATION "${datadir}/applications")

foreach(size IN LISTS BRIMVEX_ICON_SIZES)
    set(icon "${BRIMVEX_STAGING_DIR}/${size}x${size}/${BRIMVEX_APP_ID}.png")
    file(MAKE_DIRECTORY "${BRIMVEX_STAGING_DIR}/${size}x${size}")
    execute_process(
        COMMAND "${BRIMVEX_ICON_SCALER}" "${BRIMVEX_SOURCE_DIR}/data/brimvex.png" "${icon}" ${size}
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Could not render the ${size}x${size} icon from data/brimvex.png")
    endif()
    file(INSTALL "${icon}" DESTINATION "${datadir}/icons/hicolor/${size}x${size}/apps")
endforeach()
