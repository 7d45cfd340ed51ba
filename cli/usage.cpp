/*
 * Keeps the command's usage text as one string and renders it in two ways: as it stands, and as a
 * roff manual page. The page is built by reading the layout of the text (blank lines, indents,
 * closing colons) in a single pass over its lines, so wording is written once and its spacing acts
 * as markup. Two flags carry the state from line to line: whether the synopsis is still being
 * read, and whether an indented line belongs to an entry. Both outputs are computed from constant
 * data, so calls need no order and share no changing state.
 */
#include "cli/usage.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace {

// ManPage parses this layout, so spacing matters when editing. The first blank line ends the
// synopsis. A heading starts in the first column and ends with a colon; running text that ended a
// line with a colon there would become a heading too. An entry is indented by exactly two blanks,
// with at least two blanks between its tag and its text and only single blanks inside the tag.
// Continuation lines are indented by three blanks or more.
const char kUsage[] =
    "usage: stackcalc [OPTION ...] [TOKEN ...]\n"
    "       stackcalc [OPTION ...] -e PROGRAM\n"
    "       stackcalc [OPTION ...] --each -e PROGRAM < NUMBERS\n"
    "       stackcalc --list | --help [NAME] | --version\n"
    "       stackcalc --web [--port N] [--no-browser] [-p DIGITS] [--degrees]\n"
    "\n"
    "Runs the tokens on the calculator plug-in, in order, as a reverse-Polish\n"
    "calculator does. Without tokens it reads them from standard input, or, on a\n"
    "terminal, starts an interactive session that shows the stack after every line.\n"
    "\n"
    "Options (they come before the tokens):\n"
    "  -p DIGITS        the precision, 1 to 30000 decimal digits (default 16)\n"
    "  --degrees        angles in degrees\n"
    "  -e PROGRAM       the program in one argument, split at blanks (one token\n"
    "                   argument with blanks is split the same way)\n"
    "  -f FILE          read tokens from FILE ('-' for standard input); '#' starts a\n"
    "                   comment\n"
    "  --each           run the program once for each line of standard input, the\n"
    "                   line's number pushed first, each line from the state at\n"
    "                   load; one line of results for each\n"
    "  --strict         stop at the first message (exit status 1)\n"
    "  --no-history     keep no history of the interactive session\n"
    "  --no-init        do not read the start-up file\n"
    "  --plugin PATH    the plug-in to load (else $STACKCALC_PLUGIN, else\n"
    "                   libstackcalc.so beside this program, or where it is\n"
    "                   installed)\n"
    "  --web            serve a keypad page for the calculator on 127.0.0.1 (any\n"
    "                   free port, or --port N), print its address with its access\n"
    "                   token and open it in the browser (not with --no-browser);\n"
    "                   Ctrl-C stops it\n"
    "  --list           print the plug-in's method declarations in registration order\n"
    "  --help [NAME]    this text, or what one method, alias or word does\n"
    "  --version        print the version\n"
    "\n"
    "Tokens:\n"
    "  NAME             a method, with or without \"MP\", in any case (Enter, Divide,\n"
    "                   besselj); SetPrecision N and Input TEXT take the next token,\n"
    "                   whatever it looks like\n"
    "  ALIAS            + - * x / ^ pow swap chs neg sqrt sq inv exp ln log clx !\n"
    "                   fact deg rad, sto A and rcl A (A to D): each one method\n"
    "  WORD             e abs drop dup over clear: a few methods each (help NAME)\n"
    "  NUMBER           a whole number (12, -1.5, .5, 2.5e-3, e5) entered with\n"
    "                   MPInput; a number after a pending number pushes it first,\n"
    "                   so 3 4 + is 7; a comparison right after a number compares\n"
    "                   that number; 1,5 or 12abc is a usage error\n"
    "  Type KEYS        one typing method per key (0-9, e, - and .)\n"
    "  Stack, show      print the seven stack levels, top first; x in full\n"
    "  digits N         the view shows up to N digits of a level (0: one line each)\n"
    "  def NAME ... ;   define a word: def half 2 / ;\n"
    "  quit, exit, q    end the session once the rest of the line has run\n"
    "\n"
    "Query methods (Output, GetPrecision, IsItRadianMode, the comparisons) print\n"
    "their result once, on a line of its own; the display text is printed at the\n"
    "end when no query ran, or when a token that changes x ran after the last.\n"
    "Messages go to standard error, each on one line after the token that raised\n"
    "it and its place: FILE:LINE: TOKEN: text, or TOKEN (token N): text.\n"
    "\n"
    "Interactive session:\n"
    "  prompt           the angle mode and the precision, as in [RAD 16]\n"
    "  empty line       Enter\n"
    "  undo             back to the state before the last line; twice, two lines\n"
    "  help [NAME]      the words and methods, or one of them (through a pager)\n"
    "  Ctrl-C           clears the line at the prompt; while a method runs, the\n"
    "                   method finishes and the rest of the line is skipped, and a\n"
    "                   second Ctrl-C ends the session (status 130)\n"
    "  Ctrl-D           leaves\n"
    "  history          kept in $XDG_STATE_HOME/stackcalc/history (else\n"
    "                   ~/.local/state/stackcalc/history), the last 1000 lines\n"
    "\n"
    "Files:\n"
    "  init             $XDG_CONFIG_HOME/stackcalc/init (else\n"
    "                   ~/.config/stackcalc/init): a program run before the session,\n"
    "                   for definitions; --no-init skips it\n"
    "\n"
    "Examples:\n"
    "  stackcalc -p 30 2 Enter 3 Divide\n"
    "                   0.666666666666666666666666666667\n"
    "  stackcalc -e '2 3 + 4 x'\n"
    "                   20 (x multiplies: the shell leaves it alone, unlike *)\n"
    "  stackcalc 5 CmpxToZero\n"
    "                   1: the comparison sees the 5\n"
    "  stackcalc -e 'def half 2 / ; 9 half'\n"
    "                   4.5\n"
    "  seq 1 8 | stackcalc -p 50 --each -e 'Enter 2.5 Interchangexy BesselJ'\n"
    "                   J of order 2.5 at 1, 2, ..., 8, one a line\n"
    "\n"
    "Exit status:\n"
    "  0                no message was shown\n"
    "  1                at least one message was shown\n"
    "  2                a usage error (a bad token or option, nothing run), a\n"
    "                   program that cannot be read, results that cannot be\n"
    "                   written, or a plug-in that cannot be loaded\n"
    "  130              a second Ctrl-C while a method ran\n";

// Makes one line of plain text literal for roff. A backslash would start an escape sequence, and a
// bare minus may be set as a typographic hyphen, which breaks options copied from the page.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    // A line that begins with a dot or an apostrophe is taken by roff as a request and would
    // vanish from the page; the zero-width \& in front prevents that. It is added after the loop,
    // since its own backslash must not be escaped.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

// Strips leading blanks only; tabs and trailing blanks stay. A string of blanks alone gives an
// empty one.
std::string Trim(const std::string& s) {
    std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first);
}

}  // namespace

// Points at a static array, so the result stays valid for the whole run and must not be freed.
const char* UsageText() { return kUsage; }

// The date field of .TH is left empty, so the page depends on nothing but the version and the
// usage text.
std::string ManPage(const std::string& version) {
    std::ostringstream man;
    man << ".TH STACKCALC 1 \"\" \"stackcalc " << version << "\" \"User Commands\"\n"
        << ".SH NAME\nstackcalc \\- arbitrary-precision reverse-Polish calculator\n";
    std::istringstream in(kUsage);
    std::string line;
    bool synopsis = true;
    bool inItem = false;
    man << ".SH SYNOPSIS\n";
    while (std::getline(in, line)) {
        if (synopsis) {
            if (line.empty()) {
                synopsis = false;
                man << ".SH DESCRIPTION\n";
                continue;
            }
            std::string text = Trim(line);
            // Only the first synopsis line carries this prefix; the others were indented to line
            // up with it, which Trim has undone.
            if (text.compare(0, 7, "usage: ") == 0) text = text.substr(7);
            man << ".br\n" << Escape(text) << "\n";
            continue;
        }
        // Must come before the tests below, because back() on an empty string is undefined.
        // Closing the entry here makes indented text after a blank line start afresh.
        if (line.empty()) {
            inItem = false;
            man << ".PP\n";
            continue;
        }
        if (line[0] != ' ' && line.back() == ':') {
            std::string heading = line.substr(0, line.size() - 1);
            // The cast matters because toupper is undefined for negative char values other than
            // EOF.
            for (char& c : heading) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            man << ".SH " << Escape(heading) << "\n";
            inItem = false;
            continue;
        }
        // The search starts after the indent, which would otherwise match itself. For "  -p DIGITS
        // the precision" gap is 11, so the tag is the 9 characters from index 2, "-p DIGITS", and
        // the rest, trimmed, is the body.
        std::size_t gap = line.find("  ", 2);
        // Reading line[2] is in bounds: the comparison before it has shown at least two
        // characters, and indexing at size() yields a null character.
        if (line.compare(0, 2, "  ") == 0 && line[2] != ' ' && gap != std::string::npos) {
            man << ".TP\n.B " << Escape(line.substr(2, gap - 2)) << "\n" << Escape(Trim(line.substr(gap))) << "\n";
            inItem = true;
            continue;
        }
        // With no double blank the whole line is the tag, as in "  stackcalc 5 CmpxToZero"; the
        // deeper-indented line after it then becomes the body.
        if (line.compare(0, 2, "  ") == 0 && line[2] != ' ') {  // an entry whose text is on the next lines
            man << ".TP\n.B " << Escape(line.substr(2)) << "\n";
            inItem = true;
            continue;
        }
        // No macro is written here, so roff fills these lines into the same paragraph as the
        // entry's first line of text.
        if (inItem && line.compare(0, 3, "   ") == 0) {
            man << Escape(Trim(line)) << "\n";
            continue;
        }
        if (inItem) man << ".PP\n";  // running text after an entry is a paragraph of its own
        inItem = false;
        man << Escape(line) << "\n";
    }
    return man.str();
}
