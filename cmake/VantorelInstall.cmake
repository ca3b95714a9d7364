# Installs the program where a Linux desktop looks for it: the executable in
# bin, and the desktop entry, the hicolor icons and the AppStream metainfo in
# share, and the licences of the program and of its built-in face in
# share/doc/vantorel. dist/linux mirrors share, and its files are named after the
# application id org.vantorel.Vantorel, so one install(DIRECTORY) puts them all
# in place. Nothing is installed until the program target exists.
#
# vantorel-cli goes beside it with its man page (compressed, as Debian keeps
# them) and its bash completion, where bash-completion loads it on demand.

include(GNUInstallDirs)

if(TARGET vantorel)
  install(TARGETS vantorel RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/dist/linux/"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}")
  # Debian keeps a package's licence as /usr/share/doc/<package>/copyright.
  install(FILES "${PROJECT_SOURCE_DIR}/LICENSE"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/vantorel"
    RENAME copyright)
  # The licence of the face built into the program, beside the program's.
  install(FILES "${PROJECT_SOURCE_DIR}/resources/fonts/OFL.txt"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/vantorel"
    RENAME LiberationSans-OFL.txt)
endif()

if(TARGET vantorel-cli AND NOT CMAKE_CROSSCOMPILING)
  install(TARGETS vantorel-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(FILES "${VANTOREL_CLI_MANPAGE_GZ}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  install(FILES "${VANTOREL_CLI_COMPLETION}"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions"
    RENAME vantorel-cli)
endif()
