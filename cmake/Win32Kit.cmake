# The Windows kit: KR-Multi.dll with its header, the .def file of its exports
# and a MinGW import library made from that .def, zipped as
# KR-Multi-<version>-win32.zip in the build folder (target win32-kit, part of
# the default build). MSVC users make their import library from the same .def.
find_program(KAIRO_DLLTOOL NAMES ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32-dlltool dlltool REQUIRED)

set(KAIRO_KIT_NAME KR-Multi-${PROJECT_VERSION}-win32)
set(KAIRO_KIT_DIR ${PROJECT_BINARY_DIR}/win32-kit/${KAIRO_KIT_NAME})
set(KAIRO_KIT_ZIP ${PROJECT_BINARY_DIR}/${KAIRO_KIT_NAME}.zip)
set(KAIRO_DEF ${PROJECT_SOURCE_DIR}/dispatch/KR-Multi.def)
set(KAIRO_KIT_IMPLIB ${KAIRO_KIT_DIR}/lib/libKR-Multi.dll.a)

add_custom_command(OUTPUT ${KAIRO_KIT_IMPLIB}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KAIRO_KIT_DIR}/lib
  COMMAND ${KAIRO_DLLTOOL} -d ${KAIRO_DEF} -D KR-Multi.dll -l ${KAIRO_KIT_IMPLIB}
  DEPENDS ${KAIRO_DEF}
  COMMENT "Import library of KR-Multi.dll from its .def")
add_custom_target(kairo_kit_implib DEPENDS ${KAIRO_KIT_IMPLIB})

# The import library as a host links it.
add_library(Kairo::KR-Multi-kit SHARED IMPORTED GLOBAL)
set_target_properties(Kairo::KR-Multi-kit PROPERTIES
  IMPORTED_IMPLIB ${KAIRO_KIT_IMPLIB}
  IMPORTED_LOCATION $<TARGET_FILE:KR-Multi>
  INTERFACE_INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/include)
add_dependencies(Kairo::KR-Multi-kit kairo_kit_implib)

configure_file(${PROJECT_SOURCE_DIR}/cmake/Win32Kit-README.txt.in
  ${PROJECT_BINARY_DIR}/win32-kit/README.txt @ONLY)
add_custom_command(OUTPUT ${KAIRO_KIT_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KAIRO_KIT_DIR}/bin ${KAIRO_KIT_DIR}/include
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:KR-Multi> ${KAIRO_KIT_DIR}/bin/
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/include/KR-Multi.h ${KAIRO_KIT_DIR}/include/
  COMMAND ${CMAKE_COMMAND} -E copy ${KAIRO_DEF} ${KAIRO_KIT_DIR}/lib/
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/win32-kit/README.txt ${KAIRO_KIT_DIR}/
  COMMAND ${CMAKE_COMMAND} -E rm -f ${KAIRO_KIT_ZIP}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${KAIRO_KIT_ZIP} --format=zip ${KAIRO_KIT_NAME}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/win32-kit
  DEPENDS KR-Multi ${KAIRO_KIT_IMPLIB} ${KAIRO_DEF} ${PROJECT_SOURCE_DIR}/include/KR-Multi.h
    ${PROJECT_BINARY_DIR}/win32-kit/README.txt
  COMMENT "Windows kit ${KAIRO_KIT_NAME}.zip")
add_custom_target(win32-kit ALL DEPENDS ${KAIRO_KIT_ZIP})
