// The transmitter's AMI_Init when one of its allocations fails.
#include "AllocationFailureChecks.h"

namespace {

TEST(DoradoAllocation, EveryFailedAllocationInInitIsReported) {
    AllocationFailureChecks::ExpectEveryFailedAllocationInInitIsReported(
        "Dorado", "(Dorado (VOD_Level 5) (DE_Level 3) (gain_debugonly 0.5))");
}

} // namespace
