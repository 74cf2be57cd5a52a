// Common root of the platform's synchronisation objects.
#pragma once

#include "ZOA_Object.h"
#include "ZOA_Types.h"

class ZOA_SyncObject : public ZOA_Object {};
