# What `cmake --install` puts where, and the Debian package `cpack -G DEB`
# builds from the same rules. The program finds its data files as
# share/pelinor beside its bin folder (src/ui/common/data_files.cpp), so the layout
# below is relative to one prefix.
include(GNUInstallDirs)

set(pelinor_data_dir ${CMAKE_INSTALL_DATADIR}/pelinor)
set(pelinor_desktop_id org.example.Pelinor)

# The desktop program exists once src/app builds it; the tool always does.
foreach(program pelinor pelinor-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help/ DESTINATION ${pelinor_data_dir}/help
        FILES_MATCHING PATTERN "*.html" PATTERN "*.css")
# The splash picture is optional: without it the splash shows its buttons only.
install(FILES ${PROJECT_SOURCE_DIR}/data/splash.jpg DESTINATION ${pelinor_data_dir} OPTIONAL)

set(desktop_dir ${PROJECT_SOURCE_DIR}/data/desktop)
install(FILES ${desktop_dir}/${pelinor_desktop_id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The web site (the cache value PELINOR_WEB_SITE of the windows, src/ui) is
# the homepage of the AppStream data, which describe the desktop program.
if(DEFINED PELINOR_WEB_SITE)
  configure_file(${desktop_dir}/${pelinor_desktop_id}.metainfo.xml
                 ${PROJECT_BINARY_DIR}/${pelinor_desktop_id}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pelinor_desktop_id}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
install(FILES ${desktop_dir}/pelinor-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME pelinor.xml)
install(FILES ${PROJECT_SOURCE_DIR}/src/ui/common/icons/program.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME pelinor.svg)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelinor RENAME copyright)

# Debian package. The desktop, MIME and icon caches are refreshed by the
# triggers of desktop-file-utils, shared-mime-info and the icon theme, so the
# package needs no maintainer scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelinor)
set(CPACK_PACKAGE_VENDOR Tarvik)
set(CPACK_PACKAGE_CONTACT "Tarvik <pelinor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "organiser for short notes with reminders (Russian interface)")
set(CPACK_PACKAGE_DESCRIPTION
    "Pelinor keeps short notes in a tree of folders inside one base file:
each note has a name, topic, participants, plain text, a category, an
optional reminder and expiry date. It offers due reminders and expired
notes when a base is opened, continuations, a pocket for gathering notes,
search, backups, text export, printing and synchronisation with another
base. pelinor-cli works on a base from scripts.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(DEFINED PELINOR_WEB_SITE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PELINOR_WEB_SITE}")
endif()
# The run-time libraries are found by dpkg-shlibdeps from what the programs
# link. The icons are SVG drawn through QIcon, whose SVG plugins Qt loads at
# run time without a link to them, and Qt's Russian texts are files Qt
# reads, so their packages are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-translations-l10n")
# Help pages, printouts and the web site open with the desktop's opener;
# notes may hold emoji, which many desktops have no font for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-noto-color-emoji")
include(CPack)
