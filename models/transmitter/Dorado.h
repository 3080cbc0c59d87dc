// The transmitter model: de-emphasis chosen by DE_Level, the 12.5 GHz output pole, and an
// amplitude stage post * tanh(pre * w) whose gain pair VOD_Level chooses, followed by the
// final gain gain_debugonly.
//
// The sub-networks only hold and configure their blocks. Dorado itself owns every wire,
// binds them from one connection table, and fires all 48 blocks once per sample in one fixed
// order, so that a sample crosses the whole network within one Run.
#pragma once

#include "CircularBuffer.h"
#include "ConnectionTable.h"
#include "ConstUnTimed.h"
#include "DFModel.h"
#include "Fork.h"
#include "Gain.h"
#include "Mux.h"
#include "NetworkState.h"
#include "SideBySideFilters.h"
#include "TimeResponseFIR.h"
#include "Trig.h"
#include "TypeConverter.h"
#include "WireMemory.h"

#include <cstddef>

class Dorado final : public Kestrel::DFModel {
public:
    using DoubleBuffer = Kestrel::CircularBuffer<double>;
    using IntBuffer = Kestrel::CircularBuffer<int>;
    using RounderBlock =
        Kestrel::ScalarToScalar<DoubleBuffer, IntBuffer, Kestrel::TypeConverterRound>;
    using MuxBlock = Kestrel::Mux<DoubleBuffer>;
    using ForkBlock = Kestrel::Fork<DoubleBuffer>;
    using ConstBlock = Kestrel::ConstUnTimed<double>;
    using GainBlock = Kestrel::Gain<double>;

    static constexpr int DeemphasisFilterCount = 8;
    static constexpr int LevelCount = 8;
    static constexpr int AmplitudeGainCount = 16;
    static constexpr int PoleFilterCount = 6;
    static constexpr std::size_t WireCount = 75;

    // De-emphasis bank: eight responses, one per DE_Level. Filter k feeds selector input
    // 7 - k, so level 0 is the flat response and level 7 the strongest boost.
    class Subnetwork_Subnetwork1 {
    public:
        Subnetwork_Subnetwork1() = default;
        Subnetwork_Subnetwork1(const Subnetwork_Subnetwork1&) = delete;
        Subnetwork_Subnetwork1& operator=(const Subnetwork_Subnetwork1&) = delete;

        bool RunEquations();
        // Fresh response and time-stamp arrays go to every filter; the model frees them.
        bool Setup();

        Kestrel::TimeResponseFIR Filters[DeemphasisFilterCount];
        RounderBlock Rounder;
        MuxBlock LevelMux;
        IntBuffer ControlBuffer;
        ConstBlock Level;
        ForkBlock Split;
        double BitTime = 1.25e-10;
        double SamplesPerBit = 64.0;
        double DE_Level = 1.0;
        double BitRate = 0.0;
    };

    // Amplitude stage: y = post[v] * tanh(pre[v] * x). Mux 1 picks the pre-tanh gain and
    // Mux 2 the post-tanh gain, both from VOD_Level, so the two always belong to one level.
    // All sixteen gains are computed on every sample.
    class Subnetwork_Subnetwork2 {
    public:
        // The GainValue of Gains[j], which is Gain j of the stage.
        static const double GainValues[AmplitudeGainCount];
        // The gain on each input of Mux 1 (pre-tanh) and of Mux 2 (post-tanh), level 0 first.
        static const int PreGainOfLevel[LevelCount];
        static const int PostGainOfLevel[LevelCount];
        // The gain that each output of Fork 1 (after the limiter) feeds.
        static const int PostGainOfFork1Output[LevelCount];

        Subnetwork_Subnetwork2() = default;
        Subnetwork_Subnetwork2(const Subnetwork_Subnetwork2&) = delete;
        Subnetwork_Subnetwork2& operator=(const Subnetwork_Subnetwork2&) = delete;

        bool Setup();

        RounderBlock RounderA;
        RounderBlock RounderB;
        MuxBlock Mux1;
        IntBuffer ControlBuffer1;
        Kestrel::TrigTanh Limiter;
        ForkBlock Fork1;
        MuxBlock Mux2;
        IntBuffer ControlBuffer2;
        GainBlock Gains[AmplitudeGainCount];
        ConstBlock Level1;
        ConstBlock Level2;
        ForkBlock Fork2;
        double VOD_Level = 7.0;
    };

    // Output-pole bank: six single-pole responses, 5 to 17.5 GHz; the model always selects
    // the 12.5 GHz one.
    class Subnetwork_Subnetwork3 {
    public:
        Subnetwork_Subnetwork3() = default;
        Subnetwork_Subnetwork3(const Subnetwork_Subnetwork3&) = delete;
        Subnetwork_Subnetwork3& operator=(const Subnetwork_Subnetwork3&) = delete;

        bool RunEquations();
        bool Setup();

        Kestrel::TimeResponseFIR Filters[PoleFilterCount];
        RounderBlock Rounder;
        MuxBlock LevelMux;
        IntBuffer ControlBuffer;
        ConstBlock Level;
        ForkBlock Split;
        double BitTime = 1.25e-10;
        double SamplesPerBit = 64.0;
        double Selector = 3.0;
        double BitRate = 0.0;
    };

    Dorado();
    ~Dorado() override;
    Dorado(const Dorado&) = delete;
    Dorado& operator=(const Dorado&) = delete;

    bool Setup() override;
    bool Initialize() override;
    bool Run() override;
    bool Finalize() override;

    void DeleteBuffers();
    void DeleteArrayParameters();

    DoubleBuffer InputPort;
    DoubleBuffer OutputPort;
    double BitTime = 1.25e-10;
    double SamplesPerBit = 64.0;
    double VOD_Level = 7.0;
    double DE_Level = 1.0;
    double gain_debugonly = 1.0;

    Subnetwork_Subnetwork1 Subnetwork1;
    Subnetwork_Subnetwork2 Subnetwork2;
    Subnetwork_Subnetwork3 Subnetwork3;

    GainBlock FinalGain;

    DoubleBuffer NetworkInput;
    DoubleBuffer NetworkOutput;

    // How the filters of the two banks are evaluated. Each bank's filters read one sample, the
    // copies its Fork has just made, so by default they run side by side through a FIRBank,
    // with the same bits as firing each filter block on its own. With ReferenceEvaluation set
    // (it is read by Initialize) every filter block fires itself: the plain evaluation, for
    // tests and benchmarks to compare with.
    bool ReferenceEvaluation = false;
    // The network inputs that will follow the one in InputPort, for the next Run only: the
    // de-emphasis bank, which filters the network input, then evaluates them ahead. A hint for
    // speed; whatever inputs do come are filtered exactly.
    void SetUpcomingInputs(const double* pdInputs, std::size_t iCount) {
        m_pdUpcomingInputs = pdInputs;
        m_iUpcomingInputs = iCount;
    }

private:
    using ConnectionTable = Kestrel::ConnectionTable<WireCount>;
    // The 75 wires in the order in which Initialize creates them.
    ConnectionTable Connections();

    template <typename Bank, typename Filters>
    bool RunResponseBank(Bank& bank, Filters& filters, const double* pdUpcoming,
                         std::size_t iUpcoming);
    // Each bank's filters go back to firing themselves, with the history they would hold.
    void HandBackFilterBanks();
    std::size_t PredictPoleInputs();
    bool RunAmplitudeStage();

    template <typename Visit> void ForEachBlock(Visit visit);
    template <typename Visit> void ForEachResponseFilter(Visit visit);

    // Wire 1 is NetworkInput's, wire 2 NetworkOutput's: the connection table's order.
    Kestrel::WireMemory<WireCount> m_Wires;
    Kestrel::NetworkState m_State;

    // Sub-networks 1 and 3's filters, evaluated side by side from each Initialize on.
    Kestrel::SideBySideFilters<DeemphasisFilterCount> m_DeemphasisFilters{Subnetwork1.Filters};
    Kestrel::SideBySideFilters<PoleFilterCount> m_PoleFilters{Subnetwork3.Filters};
    const double* m_pdUpcomingInputs = nullptr;
    std::size_t m_iUpcomingInputs = 0;
    double m_adPredictedPoleInputs[Kestrel::FIRBank::MaxAhead] = {};
};
