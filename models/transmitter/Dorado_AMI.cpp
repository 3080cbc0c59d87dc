// The transmitter's IBIS-AMI entry points. Everything an instance needs lives in its
// AMIInstance, so instances are independent; no exception leaves an entry point.
#include "AmiEntryPoints.h"
#include "Dorado.h"
#include "DoradoTables.h"
#include "KestrelExport.h"
#include "SinglePoleTables.h"

namespace {

namespace Ami = Kestrel::AmiEntryPoints;
using AMIInstance = Ami::AMIInstance<Dorado>;

constexpr const char* ModelName = "Dorado";

// The transmitter's response filters, for the memory budget: the de-emphasis bank and the
// output-pole bank.
namespace Deemphasis = Kestrel::DoradoTables;
namespace Pole = Kestrel::SinglePoleTables;
const Kestrel::FilterMemory::ResponseBank FilterBanks[] = {
    {Dorado::DeemphasisFilterCount, Deemphasis::DeemphasisTimeStamps,
     Deemphasis::DeemphasisPointCount},
    {Dorado::PoleFilterCount, Pole::TimeStamps, Pole::PointCount},
};

// Values are taken as they come: a level that selects nothing makes every Run fail later.
void ReadParameters(AMIInstance& instance, const Kestrel::AMI::ParamParser& parser) {
    Dorado& model = instance.Model;
    instance.ReadParameter(parser, ModelName, "VOD_Level", model.VOD_Level);
    instance.ReadParameter(parser, ModelName, "DE_Level", model.DE_Level);
    instance.ReadParameter(parser, ModelName, "gain_debugonly", model.gain_debugonly);
}

} // namespace

KESTREL_AMI_EXPORT long AMI_Init(double* /*impulse_matrix*/, long /*row_size*/, long /*aggressors*/,
                                 double sample_interval, double bit_time, char* AMI_parameters_in,
                                 char** /*AMI_parameters_out*/, void** AMI_memory_handle,
                                 char** msg) {
    return Ami::Init<Dorado>(ModelName, ReadParameters, FilterBanks, sample_interval, bit_time,
                             AMI_parameters_in, AMI_memory_handle, msg);
}

KESTREL_AMI_EXPORT long AMI_GetWave(double* wave, long wave_size, double* clock_times,
                                    char** /*AMI_parameters_out*/, void* AMI_memory) {
    return Ami::GetWave<Dorado>(ModelName, wave, wave_size, clock_times, AMI_memory);
}

KESTREL_AMI_EXPORT long AMI_Close(void* AMI_memory) {
    return Ami::Close<Dorado>(AMI_memory);
}
