// Common root of the platform's synchronisation objects.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_SyncObject : public ZOA_Object {};
