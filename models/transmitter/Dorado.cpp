#include "Dorado.h"

#include <cassert>
#include <initializer_list>
#include <type_traits>

using Kestrel::DFModel;

Dorado::ConnectionTable Dorado::Connections() {
    ConnectionTable table;
    auto& deemphasis = Subnetwork1;
    auto& stage = Subnetwork2;
    auto& poles = Subnetwork3;

    // 1-2: the two ends of the network.
    table.Wire(NetworkInput, deemphasis.Split.Input);
    table.Wire(FinalGain.Output, NetworkOutput);

    // 3-21: the de-emphasis bank, which feeds the output-pole bank.
    for (int k = 0; k < DeemphasisFilterCount; ++k)
        table.Wire(deemphasis.Filters[k].Output,
                   deemphasis.LevelMux.Inputs[DeemphasisFilterCount - 1 - k]);
    table.IntegerWire(deemphasis.Rounder.Output, deemphasis.ControlBuffer);
    table.Wire(deemphasis.LevelMux.Output, poles.Split.Input);
    table.Wire(deemphasis.Level.Output, deemphasis.Rounder.Input);
    for (int k = 0; k < DeemphasisFilterCount; ++k)
        table.Wire(deemphasis.Split.Outputs[k], deemphasis.Filters[k].Input);

    // 22-60: the amplitude stage, which feeds the final gain.
    table.IntegerWire(stage.RounderA.Output, stage.ControlBuffer2);
    table.IntegerWire(stage.RounderB.Output, stage.ControlBuffer1);
    table.Wire(stage.Mux1.Output, stage.Limiter.Input);
    table.Wire(stage.Limiter.Output, stage.Fork1.Input);
    for (int e = 0; e < LevelCount; ++e)
        table.Wire(stage.Fork1.Outputs[e],
                   stage.Gains[Subnetwork_Subnetwork2::PostGainOfFork1Output[e]].Input);
    table.Wire(stage.Mux2.Output, FinalGain.Input);
    for (int j = 0; j < AmplitudeGainCount; ++j) {
        // Each gain feeds the input of the level it serves, on one of the two Muxes.
        for (int v = 0; v < LevelCount; ++v) {
            if (Subnetwork_Subnetwork2::PreGainOfLevel[v] == j)
                table.Wire(stage.Gains[j].Output, stage.Mux1.Inputs[v]);
            if (Subnetwork_Subnetwork2::PostGainOfLevel[v] == j)
                table.Wire(stage.Gains[j].Output, stage.Mux2.Inputs[v]);
        }
    }
    table.Wire(stage.Level1.Output, stage.RounderB.Input);
    table.Wire(stage.Level2.Output, stage.RounderA.Input);
    for (int e = 0; e < LevelCount; ++e)
        table.Wire(stage.Fork2.Outputs[e], stage.Gains[6 + e].Input);

    // 61-75: the output-pole bank, which feeds the amplitude stage.
    for (int k = 0; k < PoleFilterCount; ++k)
        table.Wire(poles.Filters[k].Output, poles.LevelMux.Inputs[k]);
    table.IntegerWire(poles.Rounder.Output, poles.ControlBuffer);
    table.Wire(poles.LevelMux.Output, stage.Fork2.Input);
    table.Wire(poles.Level.Output, poles.Rounder.Input);
    for (int k = 0; k < PoleFilterCount; ++k)
        table.Wire(poles.Split.Outputs[k], poles.Filters[k].Input);

    assert(table.Size() == WireCount);
    return table;
}

// Every block of the network in declaration order.
template <typename Visit> void Dorado::ForEachBlock(Visit visit) {
    for (auto& filter : Subnetwork1.Filters)
        visit(filter);
    visit(Subnetwork1.Rounder);
    visit(Subnetwork1.LevelMux);
    visit(Subnetwork1.Level);
    visit(Subnetwork1.Split);

    auto& stage = Subnetwork2;
    visit(stage.RounderA);
    visit(stage.RounderB);
    visit(stage.Mux1);
    visit(stage.Limiter);
    visit(stage.Fork1);
    visit(stage.Mux2);
    for (auto& gain : stage.Gains)
        visit(gain);
    visit(stage.Level1);
    visit(stage.Level2);
    visit(stage.Fork2);

    for (auto& filter : Subnetwork3.Filters)
        visit(filter);
    visit(Subnetwork3.Rounder);
    visit(Subnetwork3.LevelMux);
    visit(Subnetwork3.Level);
    visit(Subnetwork3.Split);

    visit(FinalGain);
}

// The 14 filters whose response and time-stamp arrays the model owns.
template <typename Visit> void Dorado::ForEachResponseFilter(Visit visit) {
    for (auto& filter : Subnetwork1.Filters)
        visit(filter);
    for (auto& filter : Subnetwork3.Filters)
        visit(filter);
}

Dorado::Dorado() {
    ForEachResponseFilter([](Kestrel::TimeResponseFIR& filter) {
        filter.m_pdResponse = nullptr;
        filter.m_pdTimeStamps = nullptr;
    });
}

Dorado::~Dorado() {
    DeleteBuffers();
    DeleteArrayParameters();
}

// The sub-networks are set up in declaration order, not in the order the signal passes them.
bool Dorado::Setup() {
    HandBackFilterBanks();
    DeleteArrayParameters();

    Subnetwork1.BitTime = BitTime;
    Subnetwork1.SamplesPerBit = SamplesPerBit;
    Subnetwork1.DE_Level = DE_Level;
    bool ok = Subnetwork1.Setup();

    Subnetwork2.VOD_Level = VOD_Level;
    ok &= Subnetwork2.Setup();

    Subnetwork3.BitTime = BitTime;
    Subnetwork3.SamplesPerBit = SamplesPerBit;
    Subnetwork3.Selector = 3.0;
    ok &= Subnetwork3.Setup();

    FinalGain.GainValue = gain_debugonly;
    ok &= FinalGain.Setup();

    InputPort.SetRate(1);
    OutputPort.SetRate(1);
    m_State.SetUp(ok);
    return ok;
}

void Dorado::HandBackFilterBanks() {
    m_DeemphasisFilters.HandBack();
    m_PoleFilters.HandBack();
}

bool Dorado::Initialize() {
    HandBackFilterBanks();
    DeleteBuffers();
    // Only a successful Setup has sized every bus that the connection table names.
    if (!m_State.InitializeStarts())
        return false;
    const ConnectionTable table = Connections();
    bool ok = m_Wires.Connect(table);

    ForEachBlock([&ok](DFModel& block) { ok &= block.Initialize(); });
    m_State.Initialized(ok);
    const bool sideBySide = ok && !ReferenceEvaluation;
    m_DeemphasisFilters.TakeOver(sideBySide);
    m_PoleFilters.TakeOver(sideBySide);
    return ok;
}

// A response bank: the splitter, the filters from the last to the first, then the selector
// behind its level source and rounder. Through the FIRBank the filters are evaluated together,
// from the sample that the bank's Fork has copied to each of them.
template <typename Bank, typename Filters>
bool Dorado::RunResponseBank(Bank& bank, Filters& filters, const double* pdUpcoming,
                             std::size_t iUpcoming) {
    bool ok = bank.Split.Run();
    ok &= filters.Run(pdUpcoming, iUpcoming);
    ok &= bank.Level.Run();
    ok &= bank.Rounder.Run();
    bank.LevelMux.ControlValue = bank.ControlBuffer[0];
    ok &= bank.LevelMux.Run();
    return ok;
}

// The output-pole bank's next inputs as the selected de-emphasis filter's outputs, already
// evaluated ahead, will make them through the de-emphasis selector. Only a hint for the pole
// bank's FIRBank, which checks it against the inputs that do come.
std::size_t Dorado::PredictPoleInputs() {
    const int level = Subnetwork1.ControlBuffer[0];
    // While results ahead remain, the pole bank needs no new hint.
    if (!m_PoleFilters.Active() || m_PoleFilters.EvaluatedAhead() > 0 || level < 0 ||
        level >= DeemphasisFilterCount)
        return 0;
    const auto filter = static_cast<std::size_t>(DeemphasisFilterCount - 1 - level);
    const std::size_t count = m_DeemphasisFilters.EvaluatedAhead();
    for (std::size_t i = 0; i < count; ++i)
        m_adPredictedPoleInputs[i] = m_DeemphasisFilters.OutputAhead(filter, i + 1);
    return count;
}

bool Dorado::RunAmplitudeStage() {
    auto& stage = Subnetwork2;
    bool ok = stage.Fork2.Run();
    for (int j = 13; j >= 6; --j)
        ok &= stage.Gains[j].Run();
    ok &= stage.Level1.Run();
    ok &= stage.RounderB.Run();
    stage.Mux1.ControlValue = stage.ControlBuffer1[0];
    ok &= stage.Mux1.Run();
    ok &= stage.Limiter.Run();
    ok &= stage.Fork1.Run();
    for (int j : {0, 1, 2, 3, 4, 5, 14, 15})
        ok &= stage.Gains[j].Run();
    ok &= stage.Level2.Run();
    ok &= stage.RounderA.Run();
    stage.Mux2.ControlValue = stage.ControlBuffer2[0];
    ok &= stage.Mux2.Run();
    return ok;
}

// One sample through the whole network. Every block fires, also after another has failed
// and also where no selector passes its output on: the filters keep the history of their
// own input whatever is selected.
bool Dorado::Run() {
    if (!m_State.Runnable())
        return false;
    InputPort.Copy(0, NetworkInput, 0, 1);
    bool ok =
        RunResponseBank(Subnetwork1, m_DeemphasisFilters, m_pdUpcomingInputs, m_iUpcomingInputs);
    ok &= RunResponseBank(Subnetwork3, m_PoleFilters, m_adPredictedPoleInputs, PredictPoleInputs());
    ok &= RunAmplitudeStage();
    ok &= FinalGain.Run();
    NetworkOutput.Copy(0, OutputPort, 0, 1);
    SetUpcomingInputs(nullptr, 0);
    return ok;
}

bool Dorado::Finalize() {
    m_State.Finalized();
    HandBackFilterBanks();
    bool ok = true;
    ForEachBlock([&ok](DFModel& block) { ok &= block.Finalize(); });
    DeleteBuffers();
    DeleteArrayParameters();
    return ok;
}

void Dorado::DeleteBuffers() {
    m_Wires.Release();
}

void Dorado::DeleteArrayParameters() {
    ForEachResponseFilter([](Kestrel::TimeResponseFIR& filter) {
        delete[] filter.m_pdResponse;
        filter.m_pdResponse = nullptr;
        delete[] filter.m_pdTimeStamps;
        filter.m_pdTimeStamps = nullptr;
    });
}
