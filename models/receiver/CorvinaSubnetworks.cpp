// Set-up of the receiver's sub-networks: each sizes and configures its own blocks. The model
// wires, fires, initialises and finalises them, and frees the arrays handed out here.
#include "Corvina.h"
#include "CorvinaTables.h"
#include "ResponseFilterSetup.h"
#include "SinglePoleTables.h"
#include "SizeBus.h"

using Kestrel::SetupResponseFilter;

// Derives BitRate as the reciprocal of BitTime; for example, a BitTime of 1e-10 s gives a BitRate
// of 1e10 bit/s.
template <int BankNumber> bool Corvina::EqualizerBank<BankNumber>::RunEquations() {
    BitRate = 1.0 / BitTime;
    return true;
}

// Bank 1 takes Equalizer1Responses and an output gain of 0.8327, and bank 2 takes
// Equalizer2Responses and 2.985. Each step folds its result into ok with &=, so every block is
// still set up after an earlier one fails.
template <int BankNumber> bool Corvina::EqualizerBank<BankNumber>::Setup() {
    namespace Tables = Kestrel::CorvinaTables;
    static_assert(Tables::EqualizerTableCount == EqualizerFilterCount);
    const auto& responses =
        BankNumber == 1 ? Tables::Equalizer1Responses : Tables::Equalizer2Responses;
    const double gain = BankNumber == 1 ? 0.8327 : 2.985;

    // Must come first, because the filters' sample rate is BitRate * SamplesPerBit; for example,
    // 1e10 * 64 gives 6.4e11 samples/s.
    RunEquations();
    bool ok = true;
    // Filter k gets response row k, and all rows share one set of time stamps.
    for (int k = 0; k < EqualizerFilterCount; ++k)
        ok &= SetupResponseFilter(Filters[k], responses[k], Tables::EqualizerTimeStamps,
                                  Tables::EqualizerPointCount, BitRate * SamplesPerBit);
    ok &= Rounder.Setup();
    LevelMux.BlockSize = 1;
    ok &= Kestrel::SizeBus(LevelMux, LevelMux.Inputs, EqualizerFilterCount);
    ok &= LevelMux.Setup();
    OutputGain.GainValue = gain;
    ok &= OutputGain.Setup();
    Level.InitialDelay = 0;
    Level.Value = EQ_Level;
    ok &= Level.Setup();
    ok &= Kestrel::SizeBus(Split, Split.Outputs, EqualizerFilterCount);
    ok &= Split.Setup();
    return ok;
}

// The template members are defined only in this file, so both banks are instantiated here for
// other files to link against.
template class Corvina::EqualizerBank<1>;
template class Corvina::EqualizerBank<2>;

bool Corvina::Subnetwork_Subnetwork3::Setup() {
    bool ok = Rounder.Setup();
    ok &= Tanh1.Setup();
    ok &= Tanh2.Setup();
    Gain092.GainValue = 0.92;
    ok &= Gain092.Setup();
    Gain04.GainValue = 0.4;
    ok &= Gain04.Setup();
    Gain41.GainValue = 4.1;
    ok &= Gain41.Setup();
    Gain03.GainValue = 0.3;
    ok &= Gain03.Setup();
    LevelMux.BlockSize = 1;
    ok &= Kestrel::SizeBus(LevelMux, LevelMux.Inputs, 2);
    ok &= LevelMux.Setup();
    Level.InitialDelay = 0;
    Level.Value = Limit;
    ok &= Level.Setup();
    // The fan-out matches the two inputs of LevelMux.
    ok &= Kestrel::SizeBus(Split, Split.Outputs, 2);
    ok &= Split.Setup();
    return ok;
}

bool Corvina::Subnetwork_Subnetwork4::RunEquations() {
    BitRate = 1.0 / BitTime;
    return true;
}

bool Corvina::Subnetwork_Subnetwork4::Setup() {
    namespace Tables = Kestrel::SinglePoleTables;
    static_assert(Tables::TableCount == PoleFilterCount);

    // BitRate has to be current before SetupResponseBank reads it for the filters' sample rate.
    RunEquations();
    return Kestrel::SetupResponseBank(*this, Tables::Responses, Tables::TimeStamps, Selector);
}
