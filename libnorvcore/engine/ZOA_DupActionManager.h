// Applies the action rules of a search command to the duplicate sets of a report: for each set
// the first rule that matches picks the original, marks every other file for its action and
// records the action type and value in the set. Sets that no rule matches keep no marked file; a
// set that a rule would have taken but for the lack of a copy under its original location is named
// in the passed-over log, so that it is not left out without a word.
//
// It holds no state of its own: every call works on the command and report it is given.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <memory>

class ZOA_ConfigObj;
class ZOA_DupAction;
class ZOA_DupCommand;
class ZOA_DupFile;
class ZOA_DupReport;
class ZOA_DupSet;
class ZOA_FileTask;
class ZOA_ProcessLog;
class ZUM_Config;
class ZUM_ConfigUser;
class ZUM_PathHash;

class ZOA_DupActionManager : public ZOA_Object {
public:
    // None of the three is owned.
    ZOA_DupActionManager(ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* parameters);
    ~ZOA_DupActionManager() override;

    // 1, or 0 when a rule cannot be initialised (before any set is touched). passedOver (may be
    // null) gets one entry per set left without an action for want of a copy under an original
    // location: the set's first file, and the location.
    int AnalyzeDuplicates(ZOA_DupCommand* command, ZOA_DupReport* report,
                          ZOA_ProcessLog* passedOver = nullptr);

protected:
    // 1 when the rule applies to the set; *original gets the file it keeps.
    int ActionMatchSet(const ZUM_PathHash* paths, ZOA_DupAction* rule, ZOA_DupSet* set,
                       ZOA_DupFile** original);
    // Picks the rule's original: oldest, newest (the set is sorted) or the first file under the
    // location (ASCII case folded; the location must end at a '/' of the file's path, so /data
    // does not take a file under /data2).
    int MatchOriginal(const ZUM_PathHash* paths, ZOA_DupAction* rule, ZOA_DupSet* set,
                      ZOA_DupFile** original);
    // 1 when the file satisfies the rule's select rules.
    int MatchFile(const ZUM_PathHash* paths, ZOA_DupAction* rule, ZOA_DupFile* file);
    // The original is kept, every other file is marked, the set takes the rule's action. 1.
    int ApplyActionToSet(ZOA_DupAction* rule, ZOA_DupSet* set, ZOA_DupFile* original);

private:
    // 1 when the set passes the rule's select rules, whatever its original.
    int MatchSelect(const ZUM_PathHash* paths, ZOA_DupAction* rule, ZOA_DupSet* set);
    // Names the set in passedOver when a location rule would have taken it but for its original.
    void NotePassedOver(const ZUM_PathHash* paths, ZOA_List<ZOA_DupAction*>* rules, ZOA_DupSet* set,
                        ZOA_ProcessLog* passedOver);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    ZOA_ConfigObj* m_parameters;
    std::unique_ptr<ZOA_FileTask> m_task; // reused by MatchFile: a task is large
};
