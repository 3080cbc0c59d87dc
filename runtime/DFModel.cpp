#include "DFModel.h"

namespace Kestrel {

// Defined out of line so that the virtual table has one home (and one export on Windows).
bool DFModel::Setup() { return true; }
bool DFModel::Initialize() { return true; }
bool DFModel::Run() { return true; }
bool DFModel::Finalize() { return true; }
bool DFModel::UpdateDynamicParameters() { return true; }
DFModel::~DFModel() = default;

} // namespace Kestrel
