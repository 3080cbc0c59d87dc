// Life-cycle checks that every model class passes: repeated Setup and Initialize restart from
// a zero state, Finalize allows a full second life cycle, and destruction at any stage frees
// everything exactly once (leaks and double frees show under the sanitizer build).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ModelLifeCycleChecks {

// One sample of port storage each, bound as the entry points bind it.
template <typename ModelT> class Ports {
public:
    explicit Ports(ModelT& model) : m_Model(model) {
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
    ModelT& m_Model;
    double m_dInput = 0.0;
    double m_dOutput = 0.0;
};

inline std::vector<double> Steps() {
    std::vector<double> wave(600, 0.0);
    for (std::size_t i = 0; i < wave.size(); ++i)
        wave[i] = (i / 64) % 3 == 1 ? 0.5 : -0.5;
    return wave;
}

inline bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// configure(model) sets the parameters before each Setup.
template <typename ModelT, typename Configure>
void ExpectRepeatedSetupAndInitializeRestartFromZeroState(Configure configure) {
    ModelT fresh;
    configure(fresh);
    Ports<ModelT> freshPorts(fresh);
    ASSERT_TRUE(fresh.Setup());
    ASSERT_TRUE(fresh.Initialize());
    const std::vector<double> expected = freshPorts.Run(Steps());

    ModelT model;
    configure(model);
    Ports<ModelT> ports(model);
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

template <typename ModelT> void ExpectDestructionAtAnyStageFreesEverythingOnce() {
    { ModelT constructed; }
    {
        ModelT setUp;
        EXPECT_TRUE(setUp.Setup());
    }
    {
        ModelT initialized;
        Ports<ModelT> ports(initialized);
        EXPECT_TRUE(initialized.Setup());
        EXPECT_TRUE(initialized.Initialize());
        ports.Run(Steps());
    }
    {
        ModelT finalized;
        EXPECT_TRUE(finalized.Setup());
        EXPECT_TRUE(finalized.Initialize());
        EXPECT_TRUE(finalized.Finalize());
        finalized.DeleteBuffers();
        finalized.DeleteArrayParameters();
    }
}

} // namespace ModelLifeCycleChecks
