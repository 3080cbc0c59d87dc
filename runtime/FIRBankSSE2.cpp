// FIRBank's baseline variant: SSE2, which every processor the libraries run on has.
#include "FIRBankEvaluate.h"

#include <emmintrin.h>

namespace Kestrel {
namespace FIRBankDetail {
namespace {

struct SSE2 {
    using Vec = __m128d;
    static constexpr std::size_t kWidth = 2;
#if defined(__x86_64__) || defined(_M_X64)
    // 16 registers: 12 sums, 2 taps, 1 input.
    static constexpr int kBatchColumns = 2;
    static constexpr int kBatch = 6;
    static constexpr int kSingleColumns = 8;
#else
    // 32-bit x86 has 8 registers.
    static constexpr int kBatchColumns = 1;
    static constexpr int kBatch = 6;
    static constexpr int kSingleColumns = 4;
#endif

    static Vec Zero() {
        return _mm_setzero_pd();
    }
    static Vec Load(const double* p) {
        return _mm_load_pd(p);
    }
    static Vec Broadcast(const double* p) {
        return _mm_load1_pd(p);
    }
    static Vec Add(Vec a, Vec b) {
        return _mm_add_pd(a, b);
    }
    static Vec Mul(Vec a, Vec b) {
        return _mm_mul_pd(a, b);
    }
    static Vec Select(Vec mask, Vec whereSet, Vec whereClear) {
        return _mm_or_pd(_mm_and_pd(mask, whereSet), _mm_andnot_pd(mask, whereClear));
    }
    // All bits set where the lane holds a NaN.
    static Vec IsNaN(Vec a) {
        return _mm_cmpunord_pd(a, a);
    }
    static void Store(double* p, Vec v) {
        _mm_store_pd(p, v);
    }
};

} // namespace

void RunSSE2(const Plan& plan, const double* pdNewest, std::size_t iSamples, double* pdOutputs) {
    Evaluate<SSE2>(plan, pdNewest, iSamples, pdOutputs);
}

} // namespace FIRBankDetail
} // namespace Kestrel
