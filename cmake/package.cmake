# Debian packages through CPack (the package preset): zorvi (the programs), libzorvi0 (the shared
# library) and libzorvi-dev (headers, archive, CMake and pkg-config packages, manual 3).
# ZORVI_DEBIAN_PACKAGE adds each package's copyright, changelog and lintian overrides.
set(zorvi_debian_revision 1)
set(zorvi_debian_version ${PROJECT_VERSION}-${zorvi_debian_revision})
set(zorvi_debian_packages
  zorvi_runtime zorvi
  zorvi_library libzorvi${ZORVI_ABI_VERSION}
  zorvi_development libzorvi-dev)

if(ZORVI_DEBIAN_PACKAGE)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
                 ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
  set(changelog ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${ZORVI_GZIP} -9 -n -c ${PROJECT_BINARY_DIR}/debian/changelog.Debian > ${changelog}
    DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.Debian
    VERBATIM)
  add_custom_target(zorvi_debian_changelog ALL DEPENDS ${changelog})
  set(packages ${zorvi_debian_packages})
  while(packages)
    list(POP_FRONT packages component package)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${changelog}
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  endwhile()
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/zorvi.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME zorvi
          COMPONENT zorvi_runtime)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvi)
set(CPACK_PACKAGE_VENDOR "The Zorvi authors")
set(CPACK_PACKAGE_CONTACT "Zorvi authors <zorvi@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/zorvi/zorvi")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL zorvi_runtime zorvi_library zorvi_development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${zorvi_debian_revision})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")

set(CPACK_DEBIAN_ZORVI_RUNTIME_PACKAGE_NAME zorvi)
set(CPACK_DEBIAN_ZORVI_RUNTIME_PACKAGE_SECTION text)
set(CPACK_COMPONENT_ZORVI_RUNTIME_DESCRIPTION "compiler and checker for the Zorvi markup language
 Zorvi is a small line-oriented markup language. This package holds the zorvi
 command, which checks a Zorvi source or compiles it to an HTML fragment,
 zorvi-check, which reports every error of many documents as text, JSON, SARIF
 or GitHub annotations and applies suggested fixes, and zorvi-language-server,
 which gives editors diagnostics, fixes, completion, outlines and highlighting.")

set(CPACK_DEBIAN_ZORVI_LIBRARY_PACKAGE_NAME libzorvi${ZORVI_ABI_VERSION})
set(CPACK_DEBIAN_ZORVI_LIBRARY_PACKAGE_SECTION libs)
# dpkg's ldconfig trigger, as Debian's policy asks, rather than ldconfig in maintainer scripts.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/libzorvi.triggers
               ${PROJECT_BINARY_DIR}/debian/library/triggers COPYONLY)
set(CPACK_DEBIAN_ZORVI_LIBRARY_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/library/triggers)
set(CPACK_COMPONENT_ZORVI_LIBRARY_DESCRIPTION "Zorvi markup library
 Zorvi is a small line-oriented markup language. This package holds the shared
 library that compiles Zorvi source to safe or unsafe HTML, reports every error
 with its position, code and suggested fixes, and walks a document's nodes.")

set(CPACK_DEBIAN_ZORVI_DEVELOPMENT_PACKAGE_NAME libzorvi-dev)
set(CPACK_DEBIAN_ZORVI_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_ZORVI_DEVELOPMENT_PACKAGE_DEPENDS
    "libzorvi${ZORVI_ABI_VERSION} (= ${zorvi_debian_version})")
set(CPACK_COMPONENT_ZORVI_DEVELOPMENT_DESCRIPTION "Zorvi markup library (development files)
 Zorvi is a small line-oriented markup language. This package holds the C and
 C++ headers of the Zorvi library, its static archive, its pkg-config file and
 CMake package, and the zorvi(3) manual.")

# The package preset also writes the VS Code extension's .vsix into the same folder, so that one
# workflow gives every package. Its npm packages are installed from the lock file first.
if(ZORVI_DEBIAN_PACKAGE)
  set(zorvi_package_directory ${PROJECT_SOURCE_DIR}/build/package)
  find_program(ZORVI_NODE node)
  find_program(ZORVI_NPM npm)
  if(ZORVI_NODE AND ZORVI_NPM)
    set(vscode ${PROJECT_SOURCE_DIR}/editors/vscode)
    # Installed from the lock file only when missing: the test script installs it whenever the
    # lock file is newer, and tests that use it may be running beside this build.
    add_custom_target(zorvi_vscode_npm_packages
      COMMAND sh -c "test -f node_modules/.package-lock.json || \"$0\" ci --no-audit --no-fund --loglevel=error"
              ${ZORVI_NPM}
      WORKING_DIRECTORY ${vscode}
      VERBATIM)
    add_custom_target(zorvi_vsix ALL
      COMMAND ${ZORVI_NODE} ${vscode}/build_vsix.js ${zorvi_package_directory}
      WORKING_DIRECTORY ${vscode}
      COMMENT "Packing the VS Code extension into ${zorvi_package_directory}"
      VERBATIM)
    add_dependencies(zorvi_vsix zorvi_vscode_npm_packages)
    # The npm package's tarball, from the WebAssembly build (the web workflow, Emscripten).
    find_program(ZORVI_EMCC emcc)
    if(ZORVI_EMCC)
      add_custom_target(zorvi_npm_tarball ALL
        COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
                ${CMAKE_COMMAND} --workflow --preset web
        COMMAND ${ZORVI_NPM} pack --silent ${PROJECT_SOURCE_DIR}/build/web/npm
                --pack-destination ${zorvi_package_directory}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "Packing the npm package into ${zorvi_package_directory}"
        VERBATIM)
    else()
      message(WARNING "emcc is needed for the npm package; the package workflow leaves it out")
    endif()
  else()
    message(WARNING "node and npm are needed for the .vsix and the npm package; the package "
                    "workflow leaves them out")
  endif()
endif()

include(CPack)
