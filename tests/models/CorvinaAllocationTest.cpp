// The receiver's AMI_Init when one of its allocations fails.
#include "AllocationFailureChecks.h"

namespace {

TEST(CorvinaAllocation, EveryFailedAllocationInInitIsReported) {
    AllocationFailureChecks::ExpectEveryFailedAllocationInInitIsReported(
        "Corvina", "(Corvina (EQ_Level 9) (Limit 1))");
}

} // namespace
