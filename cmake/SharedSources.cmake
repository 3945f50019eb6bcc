set(KAIRO_SHARED_IN_SRC
  src/board/CMiniPatterns.cpp)
# Learned pattern tables and their record type: size-independent.
list(APPEND KAIRO_SHARED_IN_SRC src/patterns/PatternWeightTable.cpp src/patterns/PatternTables.cpp)
# The policy network's weights: parsed once for the three size builds.
list(APPEND KAIRO_SHARED_IN_SRC src/network/PolicyWeights.cpp)
