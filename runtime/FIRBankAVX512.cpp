// FIRBank's AVX-512 variant; compiled with -mavx512f (no FMA contraction: -ffp-contract=off
// keeps every multiply and add rounded on its own). FIRBank calls it only where the processor
// and the operating system support AVX-512F.
#include "FIRBankEvaluate.h"

#include <immintrin.h>

namespace Kestrel {
namespace FIRBankDetail {
namespace {

struct AVX512 {
    using Vec = __m512d;
    static constexpr std::size_t kWidth = 8;
#if defined(__x86_64__) || defined(_M_X64)
    // 32 registers: 16 sums, 2 taps, 1 input.
    static constexpr int kBatchColumns = 2;
    static constexpr int kBatch = 8;
    static constexpr int kSingleColumns = 8;
#else
    static constexpr int kBatchColumns = 1;
    static constexpr int kBatch = 6;
    static constexpr int kSingleColumns = 4;
#endif

    static Vec Zero() {
        return _mm512_setzero_pd();
    }
    static Vec Load(const double* p) {
        return _mm512_load_pd(p);
    }
    static Vec Broadcast(const double* p) {
        return _mm512_set1_pd(*p);
    }
    static Vec Add(Vec a, Vec b) {
        return _mm512_add_pd(a, b);
    }
    static Vec Mul(Vec a, Vec b) {
        return _mm512_mul_pd(a, b);
    }
    static Vec Select(Vec mask, Vec whereSet, Vec whereClear) {
        const __m512i bits = _mm512_castpd_si512(mask);
        return _mm512_mask_blend_pd(_mm512_test_epi64_mask(bits, bits), whereClear, whereSet);
    }
    // All bits set where the lane holds a NaN.
    static Vec IsNaN(Vec a) {
        const __m512i ones = _mm512_set1_epi64(-1);
        return _mm512_castsi512_pd(
            _mm512_maskz_mov_epi64(_mm512_cmp_pd_mask(a, a, _CMP_UNORD_Q), ones));
    }
    static void Store(double* p, Vec v) {
        _mm512_store_pd(p, v);
    }
};

} // namespace

void RunAVX512(const Plan& plan, const double* pdNewest, std::size_t iSamples, double* pdOutputs) {
    Evaluate<AVX512>(plan, pdNewest, iSamples, pdOutputs);
}

} // namespace FIRBankDetail
} // namespace Kestrel
