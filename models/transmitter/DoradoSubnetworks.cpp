// Set-up of the transmitter's sub-networks: each sizes and configures its own blocks. The
// model wires, fires, initialises and finalises them, and frees the arrays handed out here.
#include "Dorado.h"
#include "DoradoTables.h"
#include "ResponseFilterSetup.h"
#include "SinglePoleTables.h"
#include "SizeBus.h"

bool Dorado::Subnetwork_Subnetwork1::RunEquations() {
    BitRate = 1.0 / BitTime;
    return true;
}

bool Dorado::Subnetwork_Subnetwork1::Setup() {
    namespace Tables = Kestrel::DoradoTables;
    static_assert(Tables::DeemphasisTableCount == DeemphasisFilterCount);

    RunEquations();
    return Kestrel::SetupResponseBank(*this, Tables::DeemphasisResponses,
                                      Tables::DeemphasisTimeStamps, DE_Level);
}

// Pre-tanh gains fall and post-tanh gains (the saturated amplitude) rise with the level.
// Gain 11 is one unit in the last place below the double nearest to 1.92269586.
const double Dorado::Subnetwork_Subnetwork2::GainValues[AmplitudeGainCount] = {
    0.461,     0.518,     0.742,     0.815,   0.406,      0.353,
    1.134975,  1.2021484, 1.3318375, 1.62162, 1.78872232, 0x1.ec35cbbedac6ap+0,
    2.1388395, 1.494834,  0.657,     0.582,
};
const int Dorado::Subnetwork_Subnetwork2::PreGainOfLevel[LevelCount] = {12, 11, 10, 9, 13, 8, 7, 6};
const int Dorado::Subnetwork_Subnetwork2::PostGainOfLevel[LevelCount] = {5, 4, 0, 1, 15, 14, 2, 3};
const int Dorado::Subnetwork_Subnetwork2::PostGainOfFork1Output[LevelCount] = {15, 14, 5, 4,
                                                                               3,  2,  1, 0};

bool Dorado::Subnetwork_Subnetwork2::Setup() {
    bool ok = RounderA.Setup();
    ok &= RounderB.Setup();
    Mux1.BlockSize = 1;
    ok &= Kestrel::SizeBus(Mux1, Mux1.Inputs, LevelCount);
    ok &= Mux1.Setup();
    ok &= Limiter.Setup();
    ok &= Kestrel::SizeBus(Fork1, Fork1.Outputs, LevelCount);
    ok &= Fork1.Setup();
    Mux2.BlockSize = 1;
    ok &= Kestrel::SizeBus(Mux2, Mux2.Inputs, LevelCount);
    ok &= Mux2.Setup();
    for (int j = 0; j < AmplitudeGainCount; ++j) {
        Gains[j].GainValue = GainValues[j];
        ok &= Gains[j].Setup();
    }
    Level1.InitialDelay = 0;
    Level1.Value = VOD_Level;
    ok &= Level1.Setup();
    Level2.InitialDelay = 0;
    Level2.Value = VOD_Level;
    ok &= Level2.Setup();
    ok &= Kestrel::SizeBus(Fork2, Fork2.Outputs, LevelCount);
    ok &= Fork2.Setup();
    return ok;
}

bool Dorado::Subnetwork_Subnetwork3::RunEquations() {
    BitRate = 1.0 / BitTime;
    return true;
}

bool Dorado::Subnetwork_Subnetwork3::Setup() {
    namespace Tables = Kestrel::SinglePoleTables;
    static_assert(Tables::TableCount == PoleFilterCount);

    RunEquations();
    return Kestrel::SetupResponseBank(*this, Tables::Responses, Tables::TimeStamps, Selector);
}
