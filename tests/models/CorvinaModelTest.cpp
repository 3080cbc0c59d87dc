// The receiver model's life cycle: repeated Setup and Initialize, Finalize before the
// destructor, destruction right after construction. Leaks and double frees show under the
// sanitizer build.
#include "Corvina.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class Ports {
public:
    explicit Ports(Corvina& model) : m_Model(model) {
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
    Corvina& m_Model;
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

TEST(CorvinaModel, RepeatedSetupAndInitializeRestartFromZeroState) {
    Corvina fresh;
    fresh.EQ_Level = 9;
    Ports freshPorts(fresh);
    ASSERT_TRUE(fresh.Setup());
    ASSERT_TRUE(fresh.Initialize());
    const std::vector<double> expected = freshPorts.Run(Steps());

    Corvina model;
    model.EQ_Level = 9;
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

TEST(CorvinaModel, DestructionAtAnyStageFreesEverythingOnce) {
    { Corvina constructed; }
    {
        Corvina setUp;
        EXPECT_TRUE(setUp.Setup());
    }
    {
        Corvina initialized;
        Ports ports(initialized);
        EXPECT_TRUE(initialized.Setup());
        EXPECT_TRUE(initialized.Initialize());
        ports.Run(Steps());
    }
    {
        Corvina finalized;
        EXPECT_TRUE(finalized.Setup());
        EXPECT_TRUE(finalized.Initialize());
        EXPECT_TRUE(finalized.Finalize());
        finalized.DeleteBuffers();
        finalized.DeleteArrayParameters();
    }
}

TEST(CorvinaModel, AllZeroInputGivesAllZeroOutput) {
    Corvina model;
    model.Limit = 1;
    Ports ports(model);
    ASSERT_TRUE(model.Setup());
    ASSERT_TRUE(model.Initialize());
    for (double y : ports.Run(std::vector<double>(400, 0.0)))
        ASSERT_EQ(y, 0.0);
}

} // namespace
