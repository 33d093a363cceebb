# make package: a Debian package of the program and its manual page, made by CPack from the
# install rules: /usr/bin/quillmark, the interactive program it runs in
# /usr/libexec/quillmark/, and the manual page. The executables are stripped, the manual page
# compressed, and the dependencies are the libraries the executables link, as dpkg-shlibdeps
# (dpkg-dev) finds them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VENDOR "Quillmark")
set(CPACK_PACKAGE_CONTACT "Quillmark maintainers <quillmark@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "birthday and anniversary calendars from PAF and GEDCOM family trees")
# The long description below the summary line; CPack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quillmark reads a Personal Ancestral File (PAF) 2.x database and makes a
calendar of family dates from it: the birthdays of everyone in the database
or only of those presumed living, or the wedding anniversaries of every
marriage or only of the marriages presumed current. The list goes to the
screen, to a printer (through CUPS, as a PDF it renders itself) or to a text
file. Three commands without a terminal serve the modern desktop:
quillmark export writes the same lists as iCalendar, CSV or text for phone
and desktop calendars, quillmark upcoming prints what falls in the coming
days, and quillmark calendar makes a wall calendar of the year as a PDF,
twelve month grids with every name and age, or prints it. The three
commands also read a GEDCOM file, which every genealogy program exports.

It runs full screen in a terminal and never writes to an existing database
file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The printed report's font, which fontconfig finds at run time (no library links it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")
# The package holds only what the program needs at run time, not the test tools.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};runtime;/")
include(CPack)
