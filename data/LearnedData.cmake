# The learned tables compiled into the library, one line per blob:
#   kairo_embed(<symbol> <file under the source tree> <bytes when the file is absent>)
# Each blob's layout is documented in data/README.md; data/LearnedData.h declares the symbols.

# Registers a table of fixed byte size; a present file of another size is a
# configuration error, so a wrongly trained table never reaches the build.
macro(kairo_embed_sized name file bytes)
  if(IS_ABSOLUTE "${file}")
    set(_kairo_path "${file}")
  else()
    set(_kairo_path "${PROJECT_SOURCE_DIR}/${file}")
  endif()
  if(EXISTS "${_kairo_path}")
    file(SIZE "${_kairo_path}" _kairo_size)
    if(NOT _kairo_size EQUAL ${bytes})
      message(FATAL_ERROR "${file} holds ${_kairo_size} bytes, expected ${bytes}")
    endif()
  endif()
  kairo_embed(${name} ${file} ${bytes})
endmacro()

# The twelve geometric pattern tables are mostly empty slots and ship packed
# in data/PatternTables.tar.xz; configuration expands them into the build
# tree (again whenever the archive changes) and embeds the expanded files.
set(KAIRO_PATTERN_ARCHIVE "${PROJECT_SOURCE_DIR}/data/PatternTables.tar.xz")
set(KAIRO_PATTERN_DIR "${PROJECT_BINARY_DIR}/data")
if(EXISTS "${KAIRO_PATTERN_ARCHIVE}" AND NOT KAIRO_PROVISIONAL_DATA)
  file(SHA256 "${KAIRO_PATTERN_ARCHIVE}" _kairo_archive_hash)
  set(_kairo_stamp "${KAIRO_PATTERN_DIR}/PatternTables.sha256")
  set(_kairo_expanded "")
  if(EXISTS "${_kairo_stamp}")
    file(READ "${_kairo_stamp}" _kairo_expanded)
  endif()
  if(NOT _kairo_expanded STREQUAL _kairo_archive_hash)
    file(REMOVE_RECURSE "${KAIRO_PATTERN_DIR}")
    file(ARCHIVE_EXTRACT INPUT "${KAIRO_PATTERN_ARCHIVE}" DESTINATION "${KAIRO_PATTERN_DIR}")
    file(WRITE "${_kairo_stamp}" "${_kairo_archive_hash}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${KAIRO_PATTERN_ARCHIVE}")
  foreach(k RANGE 11)
    if(NOT EXISTS "${KAIRO_PATTERN_DIR}/PatternTable${k}.bin")
      message(FATAL_ERROR "data/PatternTables.tar.xz holds no PatternTable${k}.bin")
    endif()
  endforeach()
  set(KAIRO_PATTERN_PREFIX "${KAIRO_PATTERN_DIR}/")
else()
  # Not trained: the tables are built empty.
  set(KAIRO_PATTERN_PREFIX "data/")
endif()

# Geometric pattern tables of sizes 0..11 and the two playout weight tables:
# (Mask + 1) slots of 8 bytes each.
kairo_embed_sized(kairo_pattern_table_0  ${KAIRO_PATTERN_PREFIX}PatternTable0.bin  1048576)
kairo_embed_sized(kairo_pattern_table_1  ${KAIRO_PATTERN_PREFIX}PatternTable1.bin  4194304)
kairo_embed_sized(kairo_pattern_table_2  ${KAIRO_PATTERN_PREFIX}PatternTable2.bin  1048576)
kairo_embed_sized(kairo_pattern_table_3  ${KAIRO_PATTERN_PREFIX}PatternTable3.bin  1048576)
kairo_embed_sized(kairo_pattern_table_4  ${KAIRO_PATTERN_PREFIX}PatternTable4.bin  262144)
kairo_embed_sized(kairo_pattern_table_5  ${KAIRO_PATTERN_PREFIX}PatternTable5.bin  131072)
kairo_embed_sized(kairo_pattern_table_6  ${KAIRO_PATTERN_PREFIX}PatternTable6.bin  131072)
kairo_embed_sized(kairo_pattern_table_7  ${KAIRO_PATTERN_PREFIX}PatternTable7.bin  131072)
kairo_embed_sized(kairo_pattern_table_8  ${KAIRO_PATTERN_PREFIX}PatternTable8.bin  65536)
kairo_embed_sized(kairo_pattern_table_9  ${KAIRO_PATTERN_PREFIX}PatternTable9.bin  65536)
kairo_embed_sized(kairo_pattern_table_10 ${KAIRO_PATTERN_PREFIX}PatternTable10.bin 65536)
kairo_embed_sized(kairo_pattern_table_11 ${KAIRO_PATTERN_PREFIX}PatternTable11.bin 65536)
# The provisional builds draw their playouts with the rule's shape weights
# (data/provisional/ShapeWeight.bin, what `kairo shapeweights` writes) and
# empty playout tables.
if(KAIRO_PROVISIONAL_DATA OR KAIRO_PROVISIONAL_PLAYOUTS)
  set(KAIRO_PLAYOUT_PREFIX "${PROJECT_BINARY_DIR}/data/absent-")
  set(KAIRO_SHAPE_WEIGHTS data/provisional/ShapeWeight.bin)
else()
  set(KAIRO_PLAYOUT_PREFIX data/)
  set(KAIRO_SHAPE_WEIGHTS data/ShapeWeight.bin)
endif()
kairo_embed_sized(kairo_playout_table_a  ${KAIRO_PLAYOUT_PREFIX}PlayoutTableA.bin  524288)
kairo_embed_sized(kairo_playout_table_b  ${KAIRO_PLAYOUT_PREFIX}PlayoutTableB.bin  1048576)
# Gammas of the standard feature set: 78443 floats of 4 bytes. The provisional
# build takes the given small-feature gammas and 1.0 for every pattern gamma.
if(KAIRO_PROVISIONAL_DATA)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(KAIRO_GAMMAS "${PROJECT_BINARY_DIR}/data/ProvisionalGammas.bin")
  file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/data")
  execute_process(COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/tools/gammas/make_gammas.py"
                          "${KAIRO_GAMMAS}" RESULT_VARIABLE _kairo_gammas_status)
  if(NOT _kairo_gammas_status EQUAL 0)
    message(FATAL_ERROR "tools/gammas/make_gammas.py failed")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tools/gammas/make_gammas.py")
else()
  set(KAIRO_GAMMAS data/Gammas.bin)
endif()
kairo_embed_sized(kairo_gammas           ${KAIRO_GAMMAS}         313772)
# Playout weights of the 2166 shapes: uint32 each.
kairo_embed_sized(kr_shape_weight ${KAIRO_SHAPE_WEIGHTS} 8664)
# The policy network (half floats, layout in data/README.md); without the
# file the network is absent and its priors cannot be switched on.
kairo_embed(kairo_policy_net data/PolicyNet.bin 16)
