/*
 * Turns lines of a text table into rows of exact NTL numbers and measures how far a computed value
 * lies from an expected one. LoadExactRows cuts a line at '#', splits the rest on blanks and hands
 * its number words to ExactBinary, which builds them from integer parts with no decimal rounding.
 * A test then passes its result and the row's expected value to ErrorInUlps. Unreadable files and
 * short lines end in exceptions.
 */
#include "support/exact_rows.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <NTL/ZZ.h>

#include "core/number_tests.h"
#include "core/precision_guard.h"
#include "support/reference_table.h"

NTL::RR ExactBinary(const std::string& text) {
    const std::size_t p = text.find('p');
    if (p == std::string::npos) throw std::runtime_error("not MANpEXP: " + text);
    const NTL::ZZ mantissa = NTL::conv<NTL::ZZ>(text.substr(0, p).c_str());
    const long exponent = std::stol(text.substr(p + 1));
    NTL::RR value;
    // Rounding to the mantissa's own bit count loses nothing, whatever the current RR precision:
    // 3p-1 gives exactly 1.5. A zero mantissa has no bits, so value keeps its initial zero.
    if (!IsZero(mantissa)) NTL::MakeRRPrec(value, mantissa, exponent, NumBits(mantissa));
    return value;
}

std::vector<ExactRow> LoadExactRows(const std::string& fileName) {
    const std::string path = ReferenceDataPath(fileName);
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<ExactRow> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (w.size() < 3) throw std::runtime_error(path + ":" + std::to_string(number) + ": short line");
        ExactRow row;
        row.name = w[0];
        row.bits = std::stol(w[1]);
        for (std::size_t i = 2; i + 1 < w.size(); ++i) row.arguments.push_back(ExactBinary(w[i]));
        row.expected = ExactBinary(w.back());
        row.source = fileName + ":" + std::to_string(number) + ": " + line;
        rows.push_back(row);
    }
    return rows;
}

double ErrorInUlps(const NTL::RR& value, const NTL::RR& expected, long bits) {
    // Zero has no last bit to measure against, so just an exact zero matches it.
    if (IsZero(expected)) return IsZero(value) ? 0.0 : HUGE_VAL;
    PrecisionGuard wide(bits + 200);
    NTL::RR error = value - expected;
    error *= NTL::power2_RR(bits - BinaryMagnitude(expected));
    return std::fabs(NTL::conv<double>(error));
}
