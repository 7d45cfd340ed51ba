// Reading the reference tables and comparing shown texts digit by digit. The
// comparison parses both texts into sign, significant digits and the decimal
// exponent of the leading digit, so it never goes through binary numbers.
#include "support/reference_table.h"

#include <cstddef>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// A parsed display text: value = (-1)^negative * 0.d1d2d3... * 10^(lead + 1),
// i.e. the first significant digit stands at 10^lead.
struct DecimalText {
    bool zero = false;
    bool negative = false;
    std::string digits;  // significant digits, first and last non-zero
    long lead = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The display's form of (-1)^negative * d * 10^k (d without trailing zeros).
std::string DisplayForm(bool negative, const std::string& d, long k) {
    const long n = static_cast<long>(d.size());
    std::string out = negative ? "-" : "";
    if (k > 3 || k < -n - 3) {
        out += d.substr(0, 1) + "." + d.substr(1) + "e" + std::to_string(k + n - 1);
    } else if (k >= 0) {
        out += d + std::string(static_cast<std::size_t>(k), '0');
    } else if (k <= -n) {
        out += "0." + std::string(static_cast<std::size_t>(-n - k), '0') + d;
    } else {
        const std::size_t split = static_cast<std::size_t>(n + k);
        out += d.substr(0, split) + "." + d.substr(split);
    }
    return out;
}

// Parses a display text; false when it is not one.
bool ParseDecimal(const std::string& text, DecimalText& out) {
    if (text == "0") {
        out.zero = true;
        return true;
    }
    std::size_t i = 0;
    out.negative = i < text.size() && text[i] == '-';
    if (out.negative) ++i;
    std::string whole;
    std::string fraction;
    while (i < text.size() && IsDigit(text[i])) whole += text[i++];
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) fraction += text[i++];
    }
    long exponent = 0;
    if (i < text.size() && text[i] == 'e') {
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == '-';
        if (negativeExponent) ++i;
        std::size_t count = 0;
        while (i < text.size() && IsDigit(text[i])) {
            if (++count > 12) return false;
            exponent = exponent * 10 + (text[i++] - '0');
        }
        if (count == 0) return false;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size() || (whole.empty() && fraction.empty())) return false;

    const std::string all = whole + fraction;
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) return false;  // only "0" denotes zero
    out.digits = all.substr(first, all.find_last_not_of('0') + 1 - first);
    out.lead = static_cast<long>(whole.size()) - 1 - static_cast<long>(first) + exponent;
    return true;
}

// The digits padded with zeros to `width`.
std::string Padded(const std::string& digits, std::size_t width) {
    return digits + std::string(width - digits.size(), '0');
}

// d + 1 as a digit string of the same width; false when it carries out.
bool Increment(std::string& d) {
    for (std::size_t i = d.size(); i-- > 0;) {
        if (d[i] != '9') {
            ++d[i];
            return true;
        }
        d[i] = '0';
    }
    return false;
}

// True when b = a + 1 for digit strings of one width.
bool IsSuccessor(std::string a, const std::string& b) { return Increment(a) && a == b; }

std::string Trim(const std::string& s) {
    const std::size_t end = s.find_last_not_of(" \t\r");
    return end == std::string::npos ? "" : s.substr(0, end + 1);
}

}  // namespace

std::string ReferenceDataPath(const std::string& fileName) {
    return std::string(STACKCALC_TEST_DATA) + "/" + fileName;
}

std::vector<ReferenceRow> LoadReferenceTable(const std::string& fileName, const std::string& token) {
    std::ifstream in(ReferenceDataPath(fileName));
    if (!in) throw std::runtime_error("cannot read reference table " + ReferenceDataPath(fileName));
    std::vector<ReferenceRow> rows;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const std::string where = fileName + ":" + std::to_string(lineNumber);
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string field; fields >> field;) f.push_back(field);
        if (f.size() < 5) throw std::runtime_error(where + ": fewer than five fields");
        ReferenceRow row;
        row.token = f[0];
        if (f[1] != "rad" && f[1] != "deg") throw std::runtime_error(where + ": mode must be rad or deg");
        row.degrees = f[1] == "deg";
        std::size_t used = 0;
        try {
            row.digits = std::stoi(f[2], &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != f[2].size() || row.digits < 1) throw std::runtime_error(where + ": bad digits field");
        row.arguments.assign(f.begin() + 3, f.end() - 1);
        row.expected = f.back();
        DecimalText check;
        if (!ParseDecimal(row.expected, check)) throw std::runtime_error(where + ": bad expected text");
        row.source = where;
        if (token.empty() || row.token == token) rows.push_back(row);
    }
    return rows;
}

std::string DescribeRow(const ReferenceRow& row) {
    std::string text = row.source + ": " + row.token + (row.degrees ? " deg " : " rad ") +
                       std::to_string(row.digits);
    for (const std::string& a : row.arguments) text += " " + a;
    return text + " -> " + row.expected;
}

bool ShownDigitsMatch(const std::string& shown, const std::string& expected, int digits) {
    if (digits < 1) return false;
    const std::size_t width = static_cast<std::size_t>(digits);
    DecimalText a;
    DecimalText b;
    if (!ParseDecimal(shown, a) || !ParseDecimal(expected, b)) return false;
    if (a.zero || b.zero) return a.zero && b.zero;
    if (a.digits.size() > width || b.digits.size() > width) return false;
    // The shown text must be exactly what the display writes for its value.
    const long lastPosition = a.lead - static_cast<long>(a.digits.size()) + 1;
    if (DisplayForm(a.negative, a.digits, lastPosition) != shown) return false;
    if (a.negative != b.negative) return false;

    const std::string da = Padded(a.digits, width);
    const std::string db = Padded(b.digits, width);
    if (a.lead == b.lead) return da == db || IsSuccessor(da, db) || IsSuccessor(db, da);
    // Across a power of ten only 99...9 * 10^e and 1 * 10^(e+1) are one unit apart.
    const DecimalText& low = a.lead < b.lead ? a : b;
    const DecimalText& high = a.lead < b.lead ? b : a;
    return high.lead == low.lead + 1 && high.digits == "1" && low.digits == std::string(width, '9');
}
