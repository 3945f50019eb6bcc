// The time situation of a move as the search receives it.
#pragma once

#include <cstdint>

#include "board/Geometry.h"

namespace KR_NS {

struct TimeControl {
  int32_t Mode;         // 0 no time limit, 1 sudden death, 2 byo-yomi
  int32_t MainTime;     // main time in seconds
  int32_t PeriodTime;   // length of an overtime period in seconds
  int32_t PeriodCount;  // number of overtime periods
};

struct tsit {
  int32_t time;    // time left in seconds
  int32_t stones;  // stones left in the current overtime period, 0 in main time
};

}  // namespace KR_NS
