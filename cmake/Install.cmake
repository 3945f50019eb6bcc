# What `cmake --install` puts into a prefix for host programs: the library,
# its header, the kairo program, a CMake package (find_package(Kairo) gives
# Kairo::KR-Multi), kairo.pc for pkg-config and the Python module (which pip
# can install from there).
include(CMakePackageConfigHelpers)

set(KAIRO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kairo)
set(KAIRO_PYTHON_DIR ${CMAKE_INSTALL_DATADIR}/kairo/python)

install(TARGETS KR-Multi EXPORT KairoTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/KR-Multi.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The program's final-status judge for the Python module, beside the library.
if(TARGET kairo-judge)
  install(TARGETS kairo-judge LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
if(TARGET kairo)
  install(TARGETS kairo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(EXPORT KairoTargets NAMESPACE Kairo:: DESTINATION ${KAIRO_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KairoConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KairoConfig.cmake INSTALL_DESTINATION ${KAIRO_CMAKE_DIR})
# 0.x releases may change the interface between minor versions.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(KAIRO_COMPATIBILITY SameMinorVersion)
else()
  set(KAIRO_COMPATIBILITY SameMajorVersion)
endif()
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KairoConfigVersion.cmake
  COMPATIBILITY ${KAIRO_COMPATIBILITY})
install(FILES ${PROJECT_BINARY_DIR}/KairoConfig.cmake ${PROJECT_BINARY_DIR}/KairoConfigVersion.cmake
  DESTINATION ${KAIRO_CMAKE_DIR})

# kairo.pc finds its prefix from its own place, so a moved prefix still works.
file(RELATIVE_PATH KAIRO_PC_TO_PREFIX
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" KAIRO_PC_TO_PREFIX "${KAIRO_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/kairo.pc.in ${PROJECT_BINARY_DIR}/kairo.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kairo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The Python module, with the way from its folder to the installed library,
# and what pip needs to install it from the prefix.
if(WIN32)
  set(KAIRO_INSTALLED_LIBRARY ${CMAKE_INSTALL_BINDIR}/KR-Multi.dll)
else()
  set(KAIRO_INSTALLED_LIBRARY
    ${CMAKE_INSTALL_LIBDIR}/libKR-Multi.so.${PROJECT_VERSION_MAJOR})
endif()
file(RELATIVE_PATH KAIRO_PYTHON_TO_LIBRARY ${CMAKE_INSTALL_PREFIX}/${KAIRO_PYTHON_DIR}/kairo
  ${CMAKE_INSTALL_PREFIX}/${KAIRO_INSTALLED_LIBRARY})
configure_file(${PROJECT_SOURCE_DIR}/python/kairo/_install.py.in
  ${PROJECT_BINARY_DIR}/python/_install.py @ONLY)
install(FILES python/kairo/__init__.py python/kairo/vertex.py python/kairo/py.typed
  ${PROJECT_BINARY_DIR}/python/_install.py
  DESTINATION ${KAIRO_PYTHON_DIR}/kairo)
# pip installs the module from there too (pip install share/kairo/python).
install(FILES python/pyproject.toml python/setup.py DESTINATION ${KAIRO_PYTHON_DIR})
