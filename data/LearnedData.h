// The learned tables compiled into the library (see data/README.md for their
// layouts). Each blob is a symbol pair marking its first and past-the-end bytes.
#pragma once

#include <cstddef>

#define KR_DECLARE_BLOB(name) \
  extern "C" const unsigned char name[]; \
  extern "C" const unsigned char name##_end[];

namespace kairo {

struct Blob {
  const unsigned char* Data;
  size_t Size;
};

#define KR_BLOB(name) (::kairo::Blob{name, static_cast<size_t>(name##_end - name)})

}  // namespace kairo
