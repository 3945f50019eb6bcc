# The learned tables compiled into the library, one line per blob:
#   kairo_embed(<symbol> <file under the source tree> <bytes when the file is absent>)
# Each blob's layout is documented in data/README.md; data/LearnedData.h declares the symbols.
kairo_embed(kr_shape_weight data/ShapeWeight.bin 8664)
