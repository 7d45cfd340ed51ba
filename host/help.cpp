/*
 * Composes the text for a user who asks for help or mistypes a word; it prints nothing itself.
 * HelpLines fills a list of lines: a general page for an empty name, otherwise the entry for a
 * method, an alias or a word of the language. Names are tried as methods first, then as aliases,
 * then in the help table and last among the fixed words; when all fail, ClosestWords supplies
 * suggestions ranked by edit distance. Both functions ask the runtime which methods exist, so
 * aliases whose method the plug-in lacks are not offered.
 */
#include "host/help.h"

#include <algorithm>
#include <tuple>

#include "host/words.h"

std::vector<std::string> ClosestWords(const HostRuntime& runtime, const std::string& token) {
    if (token.empty() || token.size() > kLongToken) return {};
    const std::string wanted = Lower(token);
    // The table is compared by names without "MP", so a typed prefix must not count as two wrong
    // letters. A bare "mp" is kept whole, as nothing would be left of it.
    const std::string wantedShort = wanted.size() > 2 && wanted.compare(0, 2, "mp") == 0 ? wanted.substr(2) : wanted;
    // Half the letters may be wrong, but at least two are allowed: a limit of 2 for 5 letters, 4
    // for 8.
    const std::size_t limit = std::max<std::size_t>(2, wantedShort.size() / 2);
    // Distance, then the order considered (methods in table order first).
    std::vector<std::tuple<std::size_t, std::size_t, std::string>> ranked;
    auto consider = [&](const std::string& key, const std::string& shown) {
        std::size_t d = std::min(EditDistance(wanted, key, limit), EditDistance(wantedShort, key, limit));
        // ranked.size() grows with each entry and so numbers them uniquely: equal distances sort
        // in the order considered, and the text itself is never compared.
        if (d <= limit) ranked.emplace_back(d, ranked.size(), shown);
    };
    for (const HostMethod& m : runtime.Methods()) {
        std::string name = WithoutPrefix(m.signature.name);
        consider(Lower(name), name);
    }
    for (const Alias& a : Aliases()) {
        // An alias without its method would be a useless suggestion, and the next lines need a
        // target that is not null.
        if (runtime.FindLower(Lower(a.method)) == nullptr) continue;
        const HostMethod* target = runtime.FindLower(Lower(a.method));
        consider(Lower(a.word), std::string(a.word) + " (" + WithoutPrefix(target->signature.name) + ")");
    }
    for (const std::string& k : Keywords()) consider(Lower(k), k);
    for (const BuiltinWordInfo& w : BuiltinWords()) consider(w.name, w.name);
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> words;
    const std::string meaning = MeaningOf(wanted);
    // A known meaning goes ahead of the ranked words and takes one of the three places.
    if (!meaning.empty()) words.push_back(meaning);
    for (const auto& [distance, order, word] : ranked) {
        // Keeps what is nearly as close as the best: with a best distance of 1, words at 2 stay
        // and the first at 3 ends the list.
        if (words.size() == 3 || distance > std::get<0>(ranked.front()) + 1) break;
        if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    }
    return words;
}

// False means that the name is unknown; even then `lines` holds a message to show. What `lines`
// held before is lost.
bool HelpLines(const HostRuntime& runtime, const std::string& name, std::vector<std::string>& lines) {
    lines.clear();
    if (name.empty()) {
        lines = {
            "Tokens run in order; method names need no \"MP\" and may be in any case.",
            "  NAME           call a method (SetPrecision N and Input TEXT take the next token)",
            "  NUMBER         enter a number (2, -1.5, .5, 1e-9); a number after a pending",
            "                 number pushes it first, so 3 4 + is 7",
            "  Type KEYS      type keys one at a time (0-9, e, - and .)",
            "  Stack          show all seven levels (after each line t, z, y and x show)",
            "  show           x in full (the view shortens long numbers to one line)",
            "  digits N       the view shows up to N digits of each level (0: as the width allows)",
            "  e abs drop dup over clear   words made of methods (help NAME says which)",
            "  def NAME ... ; define a word of your own: def half 2 / ;",
            "  (empty line)   Enter",
            "  undo           back to the state before the last line (twice: two lines)",
            "  help NAME      what one method, alias or word does",
            "  quit, exit, q  leave (the rest of the line runs first); Ctrl-D leaves too",
        };
        std::string aliases = "Aliases:";
        for (const Alias& a : Aliases()) {
            const HostMethod* m = runtime.FindLower(Lower(a.method));
            if (m == nullptr) continue;
            std::string item = std::string(" ") + a.word + "=" + WithoutPrefix(m->signature.name);
            // Starts a new row before the item that would pass 78 characters. The eight spaces are
            // as wide as "Aliases:", so the rows line up.
            if (aliases.size() + item.size() > 78) {
                lines.push_back(aliases);
                aliases = "        ";
            }
            aliases += item;
        }
        // Also writes out the last row, which the loop leaves unfinished.
        lines.push_back(aliases + "; sto A, rcl A (A to D)");
        // The registered methods by family, in the order of the families.
        std::vector<std::pair<std::string, std::string>> families;
        for (const HostMethod& m : runtime.Methods()) {
            std::string shortName = WithoutPrefix(m.signature.name);
            const MethodHelp* h = FindMethodHelp(shortName);
            std::string family = h != nullptr ? h->family : "other";
            // A vector searched in turn keeps the families in the order their first methods appear
            // in the table, where a map would sort them by name.
            auto it = std::find_if(families.begin(), families.end(), [&](const auto& f) { return f.first == family; });
            if (it == families.end()) {
                families.emplace_back(family, shortName);
            } else {
                // The wrapping below cuts at this same ", ", so the two must agree.
                it->second += ", " + shortName;
            }
        }
        lines.push_back("Methods (help NAME for one):");
        for (const auto& [family, names] : families) {
            std::string row = "  " + family + ":";
            std::size_t start = 0;
            while (start < names.size()) {
                // The names get what the label leaves of 78. A label of 8 characters leaves 70,
                // and with the space before and the comma after, the row is at most 80 wide.
                std::size_t room = 78 > row.size() ? 78 - row.size() : 20;
                // The rest goes in whole if it fits, else up to the last separator that starts
                // within the room.
                std::size_t cut = names.size() - start <= room ? names.size() : names.rfind(", ", start + room);
                // A name longer than the room has no separator after `start`, or rfind finds one
                // already passed. Taking the whole rest then makes the row too long but keeps the
                // loop moving forward.
                if (cut == std::string::npos || cut <= start) cut = names.size();
                row += " " + names.substr(start, cut - start) + (cut < names.size() ? "," : "");
                lines.push_back(row);
                row = "   ";
                // The + 2 steps over the ", " at the cut, whose comma the row has already
                // received.
                start = cut < names.size() ? cut + 2 : cut;
            }
        }
        return true;
    }
    std::string lower = Lower(name);
    std::string methodName = lower;
    auto alias = AliasIndex().find(lower);
    // A method's own name wins over an alias spelled the same.
    const HostMethod* method = runtime.FindLower(lower);
    if (method == nullptr && alias != AliasIndex().end()) {
        method = runtime.FindLower(alias->second);
        if (method != nullptr) lines.push_back(name + " stands for " + WithoutPrefix(method->signature.name));
    }
    // Without a method the typed name is used, so that a method in the help table is still
    // explained when the plug-in does not register it.
    std::string shortName = method != nullptr ? WithoutPrefix(method->signature.name) : WithoutPrefix(name);
    const MethodHelp* h = FindMethodHelp(shortName);
    // The fixed words are reached just when neither a method nor a help entry has the name.
    // `lines` is still empty here, so assigning it loses no alias line.
    if (h == nullptr && method == nullptr) {
        if (lower == "type") {
            lines = {"Type KEYS: type the keys one at a time through MPType0 ... MPTypeDecimalPoint (0-9, e, - and .)"};
            return true;
        }
        if (lower == "stack") {
            lines = {"Stack: show the seven levels, top first; the calculator stays exactly as it was"};
            return true;
        }
        if (lower == "show") {
            lines = {"show: x in full, and the entry if one is pending; the calculator stays exactly as it was"};
            return true;
        }
        if (lower == "digits") {
            lines = {"digits N: the view shows up to N significant digits of each level, then ...(D digits);",
                     "  digits 0 (the default) shortens each level to one line of the terminal"};
            return true;
        }
        if (lower == "def") {
            lines = {"def NAME TOKENS ;: NAME runs the TOKENS from now on (def half 2 / ;);",
                     "  a word cannot use itself, nor take the name of a method, alias or word;",
                     "  $XDG_CONFIG_HOME/stackcalc/init is read first (--no-init skips it)"};
            return true;
        }
        if (lower == "undo") {
            lines = {"undo: at the prompt, back to the state before the last line, exactly (the session's",
                     "  lines run again on a freshly loaded plug-in); undo twice goes back two lines"};
            return true;
        }
        if (const BuiltinWordInfo* word = FindBuiltinWord(lower)) {
            lines = {std::string(word->name) + ": " + word->does};
            return true;
        }
        if (IsQuitWord(lower)) {
            lines = {name + ": end the session once the rest of the line has run"};
            return true;
        }
        if (lower == "sto" || lower == "rcl") {
            lines = {lower == "sto" ? "sto R: store x in the memory R, A to D (StoA ... StoD)"
                                    : "rcl R: push the memory R, A to D (RclA ... RclD)"};
            return true;
        }
        lines = {"no method or word " + QuotedToken(name)};
        std::vector<std::string> closest = ClosestWords(runtime, name);
        // The suggestions extend the message's single line: "; closest: " before the first, ", "
        // before the others, nothing if there are none.
        for (std::size_t i = 0; i < closest.size(); ++i) lines[0] += (i == 0 ? "; closest: " : ", ") + closest[i];
        return false;
    }
    if (h == nullptr) {
        // `method` cannot be null here, as the case with both missing has returned above. The
        // declaration is all that is known of such a method.
        lines.push_back(shortName + ": registered as \"" + method->declaration + "\"");
        return true;
    }
    lines.push_back(std::string(h->name) + ": " + h->does);
    // The table marks a missing text by an empty string, not by null: no operands means no line,
    // while no refusals are stated as "nothing".
    if (*h->operands != '\0') lines.push_back(std::string("  operands, in stack order: ") + h->operands);
    lines.push_back(std::string("  refuses: ") + (*h->refuses != '\0' ? h->refuses : "nothing"));
    lines.push_back(h->angleMode ? "  the angle mode applies" : "  the angle mode does not apply");
    if (method == nullptr) lines.push_back("  (this plug-in does not register it)");
    return true;
}
