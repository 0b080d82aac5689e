#include <gtest/gtest.h>

#include "real_font.h"
#include "scan/text_capture.h"

namespace vxmr::scan {
namespace {

using namespace test;

}  // namespace
}  // namespace vxmr::scan
