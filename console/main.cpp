#include "ZOA_Norvale.h"
#include "ZOA_Report.h"
#include "ZOA_System.h"

#include <csignal>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    // A file that grows past the size limit is a write error (EFBIG) that the run reports, not a
    // killed process that leaves its temporary files behind.
    std::signal(SIGXFSZ, SIG_IGN);
    norv::WatchStopSignals();
    if (!ZOA_InitSystem(0xFFFFFFFFu)) {
        std::printf("Unable to initialize ZOA platform library.\n");
        return 1;
    }
    int result = 0;
    {
        // On the heap: the processor embeds the engine and its report.
        auto norvale = std::make_unique<ZOA_Norvale>();
        if (norvale->IsValid())
            result = norvale->ProcessCommandLine(argc, argv);
        else
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Unable to create the command processor.");
    }
    std::fflush(stdout);
    return result ? 0 : 1;
}
