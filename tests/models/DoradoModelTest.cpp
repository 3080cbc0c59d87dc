// The transmitter model's life cycle: repeated Setup and Initialize, Finalize before the
// destructor, destruction right after construction; and what the model keeps fixed whatever
// its parameters. Leaks and double frees show under the sanitizer build.
#include "Dorado.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class Ports {
public:
    explicit Ports(Dorado& model) : m_Model(model) {
        model.InputPort.SetBuffer(&m_dInput, 1, 1, 0);
        model.OutputPort.SetBuffer(&m_dOutput, 1, 1, 0);
    }
    std::vector<double> Run(const std::vector<double>& input) {
        std::vector<double> output;
        for (double x : input) {
            m_Model.InputPort[0] = x;
            EXPECT_TRUE(m_Model.Run());
            output.push_back(m_Model.OutputPort[0]);
        }
        return output;
    }

private:
    Dorado& m_Model;
    double m_dInput = 0.0;
    double m_dOutput = 0.0;
};

std::vector<double> Steps() {
    std::vector<double> wave(600, 0.0);
    for (std::size_t i = 0; i < wave.size(); ++i)
        wave[i] = (i / 64) % 3 == 1 ? 0.5 : -0.5;
    return wave;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(DoradoModel, RepeatedSetupAndInitializeRestartFromZeroState) {
    Dorado fresh;
    fresh.DE_Level = 5;
    fresh.VOD_Level = 2;
    Ports freshPorts(fresh);
    ASSERT_TRUE(fresh.Setup());
    ASSERT_TRUE(fresh.Initialize());
    const std::vector<double> expected = freshPorts.Run(Steps());

    Dorado model;
    model.DE_Level = 5;
    model.VOD_Level = 2;
    Ports ports(model);
    ASSERT_TRUE(model.Setup());
    ASSERT_TRUE(model.Setup());
    ASSERT_TRUE(model.Initialize());
    ports.Run(Steps());
    ASSERT_TRUE(model.Initialize());
    EXPECT_TRUE(SameBits(ports.Run(Steps()), expected));

    // A full second life cycle on the same object after Finalize.
    ASSERT_TRUE(model.Finalize());
    ASSERT_TRUE(model.Setup());
    ASSERT_TRUE(model.Initialize());
    EXPECT_TRUE(SameBits(ports.Run(Steps()), expected));
    ASSERT_TRUE(model.Finalize());
}

TEST(DoradoModel, DestructionAtAnyStageFreesEverythingOnce) {
    { Dorado constructed; }
    {
        Dorado setUp;
        EXPECT_TRUE(setUp.Setup());
    }
    {
        Dorado initialized;
        Ports ports(initialized);
        EXPECT_TRUE(initialized.Setup());
        EXPECT_TRUE(initialized.Initialize());
        ports.Run(Steps());
    }
    {
        Dorado finalized;
        EXPECT_TRUE(finalized.Setup());
        EXPECT_TRUE(finalized.Initialize());
        EXPECT_TRUE(finalized.Finalize());
        finalized.DeleteBuffers();
        finalized.DeleteArrayParameters();
    }
}

TEST(DoradoModel, OutputPoleStaysAt12Point5GHzAndTapsFollowTheRate) {
    struct Case {
        double samplesPerBit;
        int deemphasisTaps;
        int poleTaps;
    };
    const Case cases[] = {{8, 21, 7}, {16, 41, 13}, {32, 81, 26}, {64, 162, 52}, {128, 324, 103}};
    for (const Case& c : cases) {
        for (double level : {0.0, 7.0}) {
            Dorado model;
            model.SamplesPerBit = c.samplesPerBit;
            model.DE_Level = level;
            ASSERT_TRUE(model.Setup());
            EXPECT_EQ(model.Subnetwork3.Selector, 3.0);
            EXPECT_EQ(model.Subnetwork3.Level.Value, 3.0);
            for (const auto& filter : model.Subnetwork1.Filters)
                EXPECT_EQ(filter.NumberOfTaps, c.deemphasisTaps);
            for (const auto& filter : model.Subnetwork3.Filters)
                EXPECT_EQ(filter.NumberOfTaps, c.poleTaps);
        }
    }
    Dorado model;
    ASSERT_TRUE(model.Setup());
    EXPECT_EQ(model.Subnetwork1.BitRate, 7999999999.999999);
    EXPECT_EQ(model.Subnetwork1.Filters[0].SampleRate, 511999999999.99994);
}

} // namespace
