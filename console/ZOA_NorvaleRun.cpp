// One run of the engine and the work after it.
#include "ZOA_Norvale.h"

#include "ZOA_DupCommand.h"

#include <cstdio>

int ZOA_Norvale::RunSearch(ZOA_DupCommand*) {
    std::printf("The duplicate search engine is not part of this build.\n");
    return 0;
}
