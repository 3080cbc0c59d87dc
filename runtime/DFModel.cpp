#include "DFModel.h"

namespace Kestrel {

// Defined out of line so that the virtual table has one home (and one export on Windows).
// Copying a DFModel copies nothing: it has no data.
DFModel::DFModel() = default;
DFModel::DFModel(const DFModel&) = default;
DFModel& DFModel::operator=(const DFModel&) = default;
bool DFModel::Setup() {
    return true;
}
bool DFModel::Initialize() {
    return true;
}
bool DFModel::Run() {
    return true;
}
bool DFModel::Finalize() {
    return true;
}
bool DFModel::UpdateDynamicParameters() {
    return true;
}
DFModel::~DFModel() = default;

} // namespace Kestrel
