# The learned tables compiled into the library, one line per blob:
#   kairo_embed(<symbol> <file under the source tree> <bytes when the file is absent>)
# Each blob's layout is documented in data/README.md; data/LearnedData.h declares the symbols.

# Registers a table of fixed byte size; a present file of another size is a
# configuration error, so a wrongly trained table never reaches the build.
macro(kairo_embed_sized name file bytes)
  if(EXISTS "${PROJECT_SOURCE_DIR}/${file}")
    file(SIZE "${PROJECT_SOURCE_DIR}/${file}" _kairo_size)
    if(NOT _kairo_size EQUAL ${bytes})
      message(FATAL_ERROR "${file} holds ${_kairo_size} bytes, expected ${bytes}")
    endif()
  endif()
  kairo_embed(${name} ${file} ${bytes})
endmacro()

# Geometric pattern tables of sizes 0..11 and the two playout weight tables:
# (Mask + 1) slots of 8 bytes each.
kairo_embed_sized(kairo_pattern_table_0  data/PatternTable0.bin  1048576)
kairo_embed_sized(kairo_pattern_table_1  data/PatternTable1.bin  4194304)
kairo_embed_sized(kairo_pattern_table_2  data/PatternTable2.bin  1048576)
kairo_embed_sized(kairo_pattern_table_3  data/PatternTable3.bin  1048576)
kairo_embed_sized(kairo_pattern_table_4  data/PatternTable4.bin  262144)
kairo_embed_sized(kairo_pattern_table_5  data/PatternTable5.bin  131072)
kairo_embed_sized(kairo_pattern_table_6  data/PatternTable6.bin  131072)
kairo_embed_sized(kairo_pattern_table_7  data/PatternTable7.bin  131072)
kairo_embed_sized(kairo_pattern_table_8  data/PatternTable8.bin  65536)
kairo_embed_sized(kairo_pattern_table_9  data/PatternTable9.bin  65536)
kairo_embed_sized(kairo_pattern_table_10 data/PatternTable10.bin 65536)
kairo_embed_sized(kairo_pattern_table_11 data/PatternTable11.bin 65536)
kairo_embed_sized(kairo_playout_table_a  data/PlayoutTableA.bin  524288)
kairo_embed_sized(kairo_playout_table_b  data/PlayoutTableB.bin  1048576)
# Gammas of the standard feature set: 78443 floats of 4 bytes.
kairo_embed_sized(kairo_gammas           data/Gammas.bin         313772)
# Playout weights of the 2166 shapes: uint32 each.
kairo_embed_sized(kr_shape_weight data/ShapeWeight.bin 8664)
