// The counts of a CPU vector run. A test passed plainly, passed with waivers (it matched only
// once a named rule set aside the fields where this core differs from the chip on purpose), was
// skipped whole by a rule, or failed. Each rule counts the tests it waived and skipped, and a
// caller can pin those counts so that a rule that starts to cover more is seen.
#pragma once

#include <map>
#include <string>
#include <vector>

struct VectorTally {
    unsigned passed = 0, waived = 0, skipped = 0, failed = 0;
    void add(const VectorTally& other);
    // "N passed, W passed with waivers, K skipped, M failed"
    std::string line() const;
};

struct RuleCounts {
    unsigned waived = 0, skipped = 0;
    bool operator==(const RuleCounts&) const = default;
};

// Per rule, in the order the runner lists its rules.
struct RuleTally {
    std::vector<std::string> names;
    std::map<std::string, RuleCounts> counts;
    explicit RuleTally(std::vector<std::string> rule_names);
    void count_waived(const std::string& rule) { ++counts[rule].waived; }
    void count_skipped(const std::string& rule) { ++counts[rule].skipped; }
    // One line per rule: "  NAME: W passed with waivers, K skipped (WHY)".
    void print(const std::vector<std::string>& reasons) const;
    // The counts of this run in the form Parse_Pinned_Counts reads.
    std::string pin_text() const;
};

// "-" (no rule may cover any test) or "RULE=W/K,RULE=W/K,...": the counts a run must give; a
// rule left out must count 0/0. False with a message for a malformed text or an unknown rule.
bool Parse_Pinned_Counts(const std::string& text, const RuleTally& rules, std::map<std::string, RuleCounts>& pinned,
                         std::string& error);

// Prints every rule whose counts differ from the pinned ones; true when none does.
bool Check_Pinned_Counts(const RuleTally& rules, const std::map<std::string, RuleCounts>& pinned);
