// The receiver model: two equalizer banks chosen by EQ_Level, the 15 GHz output pole and a
// tanh limiter, the bank and the limiter curve chosen together by Limit.
//
// The sub-networks only hold and configure their blocks. Corvina itself owns every wire,
// binds them from one connection table, and fires all 66 blocks once per sample in one
// fixed order, so that a sample crosses the whole network within one Run.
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

class Corvina final : public Kestrel::DFModel {
public:
    using DoubleBuffer = Kestrel::CircularBuffer<double>;
    using IntBuffer = Kestrel::CircularBuffer<int>;
    using RounderBlock =
        Kestrel::ScalarToScalar<DoubleBuffer, IntBuffer, Kestrel::TypeConverterRound>;
    using MuxBlock = Kestrel::Mux<DoubleBuffer>;
    using ForkBlock = Kestrel::Fork<DoubleBuffer>;
    using ConstBlock = Kestrel::ConstUnTimed<double>;
    using GainBlock = Kestrel::Gain<double>;

    static constexpr int EqualizerFilterCount = 16;
    static constexpr int PoleFilterCount = 6;
    static constexpr std::size_t WireCount = 104;

    // Equalizer bank: sixteen responses, one per EQ_Level, followed by the bank's gain.
    // Banks 1 and 2 differ only in their tables and their gain.
    template <int BankNumber> class EqualizerBank {
    public:
        EqualizerBank() = default;
        EqualizerBank(const EqualizerBank&) = delete;
        EqualizerBank& operator=(const EqualizerBank&) = delete;

        bool RunEquations();
        // Fresh response and time-stamp arrays go to every filter; the model frees them.
        bool Setup();

        Kestrel::TimeResponseFIR Filters[EqualizerFilterCount];
        RounderBlock Rounder;
        MuxBlock LevelMux;
        IntBuffer ControlBuffer;
        GainBlock OutputGain;
        ConstBlock Level;
        ForkBlock Split;
        double BitTime = 1.25e-10;
        double SamplesPerBit = 64.0;
        double EQ_Level = 5.0;
        double BitRate = 0.0;
    };
    using Subnetwork_Subnetwork1 = EqualizerBank<1>;
    using Subnetwork_Subnetwork2 = EqualizerBank<2>;

    // Limiter: y = 0.4 tanh(0.92 w) when Limit rounds to 0, y = 0.3 tanh(4.1 w) when it
    // rounds to 1. Both curves are computed on every sample.
    class Subnetwork_Subnetwork3 {
    public:
        Subnetwork_Subnetwork3() = default;
        Subnetwork_Subnetwork3(const Subnetwork_Subnetwork3&) = delete;
        Subnetwork_Subnetwork3& operator=(const Subnetwork_Subnetwork3&) = delete;

        bool Setup();

        RounderBlock Rounder;
        Kestrel::TrigTanh Tanh1;
        Kestrel::TrigTanh Tanh2;
        GainBlock Gain092;
        GainBlock Gain04;
        GainBlock Gain41;
        GainBlock Gain03;
        MuxBlock LevelMux;
        IntBuffer ControlBuffer;
        ConstBlock Level;
        ForkBlock Split;
        double Limit = 0.0;
    };

    // Output pole bank: six single-pole responses, 5 to 17.5 GHz; the model always selects
    // the 15 GHz one.
    class Subnetwork_Subnetwork4 {
    public:
        Subnetwork_Subnetwork4() = default;
        Subnetwork_Subnetwork4(const Subnetwork_Subnetwork4&) = delete;
        Subnetwork_Subnetwork4& operator=(const Subnetwork_Subnetwork4&) = delete;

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
        double Selector = 4.0;
        double BitRate = 0.0;
    };

    Corvina();
    ~Corvina() override;
    Corvina(const Corvina&) = delete;
    Corvina& operator=(const Corvina&) = delete;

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
    double EQ_Level = 5.0;
    double Limit = 0.0;

    Subnetwork_Subnetwork1 Subnetwork1;
    Subnetwork_Subnetwork2 Subnetwork2;
    Subnetwork_Subnetwork3 Subnetwork3;
    Subnetwork_Subnetwork4 Subnetwork4;

    RounderBlock TopRounder;
    MuxBlock TopMux;
    IntBuffer TopControlBuffer;
    ConstBlock TopLevel;
    ForkBlock TopSplit;

    DoubleBuffer NetworkInput;
    DoubleBuffer NetworkOutput;

    // How the filters of the three banks are evaluated. Each bank's filters read one sample,
    // the copies its Fork has just made, so by default they run side by side through a
    // FIRBank, with the same bits as firing each filter block on its own. With
    // ReferenceEvaluation set (it is read by Initialize) every filter block fires itself: the
    // plain evaluation, for tests and benchmarks to compare with.
    bool ReferenceEvaluation = false;
    // The network inputs that will follow the one in InputPort, for the next Run only: the
    // equalizer banks, which filter the network input, then evaluate them ahead. A hint for
    // speed; whatever inputs do come are filtered exactly.
    void SetUpcomingInputs(const double* pdInputs, std::size_t iCount) {
        m_pdUpcomingInputs = pdInputs;
        m_iUpcomingInputs = iCount;
    }

private:
    // The 104 wires in the order in which Initialize creates them.
    Kestrel::ConnectionTable<WireCount> Connections();

    using EqualizerFilters = Kestrel::SideBySideFilters<EqualizerFilterCount>;
    using PoleFilters = Kestrel::SideBySideFilters<PoleFilterCount>;

    template <int BankNumber>
    bool RunEqualizerBank(EqualizerBank<BankNumber>& bank, EqualizerFilters& filters);
    // Each bank's filters go back to firing themselves, with the history they would hold.
    void HandBackFilterBanks();
    std::size_t PredictPoleInputs();
    bool RunTopSelector();
    bool RunPoleBank();
    bool RunLimiter();

    template <typename Visit> void ForEachBlock(Visit visit);
    template <typename Visit> void ForEachResponseFilter(Visit visit);

    // Wire 1 is NetworkInput's, wire 2 NetworkOutput's: the connection table's order.
    Kestrel::WireMemory<WireCount> m_Wires;
    Kestrel::NetworkState m_State;

    // Sub-networks 1, 2 and 4's filters, evaluated side by side from each Initialize on.
    EqualizerFilters m_Equalizer1Filters{Subnetwork1.Filters};
    EqualizerFilters m_Equalizer2Filters{Subnetwork2.Filters};
    PoleFilters m_PoleFilters{Subnetwork4.Filters};
    const double* m_pdUpcomingInputs = nullptr;
    std::size_t m_iUpcomingInputs = 0;
    double m_adPredictedPoleInputs[Kestrel::FIRBank::MaxAhead] = {};
};
