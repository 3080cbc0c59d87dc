// The receiver's AMI_Init and model class when one of their allocations fails.
#include "AllocationFailureChecks.h"
#include "Corvina.h"

namespace {

TEST(CorvinaAllocation, EveryFailedAllocationInInitIsReported) {
    AllocationFailureChecks::ExpectEveryFailedAllocationInInitIsReported(
        "Corvina", "(Corvina (EQ_Level 9) (Limit 1))");
}

TEST(CorvinaAllocation, EveryFailedAllocationLeavesTheModelSound) {
    AllocationFailureChecks::ExpectEveryFailedAllocationLeavesTheModelSound<Corvina>(
        [](Corvina& model) {
            model.EQ_Level = 9;
            model.Limit = 1;
        });
}

} // namespace
