// Root of every model and every signal block: the life cycle through which a block is
// prepared, fired sample by sample and released.
#pragma once

#include "KestrelExport.h"

namespace Kestrel {

class KESTREL_API DFModel {
public:
    DFModel() = default;
    DFModel(const DFModel&) = default;
    DFModel& operator=(const DFModel&) = default;

    // Slot order is part of the exported interface: do not reorder.
    virtual bool Setup();
    virtual bool Initialize();
    virtual bool Run();
    virtual bool Finalize();
    virtual bool UpdateDynamicParameters();
    virtual ~DFModel();
};

} // namespace Kestrel
