# What cmake --install puts where, in the places the filesystem hierarchy gives a desktop game:
#   games/glitterpot, bin/glitterpot (a link to it)     the program (src/CMakeLists.txt)
#   share/glitterpot/assets/                            what it loads (found as ../share/glitterpot/assets)
#   share/applications/<id>.desktop                     the menu entry
#   share/metainfo/<id>.metainfo.xml                    the software centres' description
#   share/icons/hicolor/{scalable,NxN}/apps/<id>.*      the icon, drawn in dist/icon.svg
#   share/man/man6/glitterpot.6.gz                      the manual page
#   share/doc/glitterpot/{copyright,changelog.gz}       what a Debian package carries
set(GP_DIST "${PROJECT_SOURCE_DIR}/dist")
set(GP_DIST_OUT "${CMAKE_BINARY_DIR}/dist")
set(GP_ICON_SIZES 16 24 32 48 64 128 256 512)

# The release date as RFC 2822 wants it in the Debian changelog ("Mon, 04 Jan 2027").
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _date "${GP_RELEASE_DATE}")
if(NOT _date)
  message(FATAL_ERROR "GP_RELEASE_DATE must be YYYY-MM-DD, not '${GP_RELEASE_DATE}'")
endif()
set(_y ${CMAKE_MATCH_1})
math(EXPR _m "${CMAKE_MATCH_2}")
math(EXPR _d "${CMAKE_MATCH_3}")
# Zeller's congruence: January and February count as months 13 and 14 of the year before.
set(_zy ${_y})
set(_zm ${_m})
if(_m LESS 3)
  math(EXPR _zm "${_m} + 12")
  math(EXPR _zy "${_y} - 1")
endif()
math(EXPR _weekday "(${_d} + (13 * (${_zm} + 1)) / 5 + ${_zy} % 100 + (${_zy} % 100) / 4 + (${_zy} / 100) / 4 + 5 * (${_zy} / 100)) % 7")
set(_days Sat Sun Mon Tue Wed Thu Fri)
list(GET _days ${_weekday} _dayname)
math(EXPR _mi "${_m} - 1")
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _months ${_mi} _monthname)
set(GP_RELEASE_DATE_RFC2822 "${_dayname}, ${CMAKE_MATCH_3} ${_monthname} ${_y} 00:00:00 +0000")

configure_file("${GP_DIST}/glitterpot.desktop.in" "${GP_DIST_OUT}/${GP_APP_ID}.desktop" @ONLY)
configure_file("${GP_DIST}/glitterpot.metainfo.xml.in" "${GP_DIST_OUT}/${GP_APP_ID}.metainfo.xml" @ONLY)
configure_file("${GP_DIST}/glitterpot.6.in" "${GP_DIST_OUT}/glitterpot.6" @ONLY)
configure_file("${GP_DIST}/changelog.in" "${GP_DIST_OUT}/changelog" @ONLY)

# Compressed as Debian wants them: -n leaves out the name and time, so the bytes are repeatable.
find_program(GP_GZIP gzip REQUIRED)
set(GP_DIST_FILES)
foreach(name glitterpot.6 changelog)
  add_custom_command(OUTPUT "${GP_DIST_OUT}/${name}.gz"
                     COMMAND ${GP_GZIP} -9nf -k "${GP_DIST_OUT}/${name}"
                     DEPENDS "${GP_DIST_OUT}/${name}" VERBATIM)
  list(APPEND GP_DIST_FILES "${GP_DIST_OUT}/${name}.gz")
endforeach()

# The icon's PNG sizes, rasterised by librsvg as the pictures are (artbake).
if(TARGET artbake)
  set(GP_ICON_PNGS)
  foreach(size IN LISTS GP_ICON_SIZES)
    list(APPEND GP_ICON_PNGS "${GP_DIST_OUT}/icon/${size}x${size}.png")
  endforeach()
  string(REPLACE ";" "," _sizes "${GP_ICON_SIZES}")
  add_custom_command(OUTPUT ${GP_ICON_PNGS}
                     COMMAND artbake --icon "${GP_DIST}/icon.svg" --sizes ${_sizes} --out "${GP_DIST_OUT}/icon"
                     DEPENDS artbake "${GP_DIST}/icon.svg" VERBATIM)
  list(APPEND GP_DIST_FILES ${GP_ICON_PNGS})
  foreach(size IN LISTS GP_ICON_SIZES)
    install(FILES "${GP_DIST_OUT}/icon/${size}x${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME "${GP_APP_ID}.png")
  endforeach()
else()
  message(WARNING "The icon's PNG sizes need the artbake tool (GP_BUILD_TOOLS=ON); only the scalable icon is installed")
endif()
add_custom_target(gp_dist ALL DEPENDS ${GP_DIST_FILES})

# The game loads only the baked art, never the drawings it was baked from (*.svg, and assets/ui
# holds nothing else); the fonts' licences are in the copyright file.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION "${GP_INSTALL_DATA_DIR}/assets"
        PATTERN "*.svg" EXCLUDE PATTERN "README.md" EXCLUDE PATTERN "*-LICENSE.txt" EXCLUDE
        REGEX "/assets/ui$" EXCLUDE)
install(FILES "${GP_DIST_OUT}/${GP_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${GP_DIST_OUT}/${GP_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${GP_DIST}/icon.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${GP_APP_ID}.svg")
install(FILES "${GP_DIST_OUT}/glitterpot.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${GP_DIST}/copyright" "${GP_DIST_OUT}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
