# cpack -G DEB: a Debian package of what `cmake --install` installs. Its dependencies come
# from the programs' shared libraries (dpkg-shlibdeps); Qt's platform plugins are loaded at
# run time, so no library names them, and they are added by hand.
set(CPACK_PACKAGE_NAME leafbooks)
set(CPACK_PACKAGE_VENDOR "LeafBooks")
set(CPACK_PACKAGE_CONTACT "LeafBooks developers <leafbooks@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "topic organizer: notebooks of named plain-text topics")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "LeafBooks keeps notes in notebooks of named plain-text topics, linked by jump and\n"
       "reference markup, printed with a table of contents and turned into WinHelp files.\n"
       "It comes with lfb, a command-line tool for notebooks, and lfbhc, a help compiler.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(LEAFBOOKS_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  # xdg-mime finds the help compiler associated with .HPJ files; a font to print with.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-liberation")
endif()
include(CPack)
