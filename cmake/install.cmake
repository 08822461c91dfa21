# Install rules (ZORVI_INSTALL): the programs and their manuals, the library with its headers,
# its CMake package (find_package(zorvi CONFIG) gives zorvi::zorvi) and its pkg-config file.
# Components: zorvi_runtime (the programs), zorvi_library (the shared library) and
# zorvi_development (headers, archive, packages, manual 3), one Debian package each
# (cmake/package.cmake).
include(CMakePackageConfigHelpers)

set(ZORVI_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/zorvi
    CACHE STRING "Where zorviConfig.cmake is installed, relative to the prefix")
set(ZORVI_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    CACHE STRING "Where zorvi.pc is installed, relative to the prefix")

# Manual pages are installed compressed, as distributions ship them and man(1) reads them.
find_program(ZORVI_GZIP gzip REQUIRED)
set(zorvi_man_outputs "")
function(zorvi_install_man page component)
  string(REGEX MATCH "[0-9]$" section "${page}")
  set(compressed ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${ZORVI_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/man/${page} > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}
    VERBATIM)
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
          COMPONENT ${component})
  set(zorvi_man_outputs ${zorvi_man_outputs} ${compressed} PARENT_SCOPE)
endfunction()

# The programs are built only when something needs them if Zorvi was added by another project,
# so there only the library's package is installed.
if(PROJECT_IS_TOP_LEVEL)
  install(TARGETS zorvi_command RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT zorvi_runtime)
  zorvi_install_man(zorvi.1 zorvi_runtime)
  zorvi_install_man(zorvi-web.7 zorvi_runtime)
  if(TARGET zorvi-check)
    install(TARGETS zorvi-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT zorvi_runtime)
    zorvi_install_man(zorvi-check.1 zorvi_runtime)
  endif()
  if(TARGET zorvi-language-server)
    install(TARGETS zorvi-language-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT zorvi_runtime)
    zorvi_install_man(zorvi-language-server.1 zorvi_runtime)
  endif()
endif()
set(zorvi_installed_libraries zorvi_library)
if(TARGET zorvi_library_archive)
  list(APPEND zorvi_installed_libraries zorvi_library_archive)
endif()
install(TARGETS ${zorvi_installed_libraries} EXPORT zorviTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT zorvi_library
          NAMELINK_COMPONENT zorvi_development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT zorvi_development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT zorvi_library
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/zorvi
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT zorvi_development)
install(FILES ${PROJECT_BINARY_DIR}/include/zorvi/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zorvi COMPONENT zorvi_development)

install(EXPORT zorviTargets NAMESPACE zorvi:: DESTINATION ${ZORVI_INSTALL_CMAKEDIR}
        COMPONENT zorvi_development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zorviConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zorviConfig.cmake INSTALL_DESTINATION ${ZORVI_INSTALL_CMAKEDIR})
# While the version is 0.x a minor release may change the API, so only the same minor version
# is compatible; from 1.0 on, the same major version.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(zorvi_compatibility SameMinorVersion)
else()
  set(zorvi_compatibility SameMajorVersion)
endif()
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zorviConfigVersion.cmake
  COMPATIBILITY ${zorvi_compatibility})
install(FILES ${PROJECT_BINARY_DIR}/zorviConfig.cmake ${PROJECT_BINARY_DIR}/zorviConfigVersion.cmake
  DESTINATION ${ZORVI_INSTALL_CMAKEDIR} COMPONENT zorvi_development)

# zorvi.pc finds its prefix from its own place (${pcfiledir}), so it stays right when the
# install prefix is chosen at install time (cmake --install --prefix).
function(zorvi_pc_path variable path)
  if(IS_ABSOLUTE "${path}")
    set(${variable} "${path}" PARENT_SCOPE)
  else()
    set(${variable} "\${prefix}/${path}" PARENT_SCOPE)
  endif()
endfunction()
if(IS_ABSOLUTE "${ZORVI_INSTALL_PKGCONFIGDIR}")
  set(ZORVI_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH zorvi_pc_up "/prefix/${ZORVI_INSTALL_PKGCONFIGDIR}" "/prefix")
  string(REGEX REPLACE "/$" "" zorvi_pc_up "${zorvi_pc_up}")
  set(ZORVI_PC_PREFIX "\${pcfiledir}/${zorvi_pc_up}")
endif()
zorvi_pc_path(ZORVI_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
zorvi_pc_path(ZORVI_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
# A static libzorvi.a needs the C++ runtime in every program that links it, C programs too.
if(ZORVI_SHARED_LIBRARY)
  set(ZORVI_PC_LIBS "-L\${libdir} -lzorvi")
  set(ZORVI_PC_LIBS_PRIVATE "-lstdc++ -lm")
else()
  set(ZORVI_PC_LIBS "-L\${libdir} -lzorvi -lstdc++ -lm")
  set(ZORVI_PC_LIBS_PRIVATE "")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/zorvi.pc.in ${PROJECT_BINARY_DIR}/zorvi.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zorvi.pc DESTINATION ${ZORVI_INSTALL_PKGCONFIGDIR}
        COMPONENT zorvi_development)

zorvi_install_man(zorvi.3 zorvi_development)
zorvi_install_man(zorvi.5 zorvi_runtime)
add_custom_target(zorvi_man_pages ALL DEPENDS ${zorvi_man_outputs})
# Debian packages carry the licence as their copyright files instead (cmake/package.cmake).
if(NOT ZORVI_DEBIAN_PACKAGE)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT zorvi_runtime)
endif()
