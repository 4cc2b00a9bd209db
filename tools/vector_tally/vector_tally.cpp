/*
 * Adds up test results, prints them per rule, and turns the per-rule counts into a short text and
 * back. pin_text writes the counts of a run, Parse_Pinned_Counts reads such a text into a map, and
 * Check_Pinned_Counts compares that map with a later run. The text has no escaping, so a rule name
 * must not contain a comma, an equals sign or a slash.
 */
#include "vector_tally.h"

#include <cstdio>
#include <cstdlib>

void VectorTally::add(const VectorTally& other)
{
    passed += other.passed;
    waived += other.waived;
    skipped += other.skipped;
    failed += other.failed;
}

std::string VectorTally::line() const
{
    return std::to_string(passed) + " passed, " + std::to_string(waived) + " passed with waivers, " +
           std::to_string(skipped) + " skipped, " + std::to_string(failed) + " failed";
}

RuleTally::RuleTally(std::vector<std::string> rule_names) : names(std::move(rule_names))
{
    // Indexing creates a 0/0 entry for each name, so the at() calls below find rules that never
    // fired. The loop reads names because rule_names has been moved from.
    for (const std::string& name : names) counts[name];
}

void RuleTally::print(const std::vector<std::string>& reasons) const
{
    for (size_t i = 0; i < names.size(); ++i) {
        const RuleCounts& c = counts.at(names[i]);
        std::printf("  %s: %u passed with waivers, %u skipped (%s)\n", names[i].c_str(), c.waived, c.skipped,
                    i < reasons.size() ? reasons[i].c_str() : "");
    }
}

std::string RuleTally::pin_text() const
{
    std::string text;
    for (const std::string& name : names) {
        const RuleCounts& c = counts.at(name);
        // Rules at 0/0 are left out, since the parser's caller treats an absent rule as 0/0.
        // Counts A 3/0, B 0/0, C 0/2 give "A=3/0,C=0/2".
        if (c == RuleCounts{}) continue;
        text += (text.empty() ? "" : ",") + name + "=" + std::to_string(c.waived) + "/" + std::to_string(c.skipped);
    }
    return text.empty() ? "-" : text;
}

namespace {

bool parse_count(const std::string& text, unsigned& value)
{
    // Nine digits at most: 999999999 fits a 32-bit unsigned, while ten digits might not.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

}  // namespace

bool Parse_Pinned_Counts(const std::string& text, const RuleTally& rules, std::map<std::string, RuleCounts>& pinned,
                         std::string& error)
{
    pinned.clear();
    if (text == "-") return true;
    size_t pos = 0;
    // The <= lets an empty text or a trailing comma yield one last empty entry, which is refused
    // as malformed.
    while (pos <= text.size()) {
        size_t end = text.find(',', pos);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(pos, end - pos);
        const size_t equals = entry.find('='), slash = entry.find('/');
        RuleCounts counts;
        if (equals == std::string::npos || slash == std::string::npos || slash < equals ||
            !parse_count(entry.substr(equals + 1, slash - equals - 1), counts.waived) ||
            !parse_count(entry.substr(slash + 1), counts.skipped)) {
            error = "malformed pinned count \"" + entry + "\" (RULE=WAIVED/SKIPPED)";
            return false;
        }
        const std::string name = entry.substr(0, equals);
        if (!rules.counts.count(name)) {
            error = "no rule named \"" + name + "\"";
            return false;
        }
        pinned[name] = counts;
        pos = end + 1;
    }
    return true;
}

bool Check_Pinned_Counts(const RuleTally& rules, const std::map<std::string, RuleCounts>& pinned)
{
    bool agree = true;
    for (const std::string& name : rules.names) {
        const RuleCounts& got = rules.counts.at(name);
        const auto it = pinned.find(name);
        const RuleCounts want = it == pinned.end() ? RuleCounts{} : it->second;
        if (got == want) continue;
        // No early return, so one run reports every rule that differs, including one that now
        // covers fewer tests than pinned.
        agree = false;
        std::printf("pinned counts differ for %s: %u passed with waivers, %u skipped; pinned %u and %u\n", name.c_str(),
                    got.waived, got.skipped, want.waived, want.skipped);
    }
    return agree;
}
