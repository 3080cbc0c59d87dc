/*
 * Turns a stimulus name into its kind and builds that kind's sample vector, which is bits *
 * samplesPerBit long. Impulse and step are filled directly inside the switch. The three PRBS kinds
 * leave the switch and share one loop, which draws bits from a PrbsGenerator of the matching order
 * and holds each bit's level for samplesPerBit samples.
 */
#include "Stimulus.h"

#include "PrbsGenerator.h"

namespace Kestrel {
namespace AmiSim {

std::optional<StimulusKind> StimulusFromName(const std::string& name) {
    static const struct {
        const char* name;
        StimulusKind kind;
    } kinds[] = {{"impulse", StimulusKind::Impulse},
                 {"step", StimulusKind::Step},
                 {"prbs7", StimulusKind::Prbs7},
                 {"prbs15", StimulusKind::Prbs15},
                 {"prbs31", StimulusKind::Prbs31}};
    for (const auto& entry : kinds) {
        if (name == entry.name)
            return entry.kind;
    }
    return std::nullopt;
}

std::vector<double> MakeStimulus(StimulusKind kind, std::size_t bits, std::size_t samplesPerBit) {
    std::vector<double> wave(bits * samplesPerBit, 0.0);
    switch (kind) {
    case StimulusKind::Impulse:
        // With zero bits or zero samples per bit the wave is empty, so no sample is set.
        if (!wave.empty())
            wave[0] = 1.0;
        return wave;
    case StimulusKind::Step:
        wave.assign(wave.size(), 1.0);
        return wave;
    case StimulusKind::Prbs7:
    case StimulusKind::Prbs15:
    case StimulusKind::Prbs31:
        break;
    }
    // Only the PRBS kinds reach this point, so any kind that is neither Prbs7 nor Prbs15 is
    // Prbs31.
    const int order = kind == StimulusKind::Prbs7 ? 7 : kind == StimulusKind::Prbs15 ? 15 : 31;
    PrbsGenerator generator(order);
    // With 3 bits and 2 samples per bit, bit 1 fills samples 2 and 3.
    for (std::size_t bit = 0; bit < bits; ++bit) {
        const double level = generator.NextBit() ? 0.5 : -0.5;
        for (std::size_t k = 0; k < samplesPerBit; ++k)
            wave[bit * samplesPerBit + k] = level;
    }
    return wave;
}

} // namespace AmiSim
} // namespace Kestrel
