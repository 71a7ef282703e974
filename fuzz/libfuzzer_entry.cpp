// libFuzzer's entry for one target; the build names the body with ZEPH_FUZZ_BODY.
#include <cstddef>
#include <cstdint>

#include "fuzz/bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzbody::ZEPH_FUZZ_BODY(data, size);
}
