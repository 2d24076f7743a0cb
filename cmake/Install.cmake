# Install rules and the Debian package: the three programs with their manual pages, the desktop
# entry, the icon in the hicolor theme, the AppStream metainfo, the copyright file and the
# changelog. Everything else the programs read is compiled in.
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

# Manual pages and the changelog, compressed as Debian installs them (gzip -n: no name or time
# inside, so the package is reproducible).
set(doc_out ${CMAKE_BINARY_DIR}/packaging)
set(doc_gz "")
foreach(page sonvia sonvia-overlay sonvia-probeworker)
  list(APPEND doc_gz ${doc_out}/${page}.1.gz)
  add_custom_command(OUTPUT ${doc_out}/${page}.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_out}
    COMMAND gzip -9nc ${pkg}/man/${page}.1 > ${doc_out}/${page}.1.gz
    DEPENDS ${pkg}/man/${page}.1 VERBATIM)
  install(FILES ${doc_out}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
list(APPEND doc_gz ${doc_out}/changelog.gz)
add_custom_command(OUTPUT ${doc_out}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_out}
  COMMAND gzip -9nc ${pkg}/changelog > ${doc_out}/changelog.gz
  DEPENDS ${pkg}/changelog VERBATIM)
add_custom_target(sonvia_docs ALL DEPENDS ${doc_gz})
install(FILES ${doc_out}/changelog.gz ${pkg}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sonvia)

# cpack -G DEB: the run-time libraries come from dpkg-shlibdeps; ffmpeg is run as a program.
set(CPACK_PACKAGE_NAME sonvia)
set(CPACK_PACKAGE_VENDOR Sonvia)
set(CPACK_PACKAGE_CONTACT "Sonvia <sonvia@sonvia.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music player with synchronised lyrics")
# The control file's extended description (CPack indents each line and marks the empty one).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Sonvia plays local and streamed audio and video through libmpv. It keeps a
library, playlists and a play history, and shows line and word timed lyrics
in its window and in an always-on-top desktop lyric.

It plays from WebDAV servers and cloud drives, offers remote control and
casting on the local network through a plugin, and connects to a server of
the user's choice for accounts and synchronised playlists; no server is set
by default.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libmpv is loaded with dlopen, so shlibdeps does not see it: its package (libmpv<major>) is named here.
string(REGEX MATCH "^[0-9]+" mpv_major "${MPV_VERSION}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, libmpv${mpv_major}")
# So are the libraries only a few features open at their first use (src/core/system/late_library.*):
# the packages that hold their files.
foreach(file IN LISTS SONVIA_LATE_LIBRARY_FILES)
  execute_process(COMMAND dpkg-query -S ${file} OUTPUT_VARIABLE owner ERROR_QUIET)
  string(REGEX MATCH "^([^:,]+)" package "${owner}")
  if(package)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
  endif()
endforeach()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, xdg-utils, fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
# Folders as Debian makes them (0755), whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
include(CPack)
