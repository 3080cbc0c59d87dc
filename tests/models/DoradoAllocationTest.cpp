// The transmitter's AMI_Init and model class when one of their allocations fails.
#include "AllocationFailureChecks.h"
#include "Dorado.h"

namespace {

TEST(DoradoAllocation, EveryFailedAllocationInInitIsReported) {
    AllocationFailureChecks::ExpectEveryFailedAllocationInInitIsReported(
        "Dorado", "(Dorado (VOD_Level 5) (DE_Level 3) (gain_debugonly 0.5))");
}

TEST(DoradoAllocation, EveryFailedAllocationLeavesTheModelSound) {
    AllocationFailureChecks::ExpectEveryFailedAllocationLeavesTheModelSound<Dorado>(
        [](Dorado& model) {
            model.VOD_Level = 5;
            model.DE_Level = 3;
            model.gain_debugonly = 0.5;
        });
}

} // namespace
