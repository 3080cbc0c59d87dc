// The receiver's IBIS-AMI entry points. Everything an instance needs lives in its
// AMIInstance, so instances are independent; no exception leaves an entry point.
#include "AmiEntryPoints.h"
#include "Corvina.h"
#include "CorvinaTables.h"
#include "KestrelExport.h"
#include "SinglePoleTables.h"

namespace {

namespace Ami = Kestrel::AmiEntryPoints;
using AMIInstance = Ami::AMIInstance<Corvina>;

constexpr const char* ModelName = "Corvina";

// The receiver's response filters, for the memory budget: the two equalizer banks and the
// output-pole bank.
namespace Equalizer = Kestrel::CorvinaTables;
namespace Pole = Kestrel::SinglePoleTables;
const Kestrel::FilterMemory::ResponseBank FilterBanks[] = {
    {Corvina::EqualizerFilterCount, Equalizer::EqualizerTimeStamps, Equalizer::EqualizerPointCount},
    {Corvina::EqualizerFilterCount, Equalizer::EqualizerTimeStamps, Equalizer::EqualizerPointCount},
    {Corvina::PoleFilterCount, Pole::TimeStamps, Pole::PointCount},
};

// Values are taken as they come: a level that selects no response makes every Run fail later.
void ReadParameters(AMIInstance& instance, const Kestrel::AMI::ParamParser& parser) {
    Corvina& model = instance.Model;
    instance.ReadParameter(parser, ModelName, "EQ_Level", model.EQ_Level);
    instance.ReadParameter(parser, ModelName, "Limit", model.Limit);
}

} // namespace

KESTREL_AMI_EXPORT long AMI_Init(double* /*impulse_matrix*/, long /*row_size*/, long /*aggressors*/,
                                 double sample_interval, double bit_time, char* AMI_parameters_in,
                                 char** /*AMI_parameters_out*/, void** AMI_memory_handle,
                                 char** msg) {
    return Ami::Init<Corvina>(ModelName, ReadParameters, FilterBanks, sample_interval, bit_time,
                              AMI_parameters_in, AMI_memory_handle, msg);
}

KESTREL_AMI_EXPORT long AMI_GetWave(double* wave, long wave_size, double* clock_times,
                                    char** /*AMI_parameters_out*/, void* AMI_memory) {
    return Ami::GetWave<Corvina>(ModelName, wave, wave_size, clock_times, AMI_memory);
}

KESTREL_AMI_EXPORT long AMI_Close(void* AMI_memory) {
    return Ami::Close<Corvina>(AMI_memory);
}
