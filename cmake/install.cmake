# What `cmake --install` puts in place, and the Debian package made of it (`cpack -G DEB`).
include(GNUInstallDirs)

install(TARGETS zephyr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS zephyr-guard RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zephyr)
# The SDL display's module, which the program loads from the guard's folder.
install(TARGETS zephyr-sdl LIBRARY DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zephyr)
# A stripped install (cpack's, or --strip) also loses the sections strip keeps, as dh_strip does.
foreach(program IN ITEMS ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:zephyr>
                         ${CMAKE_INSTALL_LIBEXECDIR}/zephyr/$<TARGET_FILE_NAME:zephyr-guard>
                         ${CMAKE_INSTALL_LIBEXECDIR}/zephyr/$<TARGET_FILE_NAME:zephyr-sdl>)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program}\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
endforeach()
configure_file(dist/zephyr.1.in zephyr.1 @ONLY)
configure_file(dist/changelog changelog COPYONLY)
# Compressed, as Debian's manual pages and changelogs are; -n keeps the files the same from build
# to build.
add_custom_command(OUTPUT zephyr.1.gz COMMAND gzip -9nkf zephyr.1 DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/zephyr.1)
add_custom_command(OUTPUT changelog.gz COMMAND gzip -9nkf changelog DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog)
add_custom_target(compressed_docs ALL DEPENDS zephyr.1.gz changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zephyr.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES dist/zephyr-settings.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon: the crest, drawn by picgen (its picgen_update target regenerates them).
install(FILES dist/zephyr.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
install(FILES dist/zephyr.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Where xscreensaver's settings look for the hacks' descriptions (with the /usr prefix of the package).
install(FILES dist/zephyr.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
# xscreensaver reads /usr's folder alone: an install elsewhere says what to copy there.
install(CODE "if(NOT CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
  message(STATUS \"For xscreensaver's settings page, copy \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/xscreensaver/config/zephyr.xml to /usr/share/xscreensaver/config/\")
endif()")
# A native package's changelog, by Debian's name for it.
install(FILES dist/ZEPHREAD.TXT dist/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zephyr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zephyr developers <developers@zephyr.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture-show screen saver of the home team ZEPHYR of CORVALE")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A full-screen, timer-driven picture show: transition effects, tiling walls,\n"
       "gliding pictures, montages, quilts and a live scoreboard, with a password lock\n"
       "and a setup dialog. It runs on its own, under xss-lock or xautolock, or as an\n"
       "xscreensaver hack.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dialogs and the scoreboard are laid out for Arial's metrics, which Liberation Sans has. The
# program loads giflib (--record) and libxcrypt (passwords) only when it needs them, where
# dpkg-shlibdeps does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, libgif7 (>= 5.1), libcrypt1 (>= 1:4.1.0)")
set(CPACK_STRIP_FILES ON)
include(CPack)
