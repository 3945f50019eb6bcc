// How much work the randomised tests do: the light default, more with
// KAIRO_HEAVY=1, and a fraction under the sanitizers (KAIRO_SANITIZED=1, set by
// their test presets), where the same code runs many times slower.
#pragma once

#include <cstdlib>
#include <cstring>

namespace kairo::testing {

inline bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::strcmp(v, "0") != 0;
}

inline bool Heavy() { return EnvSet("KAIRO_HEAVY"); }

// light by default, heavy with KAIRO_HEAVY, light / 8 (at least 1) when sanitized.
inline int Scaled(int light, int heavy) {
  if (Heavy()) return heavy;
  if (EnvSet("KAIRO_SANITIZED")) return light / 8 > 0 ? light / 8 : 1;
  return light;
}

}  // namespace kairo::testing
