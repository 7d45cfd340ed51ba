#include "core/five_powers.h"

#include <algorithm>

#include "core/gmp_integer.h"

namespace {

constexpr long kLimbBits = GMP_NUMB_BITS;
constexpr double kLog2Of5 = 2.32192809488736234787;

// The largest power of five in one limb, and how far a kept power may be
// from the one asked for to be brought there by products or quotients by it.
constexpr long kLimbFivePower = 27;
constexpr long kNeighbourSpan = 10 * kLimbFivePower;

// 5^step for 0 <= step <= 27.
mp_limb_t OneLimbFivePower(long step)
{
    mp_limb_t power = 1;
    for (long i = 0; i < step; ++i) {
        power *= 5;
    }
    return power;
}

// out := the leading 64 n bits of {p, size} (nonzero, top limb nonzero,
// not out's own), the top bit set; shift grows by the bits dropped or
// shrinks by the zeros added, so that out * 2^shift stays {p, size} * 2^shift
// but for the dropped bits (less than one unit of out's last bit).
void NormalizeInto(std::vector<mp_limb_t>& out, const mp_limb_t* p, long size, long n, long& shift)
{
    const long bits = static_cast<long>(mpn_sizeinbase(p, size, 2));
    const long drop = bits - n * kLimbBits;
    out.assign(static_cast<std::size_t>(n + 1), 0);
    if (drop <= 0) {
        const long whole = -drop / kLimbBits;
        const auto rest = static_cast<unsigned>(-drop % kLimbBits);
        if (rest == 0) {
            std::copy(p, p + size, out.begin() + whole);
        } else {
            out[static_cast<std::size_t>(whole + size)] = mpn_lshift(out.data() + whole, p, size, rest);
        }
    } else {
        const long whole = drop / kLimbBits;
        const auto rest = static_cast<unsigned>(drop % kLimbBits);
        if (rest == 0) {
            std::copy(p + whole, p + size, out.begin());
        } else {
            mpn_rshift(out.data(), p + whole, size - whole, rest);
        }
    }
    out.resize(static_cast<std::size_t>(n));
    shift += drop;
}

PowerView ViewOf(const FivePower& p)
{
    return {p.limbs.data(), static_cast<long>(p.limbs.size()), p.shift, p.error};
}

// A rounded power's leading n limbs: the dropped part adds less than one
// unit of the new last bit to its error.
PowerView LeadingLimbs(const FivePower& p, long n)
{
    const long size = static_cast<long>(p.limbs.size());
    if (size <= n) {
        return ViewOf(p);
    }
    const long dropped = (size - n) * kLimbBits;
    const unsigned long carried = dropped >= 64 ? 0 : p.error >> dropped;
    return {p.limbs.data() + (size - n), n, p.shift + dropped, carried + 2};
}

// result := 5^s (s >= 0) in n limbs: exactly while it fits them, else
// rounded. The leading part of the exponent whose power fits is GMP's exact
// power; each further bit squares (doubling the error count and adding two)
// and may multiply by 5 (adding two).
void FreshPositivePower(FivePower& result, long s, long n, std::vector<mp_limb_t>& scratch)
{
    const double room = static_cast<double>(n * kLimbBits - 2);
    long squarings = 0;
    while (static_cast<double>(s >> squarings) * kLog2Of5 > room) {
        ++squarings;
    }
    GmpInteger exact;
    mpz_ui_pow_ui(exact.get(), 5, static_cast<unsigned long>(s >> squarings));
    const mp_limb_t* limbs = mpz_limbs_read(exact.get());
    const auto size = static_cast<long>(mpz_size(exact.get()));
    result.power = s;
    result.shift = 0;
    result.error = 0;
    if (squarings == 0) {
        result.limbs.assign(limbs, limbs + size);
        return;
    }
    NormalizeInto(result.limbs, limbs, size, n, result.shift);
    scratch.resize(static_cast<std::size_t>(2 * n + 1));
    for (long bit = squarings - 1; bit >= 0; --bit) {
        mpn_sqr(scratch.data(), result.limbs.data(), n);
        result.shift *= 2;
        NormalizeInto(result.limbs, scratch.data(), Trimmed(scratch.data(), 2 * n), n, result.shift);
        result.error = 2 * result.error + 2;
        if (((s >> bit) & 1) != 0) {
            scratch[static_cast<std::size_t>(n)] = mpn_mul_1(scratch.data(), result.limbs.data(), n, 5);
            NormalizeInto(result.limbs, scratch.data(), Trimmed(scratch.data(), n + 1), n, result.shift);
            result.error += 2;
        }
    }
}

// result := 5^s for any s in n limbs. A negative s takes the reciprocal of
// 5^-s: one division of 2n limbs by n, adding three to the error count.
void FreshPower(FivePower& result, long s, long n, std::vector<mp_limb_t>& scratch)
{
    if (s >= 0) {
        FreshPositivePower(result, s, n, scratch);
        return;
    }
    FivePower divisor;
    FreshPositivePower(divisor, -s, n, scratch);
    if (divisor.error == 0) {
        NormalizeInto(divisor.limbs, std::vector<mp_limb_t>(divisor.limbs).data(),
                      static_cast<long>(divisor.limbs.size()), n, divisor.shift);
    }
    std::vector<mp_limb_t> numerator(static_cast<std::size_t>(2 * n + 1), 0);
    numerator[static_cast<std::size_t>(2 * n)] = 1;
    scratch.assign(static_cast<std::size_t>(n + 2), 0);
    std::vector<mp_limb_t> remainder(static_cast<std::size_t>(n));
    mpn_tdiv_qr(scratch.data(), remainder.data(), 0, numerator.data(), 2 * n + 1, divisor.limbs.data(), n);
    result.power = s;
    result.shift = -2 * n * kLimbBits - divisor.shift;
    NormalizeInto(result.limbs, scratch.data(), Trimmed(scratch.data(), n + 2), n, result.shift);
    result.error = divisor.error + 3;
}

// result := 5^s from the kept power `from`, at most kNeighbourSpan away, by
// one-limb products and quotients: exact ones for an exact power of a
// nonnegative s (rounded once it outgrows n limbs), else each adding two or
// three to the error count. False when `from` cannot serve.
bool DerivedPower(FivePower& result, const FivePower& from, long s, long n, std::vector<mp_limb_t>& scratch)
{
    long distance = s - from.power;
    if (from.limbs.empty() || distance > kNeighbourSpan || distance < -kNeighbourSpan) {
        return false;
    }
    if (from.error == 0) {
        if (s < 0) {
            return false;
        }
        result.limbs = from.limbs;
        while (distance > 0) {
            const long step = std::min(distance, kLimbFivePower);
            distance -= step;
            const mp_limb_t factor = OneLimbFivePower(step);
            const mp_limb_t carry = mpn_mul_1(result.limbs.data(), result.limbs.data(),
                                              static_cast<long>(result.limbs.size()), factor);
            if (carry != 0) {
                result.limbs.push_back(carry);
            }
        }
        while (distance < 0) {
            const long step = std::min(-distance, kLimbFivePower);
            distance += step;
            const mp_limb_t divisor = OneLimbFivePower(step);
            const auto size = static_cast<long>(result.limbs.size());
            mpn_divrem_1(result.limbs.data(), 0, result.limbs.data(), size, divisor);  // exact
            result.limbs.resize(static_cast<std::size_t>(Trimmed(result.limbs.data(), size)));
        }
        result.power = s;
        result.shift = 0;
        result.error = 0;
        const auto size = static_cast<long>(result.limbs.size());
        if (static_cast<long>(mpn_sizeinbase(result.limbs.data(), size, 2)) > n * kLimbBits) {
            scratch.assign(result.limbs.begin(), result.limbs.end());
            NormalizeInto(result.limbs, scratch.data(), size, n, result.shift);
            result.error = 1;
        }
        return true;
    }
    if (static_cast<long>(from.limbs.size()) < n) {
        return false;
    }
    const PowerView lead = LeadingLimbs(from, n);
    result.limbs.assign(lead.limbs, lead.limbs + n);
    result.shift = lead.shift;
    result.error = lead.error;
    scratch.resize(static_cast<std::size_t>(n + 1));
    while (distance > 0) {
        const long step = std::min(distance, kLimbFivePower);
        distance -= step;
        const mp_limb_t factor = OneLimbFivePower(step);
        scratch[static_cast<std::size_t>(n)] = mpn_mul_1(scratch.data(), result.limbs.data(), n, factor);
        NormalizeInto(result.limbs, scratch.data(), Trimmed(scratch.data(), n + 1), n, result.shift);
        result.error += 2;
    }
    while (distance < 0) {
        const long step = std::min(-distance, kLimbFivePower);
        distance += step;
        const mp_limb_t divisor = OneLimbFivePower(step);
        // floor(F 2^64 / 5^step): one fraction limb.
        mpn_divrem_1(scratch.data(), 1, result.limbs.data(), n, divisor);
        result.shift -= kLimbBits;
        NormalizeInto(result.limbs, scratch.data(), Trimmed(scratch.data(), n + 1), n, result.shift);
        result.error += 3;
    }
    result.power = s;
    return true;
}

// 5^s in at least n limbs' precision (an exact power may be shorter), from
// the cache when it holds it or a neighbour, else computed and kept there in
// place of the power used longer ago.
}  // namespace

PowerView PowerOfFive(FivePowerCache& cache, long s, long n)
{
    const unsigned long now = ++cache.clock;
    int oldest = 0;
    for (int i = 0; i < FivePowerCache::kSlots; ++i) {
        const FivePower& kept = cache.slots[i];
        if (cache.lastUse[i] < cache.lastUse[oldest]) {
            oldest = i;
        }
        if (kept.limbs.empty() || kept.power != s) {
            continue;
        }
        const auto size = static_cast<long>(kept.limbs.size());
        if ((kept.error == 0 && size <= n) || (kept.error != 0 && size >= n)) {
            cache.lastUse[i] = now;
            return kept.error == 0 ? ViewOf(kept) : LeadingLimbs(kept, n);
        }
    }
    FivePower& target = cache.slots[oldest];
    cache.lastUse[oldest] = now;
    for (int i = 0; i < FivePowerCache::kSlots; ++i) {
        if (i != oldest && DerivedPower(target, cache.slots[i], s, n, cache.scratch)) {
            return ViewOf(target);
        }
    }
    FreshPower(target, s, n, cache.scratch);
    return ViewOf(target);
}

long BitLength(unsigned long x)
{
    long bits = 0;
    while (x != 0) {
        ++bits;
        x >>= 1;
    }
    return bits;
}

long Trimmed(const mp_limb_t* p, long size)
{
    while (size > 0 && p[size - 1] == 0) {
        --size;
    }
    return size;
}
