# Runs at install time. The unit files and manual pages are written for the
# default prefix, /usr/local; each is installed with the paths in force now
# (cmake --install --prefix, a package's /usr) in place of those.
# In: ZW_FILES, ZW_DESTINATION (below the prefix), ZW_STAGE (a build folder),
# ZW_BINDIR, ZW_DATADIR, ZW_DOCDIR (as GNUInstallDirs gives them).
foreach(dir ZW_BINDIR ZW_DATADIR ZW_DOCDIR ZW_DESTINATION)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
file(MAKE_DIRECTORY "${ZW_STAGE}")
foreach(source IN LISTS ZW_FILES)
  get_filename_component(name "${source}" NAME)
  file(READ "${source}" text)
  # The longest first: the documentation lies below share.
  string(REPLACE "/usr/local/share/doc/zarnword" "${ZW_DOCDIR}" text "${text}")
  string(REPLACE "/usr/local/share/zarnword" "${ZW_DATADIR}/zarnword" text "${text}")
  string(REPLACE "/usr/local/bin" "${ZW_BINDIR}" text "${text}")
  file(WRITE "${ZW_STAGE}/${name}" "${text}")
  file(INSTALL DESTINATION "${ZW_DESTINATION}" TYPE FILE FILES "${ZW_STAGE}/${name}")
endforeach()
