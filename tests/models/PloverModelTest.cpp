// The pass-through model class on its own: life cycle and wire ownership.
#include "Plover.h"

#include <gtest/gtest.h>

namespace {

using Kestrel::Plover;

TEST(Plover, RunsAfterSetupAndInitializeAndReleasesItsWires) {
    Plover model;
    double input = 0.0;
    double output = 0.0;
    model.InputPort.SetBuffer(&input, 1, 1, 0);
    model.OutputPort.SetBuffer(&output, 1, 1, 0);
    ASSERT_TRUE(model.Setup());
    EXPECT_EQ(model.UnityGain.GainValue, 1.0);

    // A second Initialize replaces the first pair of wires (a leak shows in the sanitizer
    // build), and the wires start at zero.
    ASSERT_TRUE(model.Initialize());
    ASSERT_TRUE(model.Initialize());
    EXPECT_EQ(model.NetworkInput[0], 0.0);
    EXPECT_EQ(model.NetworkOutput[0], 0.0);

    for (double sample : {1.5, -2.25, 0.0}) {
        input = sample;
        ASSERT_TRUE(model.Run());
        EXPECT_EQ(output, sample);
    }

    EXPECT_TRUE(model.Finalize());
    EXPECT_EQ(model.m_pdNetworkInputWire, nullptr);
    EXPECT_EQ(model.m_pdNetworkOutputWire, nullptr);
    EXPECT_TRUE(model.Finalize()) << "a second Finalize releases nothing twice";
}

TEST(Plover, FinalizeAndDestructionWithoutInitialize) {
    Plover model;
    EXPECT_TRUE(model.Finalize());
    Plover initialized;
    ASSERT_TRUE(initialized.Setup());
    ASSERT_TRUE(initialized.Initialize());
    // The destructor alone releases the wires (checked in the sanitizer build).
}

} // namespace
