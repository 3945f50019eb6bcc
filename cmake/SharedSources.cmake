set(KAIRO_SHARED_IN_SRC
  src/CMiniPatterns.cpp)
