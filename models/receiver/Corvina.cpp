/*
 * Runs the receiver model's network. Setup configures the four sub-networks and the top selector
 * blocks, sizes their buses and records the outcome in m_State. Initialize binds one shared sample
 * per wire from the connection table, initializes every block and, when all succeed, lets the
 * three SideBySideFilters take over the filter banks. Run pushes one sample through the blocks in
 * a fixed order, so each block reads what its producer wrote earlier in the same Run. Finalize
 * stops the network and finalizes the blocks, then frees the wires and the filters' response
 * arrays.
 */
#include "Corvina.h"

#include "SizeBus.h"

#include <cassert>

using Kestrel::CircularBufferBase;
using Kestrel::DFModel;

// WireMemory gives wire w slot w of its arrays, so the order of the Wire calls fixes where each
// sample lives. IntegerWire marks the int kind used by control wires.
Kestrel::ConnectionTable<Corvina::WireCount> Corvina::Connections() {
    Kestrel::ConnectionTable<WireCount> table;
    // 1-2: the two ends of the network.
    table.Wire(NetworkInput, TopSplit.Input);
    // The limiter's selector output is the network output.
    table.Wire(Subnetwork3.LevelMux.Output, NetworkOutput);

    // 3-38 and 39-74: the equalizer banks; each bank's gain feeds its input of the top Mux.
    auto equalizerBank = [&](auto& bank, std::size_t topInput) {
        // Each bank adds 16 + 4 + 16 = 36 wires, so the two banks take wires 3 to 74.
        for (int k = 0; k < EqualizerFilterCount; ++k)
            table.Wire(bank.Filters[k].Output, bank.LevelMux.Inputs[k]);
        // The rounded level is not wired to the Mux: RunEqualizerBank copies ControlBuffer[0] into
        // LevelMux.ControlValue.
        table.IntegerWire(bank.Rounder.Output, bank.ControlBuffer);
        table.Wire(bank.LevelMux.Output, bank.OutputGain.Input);
        table.Wire(bank.OutputGain.Output, TopMux.Inputs[topInput]);
        table.Wire(bank.Level.Output, bank.Rounder.Input);
        for (int k = 0; k < EqualizerFilterCount; ++k)
            table.Wire(bank.Split.Outputs[k], bank.Filters[k].Input);
    };
    equalizerBank(Subnetwork1, 0);
    equalizerBank(Subnetwork2, 1);

    // 75-84: the limiter.
    auto& limiter = Subnetwork3;
    // The limiter adds 10 wires, 75 to 84.
    table.IntegerWire(limiter.Rounder.Output, limiter.ControlBuffer);
    table.Wire(limiter.Tanh1.Output, limiter.Gain04.Input);
    table.Wire(limiter.Tanh2.Output, limiter.Gain03.Input);
    table.Wire(limiter.Gain092.Output, limiter.Tanh1.Input);
    table.Wire(limiter.Gain04.Output, limiter.LevelMux.Inputs[0]);
    table.Wire(limiter.Gain41.Output, limiter.Tanh2.Input);
    table.Wire(limiter.Gain03.Output, limiter.LevelMux.Inputs[1]);
    table.Wire(limiter.Level.Output, limiter.Rounder.Input);
    table.Wire(limiter.Split.Outputs[0], limiter.Gain092.Input);
    table.Wire(limiter.Split.Outputs[1], limiter.Gain41.Input);

    // 85-99: the pole bank, which feeds the limiter.
    auto& poles = Subnetwork4;
    // The pole bank adds 6 + 3 + 6 = 15 wires, 85 to 99.
    for (int k = 0; k < PoleFilterCount; ++k)
        table.Wire(poles.Filters[k].Output, poles.LevelMux.Inputs[k]);
    table.IntegerWire(poles.Rounder.Output, poles.ControlBuffer);
    table.Wire(poles.LevelMux.Output, limiter.Split.Input);
    table.Wire(poles.Level.Output, poles.Rounder.Input);
    for (int k = 0; k < PoleFilterCount; ++k)
        table.Wire(poles.Split.Outputs[k], poles.Filters[k].Input);

    // 100-104: the top level.
    table.IntegerWire(TopRounder.Output, TopControlBuffer);
    // The top selector's output feeds the pole bank, so TopMux chooses which equalizer bank's gain
    // output goes on.
    table.Wire(TopMux.Output, poles.Split.Input);
    table.Wire(TopLevel.Output, TopRounder.Input);
    table.Wire(TopSplit.Outputs[0], Subnetwork1.Split.Input);
    table.Wire(TopSplit.Outputs[1], Subnetwork2.Split.Input);

    // 2 + 72 + 10 + 15 + 5 = 104 must match the WireMemory arrays sized by WireCount.
    assert(table.Size() == WireCount);
    return table;
}

// Every block of the network in declaration order.
template <typename Visit> void Corvina::ForEachBlock(Visit visit) {
    // 21 blocks per equalizer bank, 10 in the limiter, 10 in the pole bank and 4 at the top make
    // 66. This is the order of Initialize and Finalize, not the firing order of Run.
    auto equalizerBank = [&](auto& bank) {
        for (auto& filter : bank.Filters)
            visit(filter);
        visit(bank.Rounder);
        visit(bank.LevelMux);
        visit(bank.OutputGain);
        visit(bank.Level);
        visit(bank.Split);
    };
    equalizerBank(Subnetwork1);
    equalizerBank(Subnetwork2);

    auto& limiter = Subnetwork3;
    visit(limiter.Rounder);
    visit(limiter.Tanh1);
    visit(limiter.Tanh2);
    visit(limiter.Gain092);
    visit(limiter.Gain04);
    visit(limiter.Gain41);
    visit(limiter.Gain03);
    visit(limiter.LevelMux);
    visit(limiter.Level);
    visit(limiter.Split);

    for (auto& filter : Subnetwork4.Filters)
        visit(filter);
    visit(Subnetwork4.Rounder);
    visit(Subnetwork4.LevelMux);
    visit(Subnetwork4.Level);
    visit(Subnetwork4.Split);

    visit(TopRounder);
    visit(TopMux);
    visit(TopLevel);
    visit(TopSplit);
}

// The 38 filters whose response and time-stamp arrays the model owns.
template <typename Visit> void Corvina::ForEachResponseFilter(Visit visit) {
    // 16 + 16 + 6 = 38 filters.
    for (auto& filter : Subnetwork1.Filters)
        visit(filter);
    for (auto& filter : Subnetwork2.Filters)
        visit(filter);
    for (auto& filter : Subnetwork4.Filters)
        visit(filter);
}

Corvina::Corvina() {
    // Nulls the pointers so that the first DeleteArrayParameters, from Setup or the destructor,
    // only deletes null.
    ForEachResponseFilter([](Kestrel::TimeResponseFIR& filter) {
        filter.m_pdResponse = nullptr;
        filter.m_pdTimeStamps = nullptr;
    });
}

Corvina::~Corvina() {
    DeleteBuffers();
    DeleteArrayParameters();
}

bool Corvina::Setup() {
    // The banks give the histories back before the filters are set up again. The old response
    // copies are freed first because the sub-networks' Setup overwrite the filters' pointers.
    HandBackFilterBanks();
    DeleteArrayParameters();

    Subnetwork1.BitTime = BitTime;
    Subnetwork1.SamplesPerBit = SamplesPerBit;
    Subnetwork1.EQ_Level = EQ_Level;
    // ok accumulates with &=, so every step still runs after an earlier one has failed.
    bool ok = Subnetwork1.Setup();

    Subnetwork2.BitTime = BitTime;
    Subnetwork2.SamplesPerBit = SamplesPerBit;
    Subnetwork2.EQ_Level = EQ_Level;
    ok &= Subnetwork2.Setup();

    Subnetwork3.Limit = Limit;
    ok &= Subnetwork3.Setup();

    Subnetwork4.BitTime = BitTime;
    Subnetwork4.SamplesPerBit = SamplesPerBit;
    // Index 4 of the six poles, the one the header names as 15 GHz.
    Subnetwork4.Selector = 4.0;
    ok &= Subnetwork4.Setup();

    ok &= TopRounder.Setup();
    TopMux.BlockSize = 1;
    // Input 0 takes bank 1's gain output and input 1 bank 2's.
    ok &= Kestrel::SizeBus(TopMux, TopMux.Inputs, 2);
    ok &= TopMux.Setup();
    TopLevel.InitialDelay = 0;
    // TopMux's control is Limit rounded: 0 selects bank 1, 1 selects bank 2.
    TopLevel.Value = Limit;
    ok &= TopLevel.Setup();
    ok &= Kestrel::SizeBus(TopSplit, TopSplit.Outputs, 2);
    ok &= TopSplit.Setup();

    InputPort.SetRate(1);
    OutputPort.SetRate(1);
    m_State.SetUp(ok);
    return ok;
}

void Corvina::HandBackFilterBanks() {
    m_Equalizer1Filters.HandBack();
    m_Equalizer2Filters.HandBack();
    m_PoleFilters.HandBack();
}

bool Corvina::Initialize() {
    HandBackFilterBanks();
    // Old wires are freed even when Initialize then refuses; Run stays disabled because
    // InitializeStarts cleared the runnable flag.
    DeleteBuffers();
    // Only a successful Setup has sized every bus that the connection table names.
    if (!m_State.InitializeStarts())
        return false;
    const auto table = Connections();
    // On failure every buffer is left unbound and ok is false, so Run stays disabled.
    bool ok = m_Wires.Connect(table);

    ForEachBlock([&ok](DFModel& block) { ok &= block.Initialize(); });
    m_State.Initialized(ok);
    // TakeOver needs every history freshly cleared, hence ok. With ReferenceEvaluation set, the
    // banks stay handed back.
    const bool sideBySide = ok && !ReferenceEvaluation;
    m_Equalizer1Filters.TakeOver(sideBySide);
    m_Equalizer2Filters.TakeOver(sideBySide);
    m_PoleFilters.TakeOver(sideBySide);
    return ok;
}

template <int BankNumber>
bool Corvina::RunEqualizerBank(EqualizerBank<BankNumber>& bank, EqualizerFilters& filters) {
    // Split fires first so the filters read this sample. Rounder fires before the control copy so
    // the Mux uses this sample's level.
    bool ok = bank.Split.Run();
    ok &= filters.Run(m_pdUpcomingInputs, m_iUpcomingInputs);
    ok &= bank.Level.Run();
    ok &= bank.Rounder.Run();
    bank.LevelMux.ControlValue = bank.ControlBuffer[0];
    ok &= bank.LevelMux.Run();
    ok &= bank.OutputGain.Run();
    return ok;
}

bool Corvina::RunTopSelector() {
    bool ok = TopLevel.Run();
    ok &= TopRounder.Run();
    TopMux.ControlValue = TopControlBuffer[0];
    ok &= TopMux.Run();
    return ok;
}

// The pole bank's next inputs as the selected equalizer bank's outputs, already evaluated
// ahead, will make them through its selector, gain and the top selector. Only a hint for the
// pole bank's FIRBank, which checks it against the inputs that do come.
std::size_t Corvina::PredictPoleInputs() {
    // limit picks the bank as TopMux does; level is the filter index fed to OutputAhead.
    const int limit = TopControlBuffer[0];
    const int level = Subnetwork1.ControlBuffer[0];
    // While results ahead remain, the pole bank needs no new hint.
    if (!m_PoleFilters.Active() || m_PoleFilters.EvaluatedAhead() > 0 || limit < 0 || limit > 1 ||
        level < 0 || level >= EqualizerFilterCount)
        return 0;
    const EqualizerFilters& equalizer = limit == 0 ? m_Equalizer1Filters : m_Equalizer2Filters;
    const double gain =
        limit == 0 ? Subnetwork1.OutputGain.GainValue : Subnetwork2.OutputGain.GainValue;
    const std::size_t count = equalizer.EvaluatedAhead();
    for (std::size_t i = 0; i < count; ++i)
        m_adPredictedPoleInputs[i] =
            gain * equalizer.OutputAhead(static_cast<std::size_t>(level), i + 1);
    return count;
}

bool Corvina::RunPoleBank() {
    auto& poles = Subnetwork4;
    bool ok = poles.Split.Run();
    // Called after the equalizer banks and the top selector have run, so the controls and
    // evaluated-ahead outputs it reads belong to this sample.
    ok &= m_PoleFilters.Run(m_adPredictedPoleInputs, PredictPoleInputs());
    ok &= poles.Level.Run();
    ok &= poles.Rounder.Run();
    poles.LevelMux.ControlValue = poles.ControlBuffer[0];
    ok &= poles.LevelMux.Run();
    return ok;
}

bool Corvina::RunLimiter() {
    auto& limiter = Subnetwork3;
    bool ok = limiter.Split.Run();
    ok &= limiter.Gain41.Run();
    ok &= limiter.Tanh2.Run();
    ok &= limiter.Gain03.Run();
    ok &= limiter.Gain092.Run();
    ok &= limiter.Tanh1.Run();
    ok &= limiter.Gain04.Run();
    ok &= limiter.Level.Run();
    ok &= limiter.Rounder.Run();
    limiter.LevelMux.ControlValue = limiter.ControlBuffer[0];
    ok &= limiter.LevelMux.Run();
    return ok;
}

// One sample through the whole network. Every block fires, also after another has failed
// and also where no selector passes its output on: the filters keep the history of their
// own input whatever is selected.
bool Corvina::Run() {
    if (!m_State.Runnable())
        return false;
    // The firing order follows the data: split, both equalizer banks, the top selector, the pole
    // bank, then the limiter that writes the network output.
    InputPort.Copy(0, NetworkInput, 0, 1);
    bool ok = TopSplit.Run();
    ok &= RunEqualizerBank(Subnetwork2, m_Equalizer2Filters);
    ok &= RunEqualizerBank(Subnetwork1, m_Equalizer1Filters);
    ok &= RunTopSelector();
    ok &= RunPoleBank();
    ok &= RunLimiter();
    NetworkOutput.Copy(0, OutputPort, 0, 1);
    // The hint is cleared so it applies to this Run only and a stale pointer is never read again.
    SetUpcomingInputs(nullptr, 0);
    return ok;
}

bool Corvina::Finalize() {
    // Marked stopped first, so Run fails from here on even if a later step fails.
    m_State.Finalized();
    HandBackFilterBanks();
    bool ok = true;
    ForEachBlock([&ok](DFModel& block) { ok &= block.Finalize(); });
    DeleteBuffers();
    // The next Setup then makes fresh copies.
    DeleteArrayParameters();
    return ok;
}

void Corvina::DeleteBuffers() {
    m_Wires.Release();
}

void Corvina::DeleteArrayParameters() {
    ForEachResponseFilter([](Kestrel::TimeResponseFIR& filter) {
        // Deleting and nulling lets Setup, Finalize and the destructor each call this without
        // freeing twice.
        delete[] filter.m_pdResponse;
        filter.m_pdResponse = nullptr;
        delete[] filter.m_pdTimeStamps;
        filter.m_pdTimeStamps = nullptr;
    });
}
