// Rule evaluation: one truth table over kinds, operators and files, the logics (nested lists and
// NOT included) checked against a reference over the leaf results, the calendar operators at
// week, month and year edges under an injected clock and two time zones, and the rules that read
// the disk (content, group, pattern files).
#include "support/TestSupport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zoa/text/ZOA_Time.h"
#include "zoa/threads/ZOA_Event.h"
#include "zum/rules/ZOA_SearchRuleContent.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/rules/ZOA_SearchRuleList.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace searchrule_test {

// The time the rules see during a test. It is a global because the clock hook takes a plain
// function, which cannot carry state. It is not atomic, so it has to be set before threads start.
uint64_t g_ruleTestNow = 0;
uint64_t RuleTestClock() {
    return g_ruleTestNow;
}

// The date structure has a field between month and day that is left 0 here, so the day goes last.
// The result must not depend on TZ, because the calendar cases compute their instants before any
// zone is set.
uint64_t Utc(uint32_t y, uint32_t mo, uint32_t d, uint32_t h = 0, uint32_t mi = 0, uint32_t s = 0) {
    ZOA_DATE date{y, mo, 0, d};
    ZOA_TIME time{h, mi, s, 0};
    return ZOA_CalcAbsTimeUtc(&date, &time);
}

// Sets the time zone and the rule clock for one test, and puts both back.
class RuleClockScope {
public:
    // Remembers whether TZ was set at all, because unset and empty are different states to
    // restore. The time is set before the clock is installed, so no rule reads the value of an
    // earlier test.
    RuleClockScope(const char* tz, uint64_t now) {
        const char* old = std::getenv("TZ");
        m_hadTz = old != nullptr;
        // The text is copied because the pointer from getenv may go stale once setenv changes the
        // variable.
        if (old) m_oldTz = old;
        SetZone(tz);
        SetNow(now);
        norv::SetRuleClock(RuleTestClock);
    }
    ~RuleClockScope() {
        norv::SetRuleClock(nullptr);
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps its own parsed zone, so changing the variable back is not enough
        // until tzset has read it.
        tzset();
    }
    // Static, so a test can move through several zones inside one scope while the destructor still
    // restores the zone from before the scope. It changes process-wide state and must not run
    // beside threads that read local time.
    static void SetZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    static void SetNow(uint64_t now) { g_ruleTestNow = now; }

private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

// Settings of one leaf, filled by position. The id is left to the list, which counts up from 0.
struct RuleEntry {
    uint32_t kind;
    uint32_t op;
    const char* value;
    uint32_t flags;
};

// Adds one configured leaf rule to a list; fails the test when the rule does not take the value.
ZOA_SearchRule* AddLeaf(ZOA_SearchRuleList& list, const RuleEntry& entry) {
    ZOA_SearchRuleFactory factory(nullptr, 1);
    ZOA_SearchRule* rule = nullptr;
    EXPECT_EQ(list.AddRule(&factory, entry.kind, &rule), 1) << entry.kind;
    if (!rule) return nullptr;
    rule->SetOperator(entry.op);
    rule->SetRuleFlags(entry.flags);
    // Init reads the value on its own; whether it suits the operator is only known from IsValid.
    // For example a lone 5 passes Init under the IN operator, yet IsValid refuses it for want of a
    // second value. That is why both are checked.
    EXPECT_EQ(rule->Init(entry.value), 1) << entry.kind << " " << entry.value;
    char why[ZOA_MAX_NAME];
    EXPECT_EQ(rule->IsValid(why, sizeof why), 1) << entry.kind << " " << entry.value << ": " << why;
    return rule;
}

// Builds a new one-rule list for each call, so no prepared state passes between cases. The rule is
// prepared by Evaluate itself. The error code is not asked for, so a file that cannot be read
// looks the same as one that does not match.
bool EvaluateOne(const RuleEntry& entry, const norv::RuleFile& file) {
    ZOA_SearchRuleList list(nullptr);
    AddLeaf(list, entry);
    return list.Evaluate(file, nullptr, 0, nullptr) != 0;
}

// Three files seen from Wednesday 2025-03-12 12:00 UTC.
struct TruthFiles {
    norv::RuleFile f[3];
    // The record's text fields are views, and the literals used here outlive them. Some fields are
    // left unset on purpose of the table: the first file has no creation time, the third no access
    // time, no extension and a size of 0.
    TruthFiles() {
        f[0].fullPath = "/data/docs/Report.TXT";
        f[0].name = "Report.TXT";
        f[0].directory = "/data/docs";
        f[0].extension = "TXT";
        f[0].owner = "alice";
        // Lies between 1 KB (1024) and 2 KB (2048), so it tells the size units and both range
        // operators apart.
        f[0].size = 1500;
        f[0].modificationTime = Utc(2025, 3, 10, 8, 0, 0);
        f[0].accessTime = Utc(2025, 3, 12, 9, 30, 0);
        f[0].attributes = 0x80;

        f[1].fullPath = "/data/pics/2024/.hidden.jpg";
        f[1].name = ".hidden.jpg";
        f[1].directory = "/data/pics/2024";
        f[1].extension = "jpg";
        f[1].owner = "bob";
        // One byte more than 10 MB (10485760), so a rule for more than 10 MB matches at the
        // closest possible distance.
        f[1].size = 10485761;
        f[1].modificationTime = Utc(2024, 12, 31, 23, 0, 0);
        f[1].creationTime = Utc(2024, 6, 1, 10, 0, 0);
        // Eight days after the test's clock, which makes this the one file that the FUTURE
        // operator matches.
        f[1].accessTime = Utc(2025, 3, 20, 0, 0, 0);
        // Read-only (0x1) and hidden (0x2) together. EQ asks that all named bits are set, so
        // HIDDEN alone matches although the value is not equal to it.
        f[1].attributes = 0x3;

        f[2].fullPath = "/data/notes";
        f[2].name = "notes";
        f[2].directory = "/data";
        f[2].owner = "Unknown";
        f[2].modificationTime = Utc(2025, 3, 12, 0, 30, 0);
        f[2].creationTime = Utc(2025, 3, 1, 0, 0, 0);
        // The bit 0x400 is the reparse point. CS is satisfied by one of its named bits, so
        // READONLY REPARSE_POINT matches this file by the second and the hidden file by the first.
        f[2].attributes = 0x80 | 0x400;
    }
};

// One rule with its outcome for the three files, in the order of the TruthFiles array.
struct TruthCase {
    RuleEntry rule;
    const char* expected; // one character per file: '1' matches, '0' does not
};

constexpr uint32_t CASE = ZOA_RULE_FLAG_CASE_SENSITIVE;

// Range bounds may come in either order: 2 1 KB means 1024 to 2048 and takes 1500. A directory
// rule covers the folders below it but only by whole parts, so /data matches all three files and
// /dat none. An unset time matches neither an operator nor its negation: the first file fails both
// EQ and NE on the creation date. Patterns mind case even without the flag. The logic test picks
// its leaves by searching this table from the top, so a new row near the start can change which
// rule it uses.
const TruthCase kTruthTable[] = {
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_EQ, "report.txt", 0}, "100"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_EQ, "report.txt", CASE}, "000"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_NE, "NOTES", 0}, "110"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_BW, "REP", 0}, "100"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_NB, ".", 0}, "101"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_CS, "HID", 0}, "010"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_NC, "O", 0}, "010"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_EW, ".JPG", 0}, "010"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_NS, ".TXT", 0}, "011"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_REGEX, "^[a-z]+$", 0}, "001"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_REGEX, "(?i)^report\\.", 0}, "100"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_WILDCARD, "*.t?t", 0}, "100"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_WILDCARD, "*.JPG", CASE}, "000"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_WILDCARD, "[!.]*", 0}, "101"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_EMPTY, "", 0}, "000"},
    {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_NOTEMPTY, "", 0}, "111"},
    {{ZOA_RULE_KIND_PATH, ZOA_RULE_OP_BW, "/DATA/PICS/", 0}, "010"},
    {{ZOA_RULE_KIND_PATH, ZOA_RULE_OP_WILDCARD, "/data/*/*.*", 0}, "110"},
    {{ZOA_RULE_KIND_DIRECTORY, ZOA_RULE_OP_EQ, "/data", 0}, "111"},
    {{ZOA_RULE_KIND_DIRECTORY, ZOA_RULE_OP_EQ, "/data/docs/", 0}, "100"},
    {{ZOA_RULE_KIND_DIRECTORY, ZOA_RULE_OP_EQ, "/dat", 0}, "000"},
    {{ZOA_RULE_KIND_DIRECTORY, ZOA_RULE_OP_NE, "/DATA/PICS", 0}, "101"},
    {{ZOA_RULE_KIND_DIRECTORY, ZOA_RULE_OP_CS, "PICS", 0}, "010"},
    {{ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "jpg .txt", 0}, "110"},
    {{ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "", 0}, "001"},
    {{ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_NE, "TXT", 0}, "011"},
    {{ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_REGEX, "^[A-Z]+$", 0}, "100"},
    {{ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_EQ, "0", 0}, "001"},
    {{ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GT, "10 MB", 0}, "010"},
    {{ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_LE, "1500 B", 0}, "101"},
    {{ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_IN, "2 1 KB", 0}, "100"},
    {{ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_NI, "1 2 KB", 0}, "011"},
    {{ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_LT, "1 kb", 0}, "001"},
    {{ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GE, "1500", 0}, "110"},
    {{ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_NE, "1500", 0}, "011"},
    {{ZOA_RULE_KIND_NAME_LENGTH, ZOA_RULE_OP_GT, "5", 0}, "110"},
    {{ZOA_RULE_KIND_NAME_LENGTH, ZOA_RULE_OP_EQ, "5", 0}, "001"},
    {{ZOA_RULE_KIND_MODIFICATION_AGE, ZOA_RULE_OP_EQ, "0", 0}, "001"},
    {{ZOA_RULE_KIND_MODIFICATION_AGE, ZOA_RULE_OP_LE, "1 WEEKS", 0}, "101"},
    {{ZOA_RULE_KIND_MODIFICATION_AGE, ZOA_RULE_OP_GT, "2 MONTHS", 0}, "010"},
    {{ZOA_RULE_KIND_MODIFICATION_AGE, ZOA_RULE_OP_IN, "1 2", 0}, "100"},
    {{ZOA_RULE_KIND_MODIFICATION_AGE, ZOA_RULE_OP_LT, "1 YEARS", 0}, "111"},
    {{ZOA_RULE_KIND_ACCESS_AGE, ZOA_RULE_OP_EQ, "0", 0}, "100"},
    {{ZOA_RULE_KIND_ACCESS_AGE, ZOA_RULE_OP_NE, "0", 0}, "010"},
    {{ZOA_RULE_KIND_ACCESS_AGE, ZOA_RULE_OP_FUTURE, "", 0}, "010"},
    {{ZOA_RULE_KIND_CREATION_AGE, ZOA_RULE_OP_LT, "30", 0}, "001"},
    {{ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_TODAY, "", 0}, "001"},
    {{ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_WEEK, "", 0}, "101"},
    {{ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_MONTH, "", 0}, "101"},
    {{ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_YEAR, "", 0}, "101"},
    {{ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_EQ, "2024/00/00", 0}, "010"},
    {{ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_EQ, "2025-03-10", 0}, "100"},
    {{ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_NE, "2025/03/00", 0}, "010"},
    {{ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_LT, "2025/01/01", 0}, "010"},
    {{ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_GT, "2025/03/10", 0}, "001"},
    {{ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_LE, "2025/03/10", 0}, "110"},
    {{ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_GE, "2025/03/00", 0}, "101"},
    {{ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_IN, "2024/12/31 2025/03/10", 0}, "110"},
    {{ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_NI, "2024/12/31 2025/03/10", 0}, "001"},
    {{ZOA_RULE_KIND_CREATION_DATE, ZOA_RULE_OP_EQ, "2025/03/00", 0}, "001"},
    {{ZOA_RULE_KIND_CREATION_DATE, ZOA_RULE_OP_NE, "2025/03/00", 0}, "010"},
    {{ZOA_RULE_KIND_ACCESS_DATE, ZOA_RULE_OP_FUTURE, "", 0}, "010"},
    {{ZOA_RULE_KIND_MODIFICATION_TIME, ZOA_RULE_OP_IN, "08:00:00 08:59:59", 0}, "100"},
    {{ZOA_RULE_KIND_MODIFICATION_TIME, ZOA_RULE_OP_LT, "01:00", 0}, "001"},
    {{ZOA_RULE_KIND_MODIFICATION_TIME, ZOA_RULE_OP_GE, "23:00:00", 0}, "010"},
    {{ZOA_RULE_KIND_CREATION_TIME, ZOA_RULE_OP_NI, "09:00 23:59:59", 0}, "001"},
    {{ZOA_RULE_KIND_ATTRIBUTES, ZOA_RULE_OP_EQ, "hidden", 0}, "010"},
    {{ZOA_RULE_KIND_ATTRIBUTES, ZOA_RULE_OP_EQ, "HIDDEN READONLY", 0}, "010"},
    {{ZOA_RULE_KIND_ATTRIBUTES, ZOA_RULE_OP_NE, "0x3", 0}, "101"},
    {{ZOA_RULE_KIND_ATTRIBUTES, ZOA_RULE_OP_CS, "READONLY REPARSE_POINT", 0}, "011"},
    {{ZOA_RULE_KIND_ATTRIBUTES, ZOA_RULE_OP_NC, "HIDDEN", 0}, "101"},
    {{ZOA_RULE_KIND_ATTRIBUTES, ZOA_RULE_OP_EQ, "128", 0}, "101"},
    {{ZOA_RULE_KIND_OWNER, ZOA_RULE_OP_EQ, "ALICE", 0}, "100"},
    {{ZOA_RULE_KIND_OWNER, ZOA_RULE_OP_WILDCARD, "?o?", 0}, "010"},
    {{ZOA_RULE_KIND_OWNER, ZOA_RULE_OP_EQ, "unknown", 0}, "001"},
    {{ZOA_RULE_KIND_OWNER, ZOA_RULE_OP_REGEX, "^(alice|bob)$", 0}, "110"},
};

TEST(SearchRule, TruthTableOverKindsOperatorsAndFiles) {
    // With the zone at UTC0 local days equal UTC days, so the expected digits can be worked out
    // straight from the times in TruthFiles.
    RuleClockScope clock("UTC0", Utc(2025, 3, 12, 12, 0, 0));
    TruthFiles files;
    for (const TruthCase& c : kTruthTable) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(EvaluateOne(c.rule, files.f[i]), c.expected[i] == '1')
                << "kind " << c.rule.kind << " " << ZOA_SearchRule::GetOpDescriptorEx(c.rule.op) << " '"
                << c.rule.value << "' on " << files.f[i].name;
        }
    }
}

// A tree of rules: a leaf (an index into the truth table) or a list with a logic.
struct Tree {
    // A leaf of 0 or more is a table index and the other members are ignored; -1 marks a list.
    int leaf = -1;
    uint32_t logic = 0;
    std::vector<Tree> children;
};

// A second, simpler evaluator to compare with the real one. It takes leaf results from the table
// and counts hits over all children without stopping early, so an error in the real list's early
// exit shows up as a difference.
bool Reference(const Tree& t, int file) {
    if (t.leaf >= 0) return kTruthTable[t.leaf].expected[file] == '1';
    // An empty list counts as a match whatever its logic, so this has to come before the switch;
    // NOT with no children would otherwise give 0 < 0, which is false.
    if (t.children.empty()) return true;
    int hits = 0;
    for (const Tree& c : t.children)
        hits += Reference(c, file) ? 1 : 0;
    const int n = static_cast<int>(t.children.size());
    switch (t.logic) {
    case ZOA_RULE_LOGIC_AND:
        return hits == n;
    // XOR means exactly one hit, not an odd number: three hits out of three do not match.
    case ZOA_RULE_LOGIC_XOR:
        return hits == 1;
    case ZOA_RULE_LOGIC_NOR:
        return hits == 0;
    // NOT negates AND: one miss is enough to match. NOR above asks for no hit at all. With one hit
    // out of two children NOT matches and NOR does not.
    case ZOA_RULE_LOGIC_NOT:
        return hits < n;
    // OR, and also any number that is not a known logic, such as the 9 used below.
    default:
        return hits > 0;
    }
}

// Turns a Tree into real rules in the same order, calling itself for nested lists. It returns void
// so that ASSERT can be used.
void Build(ZOA_SearchRuleList& list, const Tree& t) {
    list.SetRuleLogic(t.logic);
    ZOA_SearchRuleFactory factory(nullptr, 1);
    for (const Tree& c : t.children) {
        if (c.leaf >= 0) {
            AddLeaf(list, kTruthTable[c.leaf].rule);
        } else {
            ZOA_SearchRule* nested = nullptr;
            ASSERT_EQ(list.AddRule(&factory, ZOA_RULE_KIND_LIST, &nested), 1);
            // The nested list already belongs to its parent here and is filled through the
            // pointer, so the parent must see rules added after it took the list in.
            Build(*static_cast<ZOA_SearchRuleList*>(nested), c);
        }
    }
}

// Puts each outer logic together with each inner logic and all pairs of leaf groups, then compares
// the real result with Reference for each file.
TEST(SearchRule, LogicsAndNestedListsFollowTheLeafTruthTable) {
    RuleClockScope clock("UTC0", Utc(2025, 3, 12, 12, 0, 0));
    TruthFiles files;
    // Leaves with the patterns 010, 101, 001 and 110 over the three files, of different kinds.
    auto find = [](const char* pattern, uint32_t kind) {
        // Returns the first table row of that kind and outcome. Its index is the distance of the
        // element from the start of the array, which is why the loop takes a reference and not a
        // copy.
        for (const TruthCase& t : kTruthTable)
            if (t.rule.kind == kind && std::string(t.expected) == pattern)
                return static_cast<int>(&t - kTruthTable);
        return -1;
    };
    const int a = find("010", ZOA_RULE_KIND_NAME), b = find("101", ZOA_RULE_KIND_SIZE);
    const int c = find("001", ZOA_RULE_KIND_MODIFICATION_DATE), d = find("110", ZOA_RULE_KIND_EXTENSION);
    // A failed search gives -1, which a Tree would take for a list without children, that is, a
    // match. The check keeps that from passing as a leaf.
    ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0 && d >= 0);
    // The groups hold one to four leaves. In the pair a and b the outcomes 010 and 101 are
    // opposites, so exactly one of them hits for each file, which separates XOR from AND and NOR.
    const std::vector<std::vector<int>> groups = {{a}, {a, b}, {b, c, d}, {a, c}, {d, b, a, c}};
    const uint32_t logics[] = {0, 1, 2, 3, 4, 9};
    int checked = 0;
    for (uint32_t outer : logics) {
        for (uint32_t inner : logics) {
            for (const std::vector<int>& g1 : groups) {
                for (const std::vector<int>& g2 : groups) {
                    Tree nested;
                    nested.logic = inner;
                    for (int leaf : g2)
                        nested.children.push_back(Tree{leaf, 0, {}});
                    Tree top;
                    top.logic = outer;
                    for (int leaf : g1)
                        top.children.push_back(Tree{leaf, 0, {}});
                    // The nested list goes to half the group's size: before a single leaf,
                    // otherwise between leaves. A list that stops too early or too late around it
                    // then gives a wrong result.
                    top.children.insert(top.children.begin() + (g1.size() / 2), nested);
                    ZOA_SearchRuleList list(nullptr);
                    Build(list, top);
                    for (int i = 0; i < 3; ++i) {
                        ZOA_SEARCH_RESULT result;
                        bool got = list.Evaluate(files.f[i], nullptr, 0, nullptr, &result) != 0;
                        ASSERT_EQ(got, Reference(top, i))
                            << "outer " << outer << " inner " << inner << " file " << i;
                        // The record must agree with the return value on a miss as well as on a
                        // hit.
                        ASSERT_EQ(result.status, got ? 1u : 0u);
                        ++checked;
                    }
                }
            }
        }
    }
    // 2700 evaluations in all. The sum guards against a loop that silently runs over nothing.
    EXPECT_EQ(checked, 6 * 6 * 5 * 5 * 3);

    // Empty lists match everything unless a match is required; an empty nested list counts as a
    // match inside its parent.
    ZOA_SearchRuleList empty(nullptr);
    EXPECT_EQ(empty.Evaluate(files.f[0], nullptr, 0, nullptr), 1);
    // NOR over no rules still matches, because the empty case is decided before the logic is
    // looked at. The required match below reverses that.
    empty.SetRuleLogic(ZOA_RULE_LOGIC_NOR);
    EXPECT_EQ(empty.Evaluate(files.f[0], nullptr, 0, nullptr), 1);
    empty.SetMatchRequired(1);
    EXPECT_EQ(empty.Evaluate(files.f[0], nullptr, 0, nullptr), 0);
}

TEST(SearchRule, ResultRecordNamesTheMatchingRule) {
    RuleClockScope clock("UTC0", Utc(2025, 3, 12, 12, 0, 0));
    TruthFiles files;
    ZOA_SearchRuleList list(nullptr);
    list.SetRuleLogic(ZOA_RULE_LOGIC_OR);
    AddLeaf(list, {ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GT, "1 GB", 0});
    AddLeaf(list, {ZOA_RULE_KIND_NAME, ZOA_RULE_OP_WILDCARD, "*.jpg", 0});
    ZOA_SEARCH_RESULT result;
    // Starts at a value no success would leave behind, so the check for 0 shows that Evaluate
    // writes the error code even when all goes well.
    uint32_t error = 99;
    ASSERT_EQ(list.Evaluate(files.f[1], nullptr, 0, &error, &result), 1);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(result.status, 1u);
    // The first leaf has id 0 and does not match, since the file has about 10 MB and not 1 GB. The
    // wildcard rule with id 1 decides and is the one named.
    EXPECT_EQ(result.ruleId, 1u);
    EXPECT_STREQ(result.ruleDescriptor, "NAME WILDCARD *.jpg");
    EXPECT_STREQ(result.data, ".hidden.jpg");
    // The same record is used again, so a miss has to clear it; otherwise the caller would still
    // read the rule that matched the previous file.
    EXPECT_EQ(list.Evaluate(files.f[0], nullptr, 0, nullptr, &result), 0);
    EXPECT_EQ(result.status, 0u);
    EXPECT_EQ(result.ruleId, ZOA_NO_ID);
}

// One pair of instants in one zone. Both are given in UTC, while the expected digits are judged by
// the local calendar of that zone.
struct CalendarCase {
    const char* zone;
    uint64_t now;
    uint64_t file;
    const char* expected; // TODAY WEEK MONTH YEAR FUTURE, then age EQ 0 and age EQ 1
};

TEST(SearchRule, CalendarOperatorsAtWeekMonthAndYearEdges) {
    // XST-10 is ten hours east of UTC: local midnight of a day is 14:00 UTC the day before.
    const CalendarCase cases[] = {
        // Sunday 2024-12-29 late: Monday 23rd is this week, Sunday 22nd is not; Monday 30th is next week.
        {"UTC0", Utc(2024, 12, 29, 23, 59, 59), Utc(2024, 12, 23, 0, 0, 0), "0111000"},
        {"UTC0", Utc(2024, 12, 29, 23, 59, 59), Utc(2024, 12, 22, 23, 59, 59), "0011000"},
        {"UTC0", Utc(2024, 12, 29, 23, 59, 59), Utc(2024, 12, 30, 0, 0, 0), "0011100"},
        // New Year's Day (a Wednesday): the Monday before is this week, but neither month nor year.
        {"UTC0", Utc(2025, 1, 1, 0, 0, 0), Utc(2024, 12, 30, 12, 0, 0), "0100000"},
        {"UTC0", Utc(2025, 1, 1, 0, 0, 0), Utc(2024, 12, 31, 23, 59, 59), "0100001"},
        {"UTC0", Utc(2025, 1, 1, 0, 0, 1), Utc(2025, 1, 1, 0, 0, 0), "1111010"},
        // Leap day and the month after it.
        {"UTC0", Utc(2024, 3, 1, 0, 0, 0), Utc(2024, 2, 29, 23, 59, 0), "0101001"},
        {"UTC0", Utc(2024, 3, 1, 0, 0, 0), Utc(2024, 3, 31, 0, 0, 0), "0011100"},
        // The same instants read in local time ten hours east.
        {"XST-10", Utc(2024, 12, 31, 14, 0, 0), Utc(2024, 12, 31, 13, 59, 59), "0100001"},
        {"XST-10", Utc(2024, 12, 31, 14, 0, 0), Utc(2024, 12, 31, 14, 0, 0), "1111010"},
        {"XST-10", Utc(2024, 12, 31, 14, 0, 0), Utc(2024, 12, 29, 14, 0, 0), "0100000"},
    };
    // The order must follow the first five digits of the expected strings.
    const uint32_t ops[] = {ZOA_RULE_OP_TODAY, ZOA_RULE_OP_WEEK, ZOA_RULE_OP_MONTH, ZOA_RULE_OP_YEAR,
                            ZOA_RULE_OP_FUTURE};
    // The zone and time given here are placeholders, replaced for each case. One scope around the
    // loop is enough to restore the original state.
    RuleClockScope clock("UTC0", 0);
    for (const CalendarCase& c : cases) {
        RuleClockScope::SetZone(c.zone);
        RuleClockScope::SetNow(c.now);
        norv::RuleFile file;
        file.name = "f";
        file.modificationTime = c.file;
        // More than one operator can hold for the same file. A file dated Monday 30 December, seen
        // from Sunday the 29th, is in the same month and year and also in the future, but in the
        // next week: 0011100.
        std::string got;
        for (uint32_t op : ops)
            got += EvaluateOne({ZOA_RULE_KIND_MODIFICATION_DATE, op, "", 0}, file) ? '1' : '0';
        // Age counts calendar days and not spans of 24 hours. A file from 23:59:59 on 31 December,
        // seen one second later at midnight, already has age 1 and no longer age 0.
        got += EvaluateOne({ZOA_RULE_KIND_MODIFICATION_AGE, ZOA_RULE_OP_EQ, "0", 0}, file) ? '1' : '0';
        got += EvaluateOne({ZOA_RULE_KIND_MODIFICATION_AGE, ZOA_RULE_OP_EQ, "1", 0}, file) ? '1' : '0';
        EXPECT_EQ(got, c.expected) << c.zone << " case " << (&c - cases);
        // The age rules take the same calendar operators.
        EXPECT_EQ(EvaluateOne({ZOA_RULE_KIND_MODIFICATION_AGE, ZOA_RULE_OP_WEEK, "", 0}, file),
                  got[1] == '1');
    }
}

// The record of a file on disk; the path must outlive it.
norv::RuleFile OnDisk(const std::string& path) {
    norv::RuleFile file;
    file.fullPath = path;
    // The name is a view into the path. For a path without a slash rfind gives npos, and adding 1
    // wraps to 0, so the whole path becomes the name. Fields such as size and owner stay unset.
    file.name = std::string_view(file.fullPath).substr(path.rfind('/') + 1);
    return file;
}

TEST(SearchRule, ContentIsSearchedAcrossBlocksAndHonoursStop) {
    norv::test::TempDir dir;
    // The word starts three bytes before the end of the first block, so NEE lies in one block and
    // DLE in the next. A search that handles each block alone would miss it.
    const size_t at = ZOA_SearchRuleContent::BlockSize - 3;
    const std::string data = std::string(at, 'x') + "NEEDLE" + std::string(100, 'y');
    const std::string path = dir / "data.bin";
    norv::test::WriteFile(path, data);
    const norv::RuleFile file = OnDisk(path);

    struct ContentCase {
        uint32_t op;
        const char* value;
        uint32_t flags;
        bool expected;
    };
    // CS and NC ignore case unless the flag is set, while a pattern minds it, so needle is found
    // by CS but not by REGEX. The anchors stand for the ends of the whole file: 100 letters y
    // before the end match, and a leading N does not, because x comes before it.
    const ContentCase cases[] = {
        {ZOA_RULE_OP_CS, "needle", 0, true},         {ZOA_RULE_OP_CS, "needle", CASE, false},
        {ZOA_RULE_OP_NC, "needle", 0, false},        {ZOA_RULE_OP_NC, "absent", 0, true},
        {ZOA_RULE_OP_REGEX, "x{3}NE+DLEy", 0, true}, {ZOA_RULE_OP_REGEX, "needle", 0, false},
        {ZOA_RULE_OP_REGEX, "y{100}$", 0, true},     {ZOA_RULE_OP_REGEX, "^x", 0, true},
        {ZOA_RULE_OP_REGEX, "^N", 0, false},
    };
    for (const ContentCase& c : cases) {
        ZOA_SearchRuleList list(nullptr);
        AddLeaf(list, {ZOA_RULE_KIND_CONTENT, c.op, c.value, c.flags});
        ZOA_SEARCH_RESULT result;
        uint32_t error = 0;
        EXPECT_EQ(list.Evaluate(file, nullptr, 0, &error, &result) != 0, c.expected) << c.value;
        EXPECT_EQ(error, 0u) << c.value;
        if (c.expected && c.op == ZOA_RULE_OP_CS) {
            // The offset counts from the start of the file, not of the block. The data holds the
            // file's own spelling, in capitals, although the rule was given small letters.
            EXPECT_EQ(result.offset, at);
            EXPECT_STREQ(result.data, "NEEDLE");
        }
    }

    // A stop, a missing file and a pattern past its limits: no match either way, and the reason.
    ZOA_SearchRuleList contains(nullptr), lacks(nullptr);
    AddLeaf(contains, {ZOA_RULE_KIND_CONTENT, ZOA_RULE_OP_CS, "NEEDLE", 0});
    AddLeaf(lacks, {ZOA_RULE_KIND_CONTENT, ZOA_RULE_OP_NC, "NEEDLE", 0});
    // The event is already set when the evaluation begins, so it ends with the stop code although
    // the word is in the file.
    ZOA_Event stop(1, 1);
    uint32_t error = 0;
    EXPECT_EQ(contains.Evaluate(file, &stop, 0, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_RULE_STOPPED);
    const std::string missingPath = dir / "missing.bin";
    const norv::RuleFile missing = OnDisk(missingPath);
    EXPECT_EQ(contains.Evaluate(missing, nullptr, 0, &error), 0);
    EXPECT_EQ(error, static_cast<uint32_t>(ENOENT));
    // Not being able to read the file is no proof that the word is missing from it, so the negated
    // rule gives 0 as well and passes on the system's error number.
    EXPECT_EQ(lacks.Evaluate(missing, nullptr, 0, &error), 0);
    EXPECT_EQ(error, static_cast<uint32_t>(ENOENT));

    const std::string aaaa = dir / "aaaa";
    // The nested repeat can split 40 letters in roughly 2 to the power of 40 ways, and the final
    // exclamation mark makes each of them fail. The matcher has to give up at its limit instead of
    // running on.
    norv::test::WriteFile(aaaa, std::string(40, 'a') + "!");
    ZOA_SearchRuleList hostile(nullptr);
    AddLeaf(hostile, {ZOA_RULE_KIND_CONTENT, ZOA_RULE_OP_REGEX, "(a+)+$", 0});
    EXPECT_EQ(hostile.Evaluate(OnDisk(aaaa), nullptr, 0, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_RULE_LIMIT);
    ZOA_SearchRuleList hostileName(nullptr);
    // The same kind of growth in a name rule: the limit has to hold for short record fields as
    // well as for file content.
    AddLeaf(hostileName, {ZOA_RULE_KIND_NAME, ZOA_RULE_OP_REGEX, "^(\\w+\\s?)*$", 0});
    norv::RuleFile longName;
    // Kept in a named string because the record holds only a view of it.
    const std::string name = std::string(60, 'w') + "!";
    longName.name = name;
    EXPECT_EQ(hostileName.Evaluate(longName, nullptr, 0, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_RULE_LIMIT);
}

TEST(SearchRule, RulesThatReadTheDiskOrCannotBePrepared) {
    norv::test::TempDir dir;
    const std::string path = dir / "owned.txt";
    norv::test::WriteFile(path, "x");
    const norv::RuleFile file = OnDisk(path);

    // Owner (empty in the record: looked up from the path) and group.
    const std::string user = norv::UserNameOfUid(getuid());
    const std::string group = norv::GroupNameOfGid(getgid());
    // Without names for the current user and group the checks below would compare with empty text
    // and prove nothing, so the test stops here.
    ASSERT_FALSE(user.empty());
    ASSERT_FALSE(group.empty());
    EXPECT_TRUE(EvaluateOne({ZOA_RULE_KIND_OWNER, ZOA_RULE_OP_EQ, user.c_str(), 0}, file));
    EXPECT_TRUE(EvaluateOne({ZOA_RULE_KIND_GROUP, ZOA_RULE_OP_EQ, group.c_str(), CASE}, file));
    // The joined string is a temporary that lives until the end of the full statement, long enough
    // for the call that uses its pointer.
    EXPECT_FALSE(EvaluateOne({ZOA_RULE_KIND_GROUP, ZOA_RULE_OP_EQ, (group + "x").c_str(), 0}, file));

    // A file of patterns, one a line.
    const std::string patterns = dir / "patterns.txt";
    // Mixed line ends, a comment and a blank line. Were the carriage return kept, the first
    // pattern would not match notes; were the blank line taken as a pattern, it would match every
    // name, and the first file below would be accepted.
    norv::test::WriteFile(patterns, "^notes$\r\n# a comment\n\n\\.jpg$\n");
    TruthFiles files;
    RuleClockScope clock("UTC0", Utc(2025, 3, 12, 12, 0, 0));
    const RuleEntry fromFile = {ZOA_RULE_KIND_NAME, ZOA_RULE_OP_REGEX_FILE, patterns.c_str(), 0};
    EXPECT_FALSE(EvaluateOne(fromFile, files.f[0]));
    EXPECT_TRUE(EvaluateOne(fromFile, files.f[1]));
    EXPECT_TRUE(EvaluateOne(fromFile, files.f[2]));

    // Rules that cannot be evaluated say why, fail Init, and match nothing.
    struct BadCase {
        RuleEntry rule;
        const char* reason;
    };
    // Each value here is accepted by Init and refused only when the rule is checked as a whole,
    // together with its operator.
    const BadCase bad[] = {
        {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_REGEX, "([", 0}, "invalid regular expression"},
        {{ZOA_RULE_KIND_NAME, ZOA_RULE_OP_REGEX_FILE, "/no/such/patterns", 0}, "cannot open"},
        {{ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_IN, "5", 0}, "two values"},
        {{ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_BW, "5", 0}, "does not apply"},
        {{ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_EQ, "2023/02/29", 0}, "impossible date"},
        {{ZOA_RULE_KIND_ATTRIBUTES, ZOA_RULE_OP_EQ, "", 0}, "no attribute"},
        {{ZOA_RULE_KIND_CONTENT, ZOA_RULE_OP_CS, "", 0}, "no text"},
    };
    for (const BadCase& c : bad) {
        ZOA_SearchRuleList list(nullptr);
        ZOA_SearchRuleFactory factory(nullptr, 1);
        ZOA_SearchRule* rule = nullptr;
        // Built by hand and not with AddLeaf, which would fail the test because it expects each
        // rule to be valid.
        ASSERT_EQ(list.AddRule(&factory, c.rule.kind, &rule), 1);
        rule->SetOperator(c.rule.op);
        ASSERT_EQ(rule->Init(c.rule.value), 1);
        char why[ZOA_MAX_NAME];
        EXPECT_EQ(list.IsValid(why, sizeof why), 0) << c.reason;
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << why;
        // Searching backwards from position 0 can only succeed at the start, so this checks that
        // the reason begins with the id of the rule within the list.
        EXPECT_EQ(std::string(why).rfind("rule 0: ", 0), 0u) << why;
        norv::ReportCapture capture;
        // The list's Init, unlike the rule's own Init with a text, prepares the rules for use, and
        // one bad rule makes the whole call fail.
        EXPECT_EQ(list.Init(nullptr, nullptr, nullptr), 0);
        EXPECT_TRUE(capture.Contains("ZOA_SearchRule::Init", ZOA_LEVEL_ERROR));
        uint32_t error = 0;
        // Evaluating after the failed Init still gives no match and an error code of its own, so a
        // caller can tell a broken rule from a file that does not match.
        EXPECT_EQ(list.Evaluate(files.f[1], nullptr, 0, &error), 0);
        EXPECT_EQ(error, ZOA_ERR_RULE_INVALID);
    }
    // Values that do not read are refused and leave the rule as it was.
    ZOA_SearchRuleList list(nullptr);
    ZOA_SearchRule* size = AddLeaf(list, {ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GT, "10 MB", 0});
    // An unknown unit, too many values, a word and a negative number. Init has to read the text
    // completely before it replaces the stored value.
    for (const char* text : {"10 XB", "1 2 3", "ten", "-5"})
        EXPECT_EQ(size->Init(text), 0) << text;
    EXPECT_EQ(size->GetValueText(), "10 MB");
}

TEST(SearchRule, FileTasksAreEvaluatedAndProcessed) {
    RuleClockScope clock("UTC0", Utc(2025, 3, 12, 12, 0, 0));
    norv::test::TempDir dir;
    norv::test::WriteFile(dir / "photo.jpg", "JFIF body");
    ZOA_FileTask task;
    task.SetFileName("photo.jpg");
    // The directory ends in a slash, so joining it with the file name must still give a path that
    // can be opened.
    task.SetDirName((dir.path() + "/").c_str());
    task.SetFileExt("jpg");
    task.SetUserName("carol");
    task.SetSize(9);
    // The clock stands on 12 March, so this is one calendar day back and fits the rule for age 1.
    task.SetModificationDate(Utc(2025, 3, 11, 10, 0, 0));

    ZOA_SearchRuleList list(nullptr);
    list.SetRuleLogic(ZOA_RULE_LOGIC_AND);
    AddLeaf(list, {ZOA_RULE_KIND_OWNER, ZOA_RULE_OP_EQ, "CAROL", 0});
    // All three rules must hold, so the match also proves that owner, time and path were carried
    // over from the task.
    AddLeaf(list, {ZOA_RULE_KIND_MODIFICATION_AGE, ZOA_RULE_OP_EQ, "1", 0});
    AddLeaf(list, {ZOA_RULE_KIND_CONTENT, ZOA_RULE_OP_CS, "jfif", 0}); // reads the joined path
    uint32_t error = 7;
    EXPECT_EQ(list.Evaluate(&task, nullptr, 0, &error), 1);
    EXPECT_EQ(error, 0u);

    ZOA_SEARCH_RESULT result;
    // The return value says whether the task could be processed; whether the file matched is in
    // the record's status.
    EXPECT_EQ(list.DoProcess(&task, nullptr, 0, &result, &error), 1);
    EXPECT_EQ(result.status, 1u);
    task.SetFullPath((dir / "missing.jpg").c_str()); // a full path wins over directory and name
    // A missing file still counts as processed: the call returns 1, while the status is 0 and the
    // error tells why.
    EXPECT_EQ(list.DoProcess(&task, nullptr, 0, &result, &error), 1);
    EXPECT_EQ(result.status, 0u);
    EXPECT_EQ(error, static_cast<uint32_t>(ENOENT));

    // The rule is added as a valid EQ and then switched to IN, which needs two values, since
    // AddLeaf would reject it outright. The list has been evaluated before, so the change must
    // also make it check its rules again.
    AddLeaf(list, {ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_EQ, "1", 0})->SetOperator(ZOA_RULE_OP_IN);
    // Unlike a file that cannot be read, an invalid rule makes DoProcess itself return 0.
    EXPECT_EQ(list.DoProcess(&task, nullptr, 0, &result, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_RULE_INVALID);
    // The cast selects the overload for tasks; a null task gives 0.
    EXPECT_EQ(list.Evaluate(static_cast<ZOA_FileTask*>(nullptr), nullptr, 0, &error), 0);
}

TEST(SearchRule, OneListEvaluatedFromSeveralThreadsPreparesOnce) {
    RuleClockScope clock("UTC0", Utc(2025, 3, 12, 12, 0, 0));
    TruthFiles files;
    ZOA_SearchRuleList list(nullptr);
    list.SetRuleLogic(ZOA_RULE_LOGIC_OR);
    // A pattern has to be compiled before its first use, which gives the racing threads some real
    // preparation to share.
    AddLeaf(list, {ZOA_RULE_KIND_NAME, ZOA_RULE_OP_REGEX, "^notes$", 0});
    AddLeaf(list, {ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "JPG", 0});
    // No Init: the first evaluations race to prepare the rules.
    std::vector<std::thread> threads;
    // Counted in an atomic and checked once at the end, so the threads make no gtest assertions of
    // their own.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        // The threads work on the list, the files and the counter by reference, so all of these
        // must outlive the joins below.
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const norv::RuleFile& f = files.f[i % 3];
                // The first file fits neither rule, the second matches by its extension and the
                // third by the pattern, so the result follows from the index alone.
                const bool expected = i % 3 != 0;
                if ((list.Evaluate(f, nullptr, 0, nullptr) != 0) != expected) ++wrong;
            }
        });
    }
    // Joining comes before the counter is read and before the clock scope is left, because its
    // destructor changes the zone and the clock the rules may be using.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace searchrule_test
