// Root of every model and every signal block: the life cycle through which a block is
// prepared, fired sample by sample and released.
#pragma once

#include "KestrelExport.h"

namespace Kestrel {

class KESTREL_API DFModel {
public:
    // Defined out of line so that the Windows libraries export them.
    DFModel();
    DFModel(const DFModel&);
    DFModel& operator=(const DFModel&);

    // Slot order is part of the exported interface: do not reorder.
    virtual bool Setup();
    virtual bool Initialize();
    virtual bool Run();
    virtual bool Finalize();
    virtual bool UpdateDynamicParameters();
    virtual ~DFModel();
};

} // namespace Kestrel
