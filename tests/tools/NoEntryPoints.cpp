// A library that loads but is no model: it lacks AMI_Init.
#include "KestrelExport.h"

KESTREL_AMI_EXPORT long AMI_Close(void*) {
    return 1;
}
