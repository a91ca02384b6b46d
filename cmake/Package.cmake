# Installing the game and `make package`: a Debian package with the program, its assets and
# the generated sounds, a desktop entry and an icon for the desktop's menu, and a manual page
# made from --help. The installed program finds its data under the same prefix
# (share/dusklore/, see DefaultRuntimeOptions), so the package works from any root.
include(GNUInstallDirs)

set(DUSK_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/dusklore)
file(RELATIVE_PATH DUSK_INSTALLED_DATA /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${DUSK_DATA_DESTINATION})
target_compile_definitions(dusk_core PRIVATE DUSK_INSTALLED_DATA="${DUSK_INSTALLED_DATA}")

install(TARGETS dusklore RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${DUSK_DATA_DESTINATION}/assets)
install(DIRECTORY ${DUSK_GEN_DIR}/resources/ DESTINATION ${DUSK_DATA_DESTINATION}/generated/resources)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dusklore.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Drawn by tools/make_icon.py.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dusklore.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

# The manual page, section 6 (games), from the program's own --help and --version.
find_program(DUSK_HELP2MAN help2man)
if(DUSK_HELP2MAN)
  set(DUSK_MANPAGE ${CMAKE_BINARY_DIR}/dusklore.6.gz)
  add_custom_command(
    OUTPUT ${DUSK_MANPAGE}
    COMMAND ${DUSK_HELP2MAN} --no-info --section 6 --name "a short first-person horror adventure"
            --include ${CMAKE_SOURCE_DIR}/packaging/dusklore.h2m --output dusklore.6 $<TARGET_FILE:dusklore>
    COMMAND gzip -9nf dusklore.6
    DEPENDS dusklore ${CMAKE_SOURCE_DIR}/packaging/dusklore.h2m
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Writing the manual page from --help")
  add_custom_target(dusk_manpage ALL DEPENDS ${DUSK_MANPAGE})
  install(FILES ${DUSK_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "help2man not found: no manual page (scripts/install-deps installs it)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dusklore)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "short first-person horror adventure")
set(CPACK_PACKAGE_DESCRIPTION
    "On the night of his eighth birthday a boy is given a doll that talks. She leads him \
through his parents' dark house and into the closets, which are not closets any more. \
Nine chapters and an ending, in first person or over the shoulder, played with mouse \
and keyboard, a gamepad or touch, in 33 languages.")
set(CPACK_PACKAGE_CONTACT "Dusklore developers <dusklore@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts are found through fontconfig, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk")
# The reminders reach the desktop through notify-send, run by a user timer; the game plays
# without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libnotify-bin")
# The sounds make up most of the package; gzip keeps `make package` quick.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_STRIP_FILES ON)
include(CPack)
