#include "formats/carp/native_array.h"

namespace kelmor::carp {

int NativeArraySize(int64_t record) {
  if ((record >= 5 && record <= 9) || (record >= 20 && record <= 23) ||
      (record >= 76 && record <= 78)) {
    return 8;  // per-gear tables
  }
  if (record == 10) return 21;  // torque curve, one value per 500 RPM
  if (record == 35 || record == 36) return 3;
  if (record >= 67 && record <= 74) return 14;  // AI acceleration table rows
  return 0;
}

}  // namespace kelmor::carp
