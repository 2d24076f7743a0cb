# Install rules and the Debian package: the two programs, the desktop entry, the icon in the hicolor
# theme and the AppStream metainfo. Everything else the programs read is compiled in.
include(GNUInstallDirs)

set(SONVIA_APP_ID invalid.sonvia.Sonvia)
set(pkg ${CMAKE_SOURCE_DIR}/packaging)

# PNG icons rendered from the SVG at build time.
add_executable(sonvia-render-icon ${pkg}/render_icon.cpp)
target_link_libraries(sonvia-render-icon PRIVATE sonvia_flags Qt6::Gui Qt6::Svg)
set(icon_svg ${CMAKE_SOURCE_DIR}/resources/shell/images/app_icon.svg)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_sizes 48 128 256)
set(icon_pngs "")
foreach(s IN LISTS icon_sizes)
  list(APPEND icon_pngs ${icon_dir}/${s}/sonvia.png)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND sonvia-render-icon ${icon_svg} ${icon_dir} ${icon_sizes}
  DEPENDS sonvia-render-icon ${icon_svg}
  COMMENT "Rendering the application icon")
add_custom_target(sonvia_icons ALL DEPENDS ${icon_pngs})

install(TARGETS sonvia sonvia-overlay sonvia-probeworker RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${pkg}/sonvia.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg}/${SONVIA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(s IN LISTS icon_sizes)
  install(FILES ${icon_dir}/${s}/sonvia.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps)
endforeach()
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME sonvia.svg)

# cpack -G DEB: the run-time libraries come from dpkg-shlibdeps; ffmpeg is run as a program.
set(CPACK_PACKAGE_NAME sonvia)
set(CPACK_PACKAGE_VENDOR Sonvia)
set(CPACK_PACKAGE_CONTACT "Sonvia <sonvia@sonvia.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Music player with synchronised lyrics")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libmpv is loaded with dlopen, so shlibdeps does not see it: its package (libmpv<major>) is named here.
string(REGEX MATCH "^[0-9]+" mpv_major "${MPV_VERSION}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, libmpv${mpv_major}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, xdg-utils, fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
include(CPack)
